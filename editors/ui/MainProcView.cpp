/*
 * Collects the parts of a new stored routine and turns them into a script through
 * BuildRoutineScript. The parameters live in m_routine: OnAdd and OnDelete change that vector and
 * FillList redraws the grid from it, so a grid row number is also an index into the vector. Name,
 * return type, length and the deterministic flag stay in their controls until Build reads them.
 * CreateFields makes those controls, so it has to run before the other steps.
 */
#include "editors/ui/MainProcView.h"

#include "db/SqlText.h"
#include "editors/ui/EditorForm.h"
#include "editors/ui/ParamDialog.h"
#include "ui/Prompter.h"
#include "ui/ReportGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The column count doubles as the test for a procedure: 3 includes the mode column, 2 leaves it
// out. The kind is compared without regard to case but kept as it was given.
CMainProcView::CMainProcView(IFrame& frame, ITabOpener& tabs, CDBSession& session, const std::string& kind)
    : CEditorView(frame, tabs, session), m_nColumns(EqualsNoCase(kind, "PROCEDURE") ? 3 : 2)
{
    m_routine.kind = kind;
}

void CMainProcView::CreateFields(QGridLayout& top, QVBoxLayout& layout)
{
    m_deterministic = new QCheckBox(QStringLiteral("Deterministic"), Form());
    m_deterministic->setObjectName(QStringLiteral("deterministic"));
    m_returnType = new QComboBox(Form());
    m_returnType->setObjectName(QStringLiteral("returnType"));
    m_lengthBox = new QLineEdit(Form());
    m_lengthBox->setObjectName(QStringLiteral("length"));
    m_lengthBox->setMaxLength(31);
    std::vector<std::string> columns = {"Name", "Type"};
    if (m_nColumns == 3)
        columns.push_back("In/Out");
    m_list = new CReportGrid(Form());
    m_list->setObjectName(QStringLiteral("params"));
    m_list->Model().SetHeaders(columns);
    m_list->horizontalHeader()->setStretchLastSection(true);

    auto* add = new QPushButton(QStringLiteral("Add"), Form());
    auto* remove = new QPushButton(QStringLiteral("Delete"), Form());
    add->setObjectName(QStringLiteral("add"));
    remove->setObjectName(QStringLiteral("delete"));
    for (QPushButton* button : {add, remove})
        button->setAutoDefault(false);
    QObject::connect(add, &QPushButton::clicked, Form(), [this] { OnAdd(); });
    QObject::connect(remove, &QPushButton::clicked, Form(), [this] { OnDelete(); });

    top.addWidget(m_deterministic, 0, 3);
    top.addWidget(new QLabel(QStringLiteral("Return type:"), Form()), 1, 0);
    top.addWidget(m_returnType, 1, 1);
    top.addWidget(new QLabel(QStringLiteral("Length:"), Form()), 1, 2);
    top.addWidget(m_lengthBox, 1, 3);
    top.setColumnStretch(4, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    layout.addLayout(buttons);
    layout.addWidget(m_list, 1);

    // A procedure returns no value: its type box gets no entries and both controls are disabled,
    // so Build reads empty strings from them.
    if (m_nColumns == 3) {
        m_returnType->setEnabled(false);
        m_lengthBox->setEnabled(false);
    } else {
        AddTypeNames(*m_returnType);
    }
    QObject::connect(m_lengthBox, &QLineEdit::textChanged, Form(), [this] { SetModified(true); });
}

void CMainProcView::OnAdd()
{
    CParamDialog dialog(m_routine.kind, DialogOwner(Form()));
    if (Prompter().RunDialog(dialog) != QDialog::Accepted)
        return;
    // The dialog is a local object, so its parameter is copied into the vector before it goes
    // away.
    m_routine.params.push_back(dialog.Param());
    FillList();
    SetModified(true);
}

void CMainProcView::OnDelete()
{
    const int row = m_list->SelectedRow();
    // The row must be checked before the erase, as -1 would point in front of the vector.
    if (row < 0) {
        Tell(QStringLiteral("Nothing is selected"));
        return;
    }
    m_routine.params.erase(m_routine.params.begin() + row);
    SetModified(true);
    FillList();
}

BuildOutcome CMainProcView::Build()
{
    // Fills a copy, so m_routine keeps just the kind and parameters and a later build reads the
    // form afresh.
    RoutineDefinition routine = m_routine;
    routine.name = NameBox()->text().toStdString();
    routine.returnType = m_returnType->currentText().toStdString();
    routine.returnLength = m_lengthBox->text().toStdString();
    routine.deterministic = m_deterministic->isChecked();
    return BuildRoutineScript(routine);
}

void CMainProcView::FillList()
{
    std::vector<CResultRow> rows;
    for (const ParamInfo& param : m_routine.params) {
        CResultRow row = {{param.name}, {param.type}};
        // The cells have to match the headers set in CreateFields: the mode goes in just when
        // there is a third column.
        if (m_nColumns == 3)
            row.push_back({param.mode});
        rows.push_back(std::move(row));
    }
    m_list->Model().SetRows(std::move(rows));
    m_list->FitColumns();
}
