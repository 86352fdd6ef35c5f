/*
 * Builds the frame shared by the editor tabs and turns a press of the build button into messages
 * and a query tab. CreateView makes the pane, the form and the name box, then lets the derived
 * editor add its fields; OnBuild later asks that editor for the outcome. The modified flag ties
 * the two together: an edited name sets it, and a build in create mode clears it.
 */
#include "editors/ui/EditorView.h"

#include "editors/ui/EditorForm.h"
#include "ui/GreenPane.h"
#include "ui/IFrame.h"
#include "ui/ITabOpener.h"
#include "ui/Prompter.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CEditorView::CEditorView(IFrame& frame, ITabOpener& tabs, CDBSession& session)
    : m_frame(frame), m_tabs(tabs), m_session(session)
{
}

// The pane's parent may have deleted it already; the QPointer is then null and the delete does
// nothing.
CEditorView::~CEditorView() { delete m_pane.data(); }

void CEditorView::CreateView(QWidget* parent)
{
    m_pane = new CGreenPane(parent);
    m_form = new CEditorForm(m_pane);

    m_nameBox = new QLineEdit(m_form);
    m_nameBox->setObjectName(QStringLiteral("name"));
    m_nameBox->setMaxLength(255);
    m_buildButton = new QPushButton(QStringLiteral("Bild script"), m_form);
    m_buildButton->setObjectName(QStringLiteral("build"));
    m_buildButton->setAutoDefault(false);
    QObject::connect(m_buildButton, &QPushButton::clicked, m_form, [this] { OnBuild(); });

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Name:"), m_form), 0, 0);
    top->addWidget(m_nameBox, 0, 1);
    top->addWidget(m_buildButton, 0, 2);
    auto* layout = new QVBoxLayout(m_form);
    layout->setContentsMargins(6, 6, 0, 0);
    layout->addLayout(top);
    CreateFields(*top, *layout);
    // Connected after CreateFields, so a name loaded there does not mark the tab as modified.
    QObject::connect(m_nameBox, &QLineEdit::textChanged, m_form, [this] { SetModified(true); });

    // FirstControl is virtual and may name a widget made in CreateFields, so it is asked after
    // that call.
    m_pane->setFocusProxy(FirstControl());
    m_pane->SetClient(m_form, true);
    m_pane->setGeometry(parent->rect());
}

QWidget* CEditorView::GetViewWindow() { return m_pane; }

QWidget* CEditorView::FirstControl() const { return m_nameBox; }

bool CEditorView::CanClose()
{
    if (!IsModified())
        return true;
    return Prompter().Message(m_form,
                              QStringLiteral("You have unsaved changes. Do you want continue edit?"),
                              QString(), EButtons::YesNo) != IDYES;
}

void CEditorView::Tell(const QString& text)
{
    Prompter().Message(m_form, text, QString(), EButtons::Ok);
}

void CEditorView::OnBuild()
{
    const BuildOutcome built = Build();
    for (const std::string& message : built.messages)
        Tell(QString::fromStdString(message));
    if (!built.script)
        return;
    m_tabs.OpenQuery(*built.script);
    // A script built outside create mode leaves the flag as it was, so closing may still ask.
    if (built.createMode)
        SetModified(false);
}
