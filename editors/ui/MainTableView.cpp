#include "editors/ui/MainTableView.h"

#include "editors/ui/EditorForm.h"
#include "editors/ui/FieldDialog.h"
#include "ui/CommandIds.h"
#include "ui/IFrame.h"
#include "ui/Icons.h"
#include "ui/Prompter.h"
#include "ui/ReportGrid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

CMainTableView::CMainTableView(IFrame& frame, ITabOpener& tabs, CDBSession& session,
                               const std::string& name)
    : CEditorView(frame, tabs, session)
{
    m_definition.existingName = name;
    m_commands = {
        {ID_FIELD_KEY, {}, [this] { OnKey(); }},
        {ID_FIELD_BUILD_SCRIPT, {}, [this] { OnBuild(); }},
        {ID_FIELD_ADD, {}, [this] { OnAdd(); }},
        {ID_FIELD_EDIT, {}, [this] { OnEdit(); }},
        {ID_FIELD_DROP, {}, [this] { OnDelete(); }},
    };
}

bool CMainTableView::LoadTable()
{
    if (m_definition.existingName.empty())
        return true;
    std::string error;
    const TableLoad load = m_definition.LoadColumns(m_session, error);
    if (!error.empty())
        m_frame.SetStatusText(error);
    return load != TableLoad::Missing;
}

void CMainTableView::CreateFields(QGridLayout& top, QVBoxLayout& layout)
{
    m_list = new CReportGrid(Form());
    m_list->setObjectName(QStringLiteral("fields"));
    m_list->Model().SetHeaders({"Name", "Type", "Null", "Default"});
    m_list->horizontalHeader()->setStretchLastSection(true);

    top.setColumnStretch(3, 1);
    auto* buttons = new QHBoxLayout;
    const struct
    {
        const char* text;
        const char* objectName;
        uint16_t id;
    } kButtons[] = {
        {"Add", "add", ID_FIELD_ADD},
        {"Edit", "edit", ID_FIELD_EDIT},
        {"Delete", "delete", ID_FIELD_DROP},
        {"Key", "key", ID_FIELD_KEY},
    };
    for (const auto& def : kButtons) {
        auto* button = new QPushButton(QString::fromUtf8(def.text), Form());
        button->setObjectName(QString::fromUtf8(def.objectName));
        button->setAutoDefault(false);
        const uint16_t id = def.id;
        QObject::connect(button, &QPushButton::clicked, Form(), [this, id] { RunCommand(id); });
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    layout.addLayout(buttons);
    layout.addWidget(m_list, 1);

    if (!m_definition.existingName.empty()) {
        NameBox()->setText(QString::fromStdString(m_definition.existingName));
        NameBox()->setEnabled(false);
    }
    FillList();
}

int CMainTableView::SelectedField()
{
    const int row = m_list->SelectedRow();
    if (row < 0)
        Tell(QStringLiteral("Nothing is selected"));
    return row;
}

void CMainTableView::OnAdd()
{
    CFieldDialog dialog(FieldInfo{}, DialogOwner(Form()));
    if (Prompter().RunDialog(dialog) == QDialog::Accepted) {
        m_definition.AddField(dialog.Field());
        SetModified(true);
    }
    FillList();
}

void CMainTableView::OnEdit()
{
    const int row = SelectedField();
    if (row < 0)
        return;
    const auto index = static_cast<size_t>(row);
    CFieldDialog dialog(m_definition.fields[index], DialogOwner(Form()));
    if (Prompter().RunDialog(dialog) != QDialog::Accepted)
        return;
    const FieldInfo& field = dialog.Field();
    m_definition.ReplaceField(index, field.type, field.defaultValue, field.allowNull);
    SetModified(true);
    FillList();
}

void CMainTableView::OnDelete()
{
    const int row = SelectedField();
    if (row < 0)
        return;
    m_definition.DropField(static_cast<size_t>(row));
    SetModified(true);
    FillList();
}

void CMainTableView::OnKey()
{
    const int row = SelectedField();
    if (row < 0)
        return;
    m_definition.ToggleKey(static_cast<size_t>(row));
    SetModified(true);
    FillList();
}

CEditorView::CBuilt CMainTableView::Build()
{
    TableScript built = m_definition.BuildScript(NameBox()->text().toStdString());
    return {std::move(built.messages), std::move(built.script), built.createMode};
}

void CMainTableView::FillList()
{
    std::vector<CResultRow> rows;
    std::vector<QIcon> icons;
    for (const FieldInfo& field : m_definition.fields) {
        rows.push_back({{field.name}, {field.type}, {field.allowNull ? "yes" : "no"}, {field.defaultValue}});
        icons.push_back(LoadIcon(field.isKey ? IDI_FIELD_KEY : IDI_FIELD_PLAIN));
    }
    m_list->Model().SetRows(std::move(rows));
    m_list->Model().SetRowIcons(std::move(icons));
    m_list->FitColumns();
}
