/*
 * Edits a view's name, check option and SELECT text and has BuildViewScript make the script.
 * CreateFields makes the controls and also reads an existing view from the server, so the load
 * happens while the form is being built. After that the form holds the current state, and Build
 * copies the option and the text back into m_definition before the script is made.
 */
#include "editors/ui/MainViewView.h"

#include "db/ViewDescription.h"
#include "editors/ui/EditorForm.h"
#include "ui/IFrame.h"
#include "ui/PlainTextEdit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const char kNewViewTemplate[] = "SELECT \r\n\r\n FROM \r\n";

} // namespace

// Just remembers the name; the server is not asked until CreateFields, which takes an empty name
// for a new view.
CMainViewView::CMainViewView(IFrame& frame, ITabOpener& tabs, CDBSession& session, const std::string& name)
    : CEditorView(frame, tabs, session)
{
    m_definition.existingName = name;
}

void CMainViewView::CreateFields(QGridLayout& top, QVBoxLayout& layout)
{
    auto* group = new QGroupBox(QStringLiteral("Check option"), Form());
    // Radio buttons with the same parent exclude each other, so the shared group box is what keeps
    // a single option checked.
    m_none = new QRadioButton(QStringLiteral("None"), group);
    m_local = new QRadioButton(QStringLiteral("Local"), group);
    m_cascade = new QRadioButton(QStringLiteral("Cascade"), group);
    m_none->setObjectName(QStringLiteral("none"));
    m_local->setObjectName(QStringLiteral("local"));
    m_cascade->setObjectName(QStringLiteral("cascade"));
    auto* options = new QHBoxLayout(group);
    options->addWidget(m_none);
    options->addWidget(m_local);
    options->addWidget(m_cascade);
    m_bodyBox = new CPlainTextEdit(Form());
    m_bodyBox->setObjectName(QStringLiteral("body"));
    m_bodyBox->setFont(m_frame.GetEditorFont());
    m_bodyBox->setLineWrapMode(QPlainTextEdit::NoWrap);

    top.addWidget(group, 1, 0, 1, 3, Qt::AlignLeft);
    top.setColumnStretch(3, 1);
    layout.setContentsMargins(6, 6, 6, 6);
    layout.addWidget(m_bodyBox, 1);

    if (!m_definition.existingName.empty()) {
        NameBox()->setText(QString::fromStdString(m_definition.existingName));
        NameBox()->setEnabled(false);
        SViewRow row;
        std::string error;
        // A failed read does not stop the form: an error text goes to the status bar, and the body
        // box is left blank when there is no text to show.
        if (ReadViewRow(m_session, m_definition.existingName, row, error))
            m_definition.Load(row);
        else if (!error.empty())
            m_frame.SetStatusText(error);
        if (!m_definition.body.empty())
            m_bodyBox->setPlainText(QString::fromStdString(m_definition.body));
    } else {
        m_bodyBox->setPlainText(QString::fromUtf8(kNewViewTemplate));
    }
    // Comes after the load, so that the button checked is the option of the view just read.
    switch (m_definition.checkOption) {
    case CheckOption::Local:
        m_local->setChecked(true);
        break;
    case CheckOption::Cascade:
        m_cascade->setChecked(true);
        break;
    case CheckOption::None:
        m_none->setChecked(true);
        break;
    }
    // Connected last, so that putting in the loaded text or the template does not mark the tab
    // modified.
    QObject::connect(m_bodyBox, &QPlainTextEdit::textChanged, Form(), [this] { SetModified(true); });
}

// None is the fallback, so its own button need not be asked.
CheckOption CMainViewView::SelectedCheckOption() const
{
    if (m_local->isChecked())
        return CheckOption::Local;
    if (m_cascade->isChecked())
        return CheckOption::Cascade;
    return CheckOption::None;
}

std::string CMainViewView::BodyText() const
{
    // Qt returns the text with a bare LF between lines, whatever line ends were put in, so the
    // replacement cannot double a CR: "a", LF, "b" becomes "a", CR LF, "b".
    return m_bodyBox->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toStdString();
}

BuildOutcome CMainViewView::Build()
{
    // The controls overwrite the option and body at each build, while existingName keeps the value
    // from the constructor. The name box is passed separately.
    m_definition.checkOption = SelectedCheckOption();
    m_definition.body = BodyText();
    return BuildViewScript(NameBox()->text().toStdString(), m_definition);
}
