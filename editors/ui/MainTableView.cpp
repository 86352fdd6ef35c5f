#include "editors/ui/MainTableView.h"

#include "db/DBSession.h"
#include "db/TableDescription.h"
#include "editors/ColumnType.h"
#include "editors/ui/EditorForm.h"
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
    m_definition.database = session.GetDatabase();
    m_definition.mariaDB = session.IsMariaDB();
    m_definition.serverVersion = session.GetServerInfo();
    m_definition.noBackslashEscapes = session.ServerHasNoBackslashEscapes();
}

bool CMainTableView::LoadTable()
{
    std::string error;
    if (!m_definition.existingName.empty()) {
        STableDescription description;
        const ETableRead read = ReadTableDescription(m_session, m_definition.existingName, description, error);
        if (read == ETableRead::Missing) {
            m_frame.SetStatusText(error);
            return false;
        }
        if (read == ETableRead::Read)
            m_definition.Load(description);
        else
            m_frame.SetStatusText(error);
    }
    m_choices.types = ColumnTypeNames(m_definition.mariaDB, m_definition.serverVersion);
    m_choices.noBackslashEscapes = m_definition.noBackslashEscapes;
    // Without the server's collations the boxes take what is typed.
    std::string ignored;
    ReadCollations(m_session, m_choices.collations, ignored);
    return true;
}

void CMainTableView::CreateFields(QGridLayout& top, QVBoxLayout& layout)
{
    m_list = new CReportGrid(Form());
    m_list->setObjectName(QStringLiteral("fields"));
    m_list->setAccessibleName(QStringLiteral("Fields"));
    m_list->Model().SetHeaders({"Name", "Type", "Null", "Default", "Extra"});
    m_list->horizontalHeader()->setStretchLastSection(true);
    QObject::connect(m_list, &CReportGrid::Chosen, Form(), [this] { OnEdit(); });

    top.setColumnStretch(3, 1);
    auto* buttons = new QHBoxLayout;
    const struct
    {
        const char* text;
        const char* objectName;
        int id;
    } kButtons[] = {
        {"Add", "add", ID_FIELD_ADD},       {"Edit", "edit", ID_FIELD_EDIT}, {"Delete", "delete", ID_FIELD_DROP},
        {"Key", "key", ID_FIELD_KEY},       {"Up", "up", -1},                {"Down", "down", 1},
    };
    for (const auto& def : kButtons) {
        auto* button = new QPushButton(QString::fromUtf8(def.text), Form());
        button->setObjectName(QString::fromUtf8(def.objectName));
        button->setAutoDefault(false);
        const int id = def.id;
        QObject::connect(button, &QPushButton::clicked, Form(), [this, id] {
            if (id == -1 || id == 1)
                OnMove(id);
            else
                RunCommand(static_cast<uint16_t>(id));
        });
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

QWidget* CMainTableView::FirstControl() const
{
    if (NameBox()->isEnabled())
        return CEditorView::FirstControl();
    return m_list;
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
    CFieldDialog dialog(FieldInfo{}, m_choices, DialogOwner(Form()));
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
    CFieldDialog dialog(m_definition.fields[index], m_choices, DialogOwner(Form()));
    if (Prompter().RunDialog(dialog) != QDialog::Accepted)
        return;
    m_definition.ReplaceField(index, dialog.Field());
    SetModified(true);
    FillList();
    m_list->selectRow(row);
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
    m_list->selectRow(row);
}

void CMainTableView::OnMove(int step)
{
    const int row = SelectedField();
    if (row < 0 || !m_definition.MoveField(static_cast<size_t>(row), step))
        return;
    SetModified(true);
    FillList();
    m_list->selectRow(row + step);
}

BuildOutcome CMainTableView::Build()
{
    const RowCounter counter = [this](const std::string& sql, uint64_t& count, std::string& error) {
        return CountRows(m_session, sql, count, error);
    };
    return m_definition.BuildScript(NameBox()->text().toStdString(), counter);
}

void CMainTableView::FillList()
{
    std::vector<CResultRow> rows;
    std::vector<QIcon> icons;
    for (const FieldInfo& field : m_definition.fields) {
        std::vector<std::string> extra;
        if (field.autoIncrement)
            extra.push_back("auto_increment");
        if (!field.generated.empty())
            extra.push_back("AS (" + field.generated + ") " + (field.stored ? "STORED" : "VIRTUAL"));
        if (!field.onUpdate.empty())
            extra.push_back("on update " + field.onUpdate);
        if (field.invisible)
            extra.push_back("INVISIBLE");
        if (!field.comment.empty())
            extra.push_back("comment: " + field.comment);
        std::string extraText;
        for (const std::string& item : extra)
            extraText += (extraText.empty() ? "" : ", ") + item;
        rows.push_back({{field.name},
                        {field.type},
                        {field.allowNull ? "yes" : "no"},
                        {DefaultSql(field, m_definition.noBackslashEscapes)},
                        {extraText}});
        icons.push_back(LoadIcon(field.isKey ? IDI_FIELD_KEY : IDI_FIELD_PLAIN));
    }
    m_list->Model().SetRows(std::move(rows));
    m_list->Model().SetRowIcons(std::move(icons));
    m_list->FitColumns();
}
