#include "editors/ui/MainProcView.h"

#include "app/App.h"
#include "app/IFrame.h"
#include "app/ITabManager.h"
#include "editors/CatalogueRows.h"
#include "editors/ui/EditorForm.h"
#include "editors/ui/ParamDialog.h"
#include "ui/GreenPane.h"
#include "ui/Prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

CMainProcView::CMainProcView(const std::string& kind)
    : m_nColumns(EqualsNoCase(kind, "PROCEDURE") ? 3 : 2)
{
    m_routine.kind = kind;
}

CMainProcView::~CMainProcView() { delete m_pane.data(); }

void CMainProcView::CreateView()
{
    m_pane = new CGreenPane(GetFrame()->GetTabHostWindow());
    m_form = new CEditorForm(m_pane);

    m_nameBox = CreateNameBox(m_form);
    m_deterministic = new QCheckBox(QStringLiteral("Deterministic"), m_form);
    m_deterministic->setObjectName(QStringLiteral("deterministic"));
    m_returnType = new QComboBox(m_form);
    m_returnType->setObjectName(QStringLiteral("returnType"));
    m_lengthBox = new QLineEdit(m_form);
    m_lengthBox->setObjectName(QStringLiteral("length"));
    m_lengthBox->setMaxLength(31);
    QStringList columns = {QStringLiteral("Name"), QStringLiteral("Type")};
    if (m_nColumns == 3)
        columns << QStringLiteral("In/Out");
    m_list = CreateReportList(m_form, columns);
    m_list->setObjectName(QStringLiteral("params"));

    auto* build = new QPushButton(QStringLiteral("Bild script"), m_form);
    auto* add = new QPushButton(QStringLiteral("Add"), m_form);
    auto* remove = new QPushButton(QStringLiteral("Delete"), m_form);
    build->setObjectName(QStringLiteral("build"));
    add->setObjectName(QStringLiteral("add"));
    remove->setObjectName(QStringLiteral("delete"));
    for (QPushButton* button : {build, add, remove})
        button->setAutoDefault(false);
    QObject::connect(build, &QPushButton::clicked, m_form, [this] { OnBuild(); });
    QObject::connect(add, &QPushButton::clicked, m_form, [this] { OnAdd(); });
    QObject::connect(remove, &QPushButton::clicked, m_form, [this] { OnDelete(); });

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Name:"), m_form), 0, 0);
    top->addWidget(m_nameBox, 0, 1);
    top->addWidget(build, 0, 2);
    top->addWidget(m_deterministic, 0, 3);
    top->addWidget(new QLabel(QStringLiteral("Return type:"), m_form), 1, 0);
    top->addWidget(m_returnType, 1, 1);
    top->addWidget(new QLabel(QStringLiteral("Length:"), m_form), 1, 2);
    top->addWidget(m_lengthBox, 1, 3);
    top->setColumnStretch(4, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(m_form);
    layout->setContentsMargins(6, 6, 0, 0);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addWidget(m_list, 1);

    if (m_nColumns == 3) {
        m_returnType->setEnabled(false);
        m_lengthBox->setEnabled(false);
    } else {
        AddTypeNames(*m_returnType);
    }
    QObject::connect(m_nameBox, &QLineEdit::textChanged, m_form, [this] { m_bModified = 1; });
    QObject::connect(m_lengthBox, &QLineEdit::textChanged, m_form, [this] { m_bModified = 1; });

    m_pane->SetClient(m_form, true);
    m_pane->setGeometry(GetFrame()->GetTabHostWindow()->rect());
}

QWidget* CMainProcView::GetViewWindow() { return m_pane; }

bool CMainProcView::CanClose() { return CanCloseEditor(m_bModified, m_form); }

void CMainProcView::OnAdd()
{
    CParamDialog dialog(m_routine.kind, DialogOwner(m_form));
    if (Prompter().RunDialog(dialog) != QDialog::Accepted)
        return;
    m_routine.params.push_back(dialog.Param());
    FillList();
    m_bModified = 1;
}

void CMainProcView::OnDelete()
{
    const int row = SelectedRow(*m_list);
    if (row < 0) {
        Prompter().Message(m_form, QStringLiteral("Nothing is selected"), QString(), EButtons::Ok);
        return;
    }
    m_routine.params.erase(m_routine.params.begin() + row);
    m_bModified = 1;
    FillList();
}

void CMainProcView::OnBuild()
{
    RoutineDefinition routine = m_routine;
    routine.name = m_nameBox->text().toStdString();
    routine.returnType = m_returnType->currentText().toStdString();
    routine.returnLength = m_lengthBox->text().toStdString();
    routine.deterministic = m_deterministic->isChecked();
    const BuildOutcome built = BuildRoutineScript(routine);
    if (!built.message.empty())
        Prompter().Message(m_form, QString::fromStdString(built.message), QString(), EButtons::Ok);
    if (!built.script)
        return;
    App().tabs->OpenQuery(*built.script);
    m_bModified = 0;
}

void CMainProcView::FillList()
{
    m_list->setRowCount(0);
    m_list->setRowCount(static_cast<int>(m_routine.params.size()));
    int row = 0;
    for (const ParamInfo& param : m_routine.params) {
        m_list->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(param.name)));
        m_list->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(param.type)));
        if (m_nColumns == 3)
            m_list->setItem(row, 2, new QTableWidgetItem(QString::fromStdString(param.mode)));
        ++row;
    }
    FitColumns(*m_list);
}
