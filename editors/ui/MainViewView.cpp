#include "editors/ui/MainViewView.h"

#include "app/App.h"
#include "app/IFrame.h"
#include "app/ITabManager.h"
#include "editors/ui/EditorForm.h"
#include "ui/GreenPane.h"
#include "ui/Prompter.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

const char kNewViewTemplate[] = "SELECT \r\n\r\n FROM \r\n";

} // namespace

CMainViewView::CMainViewView(const std::string& name)
{
    m_definition.existingName = name;
}

CMainViewView::~CMainViewView() { delete m_pane.data(); }

void CMainViewView::CreateView()
{
    m_pane = new CGreenPane(GetFrame()->GetTabHostWindow());
    m_form = new CEditorForm(m_pane);

    m_nameBox = CreateNameBox(m_form);
    auto* group = new QGroupBox(QStringLiteral("Check option"), m_form);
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
    m_bodyBox = new QPlainTextEdit(m_form);
    m_bodyBox->setObjectName(QStringLiteral("body"));
    m_bodyBox->setFont(GetFrame()->GetEditorFont());
    m_bodyBox->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* build = new QPushButton(QStringLiteral("Bild script"), m_form);
    build->setObjectName(QStringLiteral("build"));
    build->setAutoDefault(false);
    QObject::connect(build, &QPushButton::clicked, m_form, [this] { OnBuild(); });

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Name:"), m_form), 0, 0);
    top->addWidget(m_nameBox, 0, 1);
    top->addWidget(build, 0, 2);
    top->addWidget(group, 1, 0, 1, 3, Qt::AlignLeft);
    top->setColumnStretch(3, 1);
    auto* layout = new QVBoxLayout(m_form);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(top);
    layout->addWidget(m_bodyBox, 1);

    if (!m_definition.existingName.empty()) {
        m_nameBox->setText(QString::fromStdString(m_definition.existingName));
        m_nameBox->setEnabled(false);
        std::string checkOption;
        std::string definition;
        LoadViewDefinition(*App().session, m_definition.existingName, checkOption, definition);
        m_definition.checkOption = CheckOptionFromText(checkOption);
        if (!definition.empty())
            m_bodyBox->setPlainText(QString::fromStdString(definition));
    } else {
        m_bodyBox->setPlainText(QString::fromUtf8(kNewViewTemplate));
    }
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
    m_bModified = 0;
    QObject::connect(m_nameBox, &QLineEdit::textChanged, m_form, [this] { m_bModified = 1; });
    QObject::connect(m_bodyBox, &QPlainTextEdit::textChanged, m_form, [this] { m_bModified = 1; });

    m_pane->SetClient(m_form, true);
    m_pane->setGeometry(GetFrame()->GetTabHostWindow()->rect());
}

QWidget* CMainViewView::GetViewWindow() { return m_pane; }

bool CMainViewView::CanClose()
{
    return CanCloseEditor(m_bModified, m_form);
}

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
    return m_bodyBox->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toStdString();
}

void CMainViewView::OnBuild()
{
    m_definition.checkOption = SelectedCheckOption();
    m_definition.body = BodyText();
    const BuildOutcome built = BuildViewScript(m_nameBox->text().toStdString(), m_definition);
    if (!built.message.empty())
        Prompter().Message(m_form, QString::fromStdString(built.message), QString(), EButtons::Ok);
    if (!built.script)
        return;
    App().tabs->OpenQuery(*built.script);
    m_bModified = 0;
}
