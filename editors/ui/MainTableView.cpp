/*
 * Edits a table's structure in memory and has the definition write the script. LoadTable must run
 * first: it fills m_definition from the server and reads the lists the dialogs offer; CreateFields
 * then builds the pages from them. A change on a list page goes through a dialog or a button into
 * m_definition, marks the tab modified and ends in FillList, which redraws the four grids. Each
 * grid shows its vector in order, so a row number is also the index of the item. The options page
 * writes straight into the definition as the user types.
 */
#include "editors/ui/MainTableView.h"

#include "db/DBSession.h"
#include "db/TableDescription.h"
#include "editors/ColumnType.h"
#include "editors/ui/EditorForm.h"
#include "editors/ui/KeyDialogs.h"
#include "ui/CommandIds.h"
#include "ui/IFrame.h"
#include "ui/Icons.h"
#include "ui/Prompter.h"
#include "ui/ReportGrid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QTabWidget>

// Copies what the definition has to know about the server: database, MariaDB or not, version and
// backslash mode. LoadTable relies on these copies when it picks the type names. An empty name is
// kept as it is and later marks the table as new.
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
        // A missing table ends the load at once, while another failure just reports its error and
        // goes on, so the tab opens with the lists below but without the server's description.
        if (read == ETableRead::Missing) {
            m_frame.SetStatusText(error);
            return false;
        }
        if (read == ETableRead::Read)
            m_definition.Load(description);
        else
            m_frame.SetStatusText(error);
    }
    // The dialogs of new tables need these lists as well, so this part runs whether or not a
    // description was read.
    m_choices.types = ColumnTypeNames(m_definition.mariaDB, m_definition.serverVersion);
    m_choices.noBackslashEscapes = m_definition.noBackslashEscapes;
    // Without the server's collations the boxes take what is typed.
    std::string ignored;
    ReadCollations(m_session, m_choices.collations, ignored);
    // A failure here is not reported either; the foreign key dialog gets whatever m_databases then
    // holds.
    ReadTableColumns(m_session, m_databases, ignored);
    return true;
}

namespace {

// One button of a page. The texts are plain pointers, meant for string literals; Page converts
// them to QString while it builds the buttons.
struct SButton
{
    const char* text;
    const char* objectName;
    std::function<void()> run;
};

// A page of the tab: its buttons above its list.
QWidget* Page(QWidget* parent, CReportGrid* list, const std::vector<SButton>& buttons)
{
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 4, 0, 0);
    auto* row = new QHBoxLayout;
    for (const SButton& def : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(def.text), page);
        button->setObjectName(QString::fromUtf8(def.objectName));
        button->setAutoDefault(false);
        // The connection keeps its own copy of the function, so the vector of definitions may be a
        // temporary. The page is the context object: when it is destroyed the connection goes too.
        QObject::connect(button, &QPushButton::clicked, page, def.run);
        row->addWidget(button);
    }
    row->addStretch(1);
    layout->addLayout(row);
    // The list was made with another parent; adding it to the layout moves it under this page.
    layout->addWidget(list, 1);
    return page;
}

CReportGrid* List(QWidget* parent, const char* objectName, const char* accessibleName,
                  const std::vector<std::string>& headers)
{
    auto* list = new CReportGrid(parent);
    list->setObjectName(QString::fromUtf8(objectName));
    list->setAccessibleName(QString::fromUtf8(accessibleName));
    list->Model().SetHeaders(headers);
    list->horizontalHeader()->setStretchLastSection(true);
    return list;
}

// Puts a comma between items and none in front: "a" and "b" give "a, b", and an empty vector gives
// an empty string.
std::string Joined(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : ", ") + item;
    return text;
}

const char* KindText(EIndexKind kind)
{
    switch (kind) {
    case EIndexKind::Unique: return "UNIQUE";
    case EIndexKind::Fulltext: return "FULLTEXT";
    case EIndexKind::Spatial: return "SPATIAL";
    // Leaves the switch for the return below, which also gives the function a result for a value
    // outside the listed ones.
    case EIndexKind::Index: break;
    }
    return "INDEX";
}

} // namespace

// Builds the pages in tab order. Three of the grids get the same trio of add, edit and remove; the
// field page has key and move buttons besides. Four field buttons go through RunCommand, so they
// take the same path as the commands registered in the constructor.
void CMainTableView::CreateFields(QGridLayout& top, QVBoxLayout& layout)
{
    top.setColumnStretch(3, 1);
    m_pages = new QTabWidget(Form());
    m_pages->setObjectName(QStringLiteral("pages"));

    m_list = List(m_pages, "fields", "Fields", {"Name", "Type", "Null", "Default", "Extra"});
    QObject::connect(m_list, &CReportGrid::Chosen, Form(), [this] { OnEdit(); });
    m_pages->addTab(Page(m_pages, m_list,
                         {{"Add", "add", [this] { RunCommand(ID_FIELD_ADD); }},
                          {"Edit", "edit", [this] { RunCommand(ID_FIELD_EDIT); }},
                          {"Delete", "delete", [this] { RunCommand(ID_FIELD_DROP); }},
                          {"Key", "key", [this] { RunCommand(ID_FIELD_KEY); }},
                          {"Up", "up", [this] { OnMove(-1); }},
                          {"Down", "down", [this] { OnMove(1); }}}),
                    QStringLiteral("Fields"));

    m_indexList = List(m_pages, "indexes", "Indexes", {"Name", "Kind", "Columns", "Comment"});
    QObject::connect(m_indexList, &CReportGrid::Chosen, Form(), [this] { EditIndex(false); });
    m_pages->addTab(Page(m_pages, m_indexList,
                         {{"Add", "addIndex", [this] { EditIndex(true); }},
                          {"Edit", "editIndex", [this] { EditIndex(false); }},
                          {"Remove", "removeIndex", [this] { RemoveItem(m_indexList, m_definition.indexes); }}}),
                    QStringLiteral("Indexes"));

    m_keyList = List(m_pages, "foreignKeys", "Foreign keys", {"Name", "Columns", "References", "On delete", "On update"});
    QObject::connect(m_keyList, &CReportGrid::Chosen, Form(), [this] { EditForeignKey(false); });
    m_pages->addTab(Page(m_pages, m_keyList,
                         {{"Add", "addForeignKey", [this] { EditForeignKey(true); }},
                          {"Edit", "editForeignKey", [this] { EditForeignKey(false); }},
                          {"Remove", "removeForeignKey",
                           [this] { RemoveItem(m_keyList, m_definition.foreignKeys); }}}),
                    QStringLiteral("Foreign keys"));

    m_checkList = List(m_pages, "checks", "Checks", {"Name", "Expression"});
    QObject::connect(m_checkList, &CReportGrid::Chosen, Form(), [this] { EditCheck(false); });
    m_pages->addTab(Page(m_pages, m_checkList,
                         {{"Add", "addCheck", [this] { EditCheck(true); }},
                          {"Edit", "editCheck", [this] { EditCheck(false); }},
                          {"Remove", "removeCheck", [this] { RemoveItem(m_checkList, m_definition.checks); }}}),
                    QStringLiteral("Checks"));

    m_pages->addTab(CreateOptions(), QStringLiteral("Options"));
    layout.addWidget(m_pages, 1);

    // The name of a server table is fixed here. Disabling the box is also what FirstControl looks
    // at to decide where the focus belongs.
    if (!m_definition.existingName.empty()) {
        NameBox()->setText(QString::fromStdString(m_definition.existingName));
        NameBox()->setEnabled(false);
    }
    // Has to come after the four lists are made, since FillList uses each of them without a null
    // check.
    FillList();
}

// Builds the options page with two helpers, one for boxes with choices and one for plain lines.
// Both start from the value now in the definition and write later edits back to it, so the
// definition must be loaded before this runs.
QWidget* CMainTableView::CreateOptions()
{
    auto* page = new QWidget(m_pages);
    auto* form = new QFormLayout(page);
    TableOptions& options = m_definition.options;
    // The value is taken by reference and captured by reference in the connection, so it must
    // outlive the page. The callers pass members of m_definition.options, which last as long as
    // the view; a local string would dangle after the return.
    auto box = [this, page](const char* objectName, const char* label, const QStringList& choices,
                            std::string& value) {
        auto* combo = new QComboBox(page);
        combo->setObjectName(QString::fromUtf8(objectName));
        combo->setAccessibleName(QString::fromUtf8(label));
        combo->setEditable(true);
        // Typed text counts as the value but is not added to the choices when Enter is pressed.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(choices);
        // Set after the choices, because filling an empty box selects its first one: with no
        // engine stored the box would otherwise show "InnoDB". It also comes before the
        // connection, so showing the stored value does not mark the tab modified.
        combo->setCurrentText(QString::fromStdString(value));
        QObject::connect(combo, &QComboBox::currentTextChanged, page, [this, &value](const QString& text) {
            // The boxes trim what is typed, so " InnoDB " is stored as "InnoDB"; the plain lines
            // below keep their text as entered.
            value = text.trimmed().toStdString();
            SetModified(true);
        });
        return combo;
    };
    auto line = [this, page](const char* objectName, const char* label, std::string& value) {
        auto* edit = new QLineEdit(QString::fromStdString(value), page);
        edit->setObjectName(QString::fromUtf8(objectName));
        edit->setAccessibleName(QString::fromUtf8(label));
        // textEdited reports changes by the user, not those made with setText.
        QObject::connect(edit, &QLineEdit::textEdited, page, [this, &value](const QString& text) {
            value = text.toStdString();
            SetModified(true);
        });
        return edit;
    };
    QStringList charsets, collations;
    for (const SCollationRow& row : m_choices.collations) {
        // Several collations share a character set, so just the row of its default collation adds
        // the name. For latin1, latin1_swedish_ci adds "latin1" and its own name, while latin1_bin
        // adds its own name alone.
        if (row.isDefault)
            charsets << QString::fromStdString(row.charset);
        collations << QString::fromStdString(row.collation);
    }
    form->addRow(QStringLiteral("Engine"), box("engine", "Engine", {"InnoDB", "Aria", "MyISAM", "MEMORY", "ARCHIVE", "CSV"}, options.engine));
    form->addRow(QStringLiteral("Character set"), box("tableCharset", "Character set", charsets, options.charset));
    form->addRow(QStringLiteral("Collation"), box("tableCollation", "Collation", collations, options.collation));
    form->addRow(QStringLiteral("Row format"),
                 box("rowFormat", "Row format", {"", "DEFAULT", "DYNAMIC", "COMPACT", "REDUNDANT", "COMPRESSED", "FIXED", "PAGE"},
                     options.rowFormat));
    form->addRow(QStringLiteral("Comment"), line("tableComment", "Comment", options.comment));
    form->addRow(QStringLiteral("Auto increment"), line("autoIncrement", "Auto increment", options.autoIncrement));
    return page;
}

// A disabled name box cannot take the focus, so an existing table starts in the field list.
QWidget* CMainTableView::FirstControl() const
{
    if (NameBox()->isEnabled())
        return CEditorView::FirstControl();
    return m_list;
}

int CMainTableView::SelectedField() { return Selected(m_list, false); }

void CMainTableView::OnAdd()
{
    // An empty FieldInfo starts the dialog for a new field. Cancelling leaves the definition and
    // the modified mark as they were.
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
    // The dialog starts from the field as it stands and its result is read after OK, so cancelling
    // changes nothing. The row stays valid meanwhile because the modal dialog keeps the user from
    // the list.
    CFieldDialog dialog(m_definition.fields[index], m_choices, DialogOwner(Form()));
    if (Prompter().RunDialog(dialog) != QDialog::Accepted)
        return;
    m_definition.ReplaceField(index, dialog.Field());
    SetModified(true);
    FillList();
    // The list has just been refilled, so the edited row is selected again to let the next command
    // act on the same field.
    m_list->selectRow(row);
}

void CMainTableView::OnDelete()
{
    const int row = SelectedField();
    if (row < 0)
        return;
    // Dropping goes through the definition instead of erasing from the vector here, as RemoveItem
    // does for the other pages.
    m_definition.DropField(static_cast<size_t>(row));
    SetModified(true);
    FillList();
}

void CMainTableView::OnKey()
{
    const int row = SelectedField();
    if (row < 0)
        return;
    // A toggle: the same command is used whichever state the field is in, and the row is selected
    // again afterwards so that it can be repeated.
    m_definition.ToggleKey(static_cast<size_t>(row));
    SetModified(true);
    FillList();
    m_list->selectRow(row);
}

void CMainTableView::OnMove(int step)
{
    const int row = SelectedField();
    // MoveField decides whether the step is possible. When it returns false nothing is redrawn or
    // marked modified.
    if (row < 0 || !m_definition.MoveField(static_cast<size_t>(row), step))
        return;
    SetModified(true);
    FillList();
    // The selection follows the field: row 2 moved by -1 is selected as row 1, so repeated clicks
    // on Up carry the same field along.
    m_list->selectRow(row + step);
}

BuildOutcome CMainTableView::Build()
{
    // Lets the definition count rows by a query of its own without knowing the session. The
    // function captures this view, so it must not be kept beyond the view's life.
    const RowCounter counter = [this](const std::string& sql, uint64_t& count, std::string& error) {
        return CountRows(m_session, sql, count, error);
    };
    return m_definition.BuildScript(NameBox()->text().toStdString(), counter);
}

// Redraws the four grids from the definition, whichever of them changed: a change to one page may
// show on another, as when a field's edit touches the indexes. It changes nothing in the
// definition and does not restore a selection; callers that need one select the row afterwards.
void CMainTableView::FillList()
{
    std::vector<CResultRow> rows;
    std::vector<QIcon> icons;
    for (const FieldInfo& field : m_definition.fields) {
        std::vector<std::string> extra;
        if (field.autoIncrement)
            extra.push_back("auto_increment");
        // A generated field with the expression a + b shows as "AS (a + b) STORED" or "AS (a + b)
        // VIRTUAL".
        if (!field.generated.empty())
            extra.push_back("AS (" + field.generated + ") " + (field.stored ? "STORED" : "VIRTUAL"));
        if (!field.onUpdate.empty())
            extra.push_back("on update " + field.onUpdate);
        if (field.invisible)
            extra.push_back("INVISIBLE");
        if (!field.comment.empty())
            extra.push_back("comment: " + field.comment);
        std::string extraText;
        // With auto increment and the comment "row id" the cell reads "auto_increment, comment:
        // row id".
        for (const std::string& item : extra)
            extraText += (extraText.empty() ? "" : ", ") + item;
        rows.push_back({{field.name},
                        {field.type},
                        {field.allowNull ? "yes" : "no"},
                        {DefaultSql(field, m_definition.noBackslashEscapes)},
                        {extraText}});
        // One icon is added for each row in the same pass, so the two vectors keep the same length
        // and order.
        icons.push_back(LoadIcon(field.isKey ? IDI_FIELD_KEY : IDI_FIELD_PLAIN));
    }
    m_list->Model().SetRows(std::move(rows));
    m_list->Model().SetRowIcons(std::move(icons));
    m_list->FitColumns();

    // The vector was handed over with std::move, which leaves its content unspecified; clearing
    // makes it empty for certain before it is used again. The same holds for the two clears below.
    rows.clear();
    for (const IndexInfo& index : m_definition.indexes) {
        std::vector<std::string> parts;
        // A prefix of 0 means that none is shown. Column "title" with prefix 10 in descending
        // order becomes "title(10) DESC".
        for (const IndexPart& part : index.parts)
            parts.push_back(part.column + (part.prefix > 0 ? "(" + std::to_string(part.prefix) + ")" : "") +
                            (part.descending ? " DESC" : ""));
        rows.push_back({{index.name}, {KindText(index.kind)}, {Joined(parts)},
                        {index.comment + (index.ignored ? " (ignored)" : "")}});
    }
    m_indexList->Model().SetRows(std::move(rows));
    m_indexList->FitColumns();

    rows.clear();
    for (const ForeignKeyInfo& key : m_definition.foreignKeys) {
        // The database is written just when the key names one: "shop" and "customers" with column
        // "id" give "shop.customers (id)", and without a database "customers (id)".
        const std::string table =
            (key.referencedDatabase.empty() ? "" : key.referencedDatabase + ".") + key.referencedTable;
        rows.push_back({{key.name}, {Joined(key.columns)}, {table + " (" + Joined(key.referencedColumns) + ")"},
                        {key.onDelete}, {key.onUpdate}});
    }
    m_keyList->Model().SetRows(std::move(rows));
    m_keyList->FitColumns();

    rows.clear();
    for (const CheckInfo& check : m_definition.checks)
        rows.push_back({{check.name}, {check.clause}});
    m_checkList->Model().SetRows(std::move(rows));
    m_checkList->FitColumns();
}

// Built anew at each call, so a dialog offers the fields as they are now, with those added or
// renamed since the load.
QStringList CMainTableView::FieldNames() const
{
    QStringList names;
    for (const FieldInfo& field : m_definition.fields)
        names << QString::fromStdString(field.name);
    return names;
}

// Returns -1 in two cases: when adding, where no row is needed and no message appears, and when
// nothing is selected, where the user is told. A caller that may be adding has to test that flag
// before it takes -1 for a failure.
int CMainTableView::Selected(CReportGrid* list, bool adding)
{
    if (adding)
        return -1;
    const int row = list->SelectedRow();
    if (row < 0)
        Tell(QStringLiteral("Nothing is selected"));
    return row;
}

// Works for indexes, foreign keys and checks alike, provided the list and the vector belong
// together, as the row of the one is the index into the other.
template <typename Item>
void CMainTableView::RemoveItem(CReportGrid* list, std::vector<Item>& items)
{
    const int row = Selected(list, false);
    if (row < 0)
        return;
    items.erase(items.begin() + row);
    SetModified(true);
    FillList();
}

// The shared path of the three item dialogs. A Dialog type must name its Item, take the item first
// and its parent last, and return the result from Value(). The arguments in between are passed on
// in the order given.
template <typename Dialog, typename... Args>
void CMainTableView::EditItem(CReportGrid* list, std::vector<typename Dialog::Item>& items, bool adding,
                              const Args&... args)
{
    const int row = Selected(list, adding);
    if (!adding && row < 0)
        return;
    // When adding, row is -1, but then just the first branch is evaluated and the vector is not
    // indexed. The dialog gets a copy either way, so its edits reach the definition through
    // Value() alone.
    Dialog dialog(adding ? typename Dialog::Item{} : items[static_cast<size_t>(row)], args..., DialogOwner(Form()));
    if (Prompter().RunDialog(dialog) != QDialog::Accepted)
        return;
    if (adding)
        items.push_back(dialog.Value());
    else
        items[static_cast<size_t>(row)] = dialog.Value();
    SetModified(true);
    FillList();
}

void CMainTableView::EditIndex(bool adding)
{
    // The name list is a temporary bound to a reference; it lives until this call ends, and so for
    // as long as the dialog runs.
    EditItem<CIndexDialog>(m_indexList, m_definition.indexes, adding, FieldNames(), m_definition.mariaDB);
}

void CMainTableView::EditForeignKey(bool adding)
{
    // The databases come from LoadTable and are not read again here; the table's own database goes
    // along as the one to offer first.
    EditItem<CForeignKeyDialog>(m_keyList, m_definition.foreignKeys, adding, FieldNames(),
                                m_databases, m_definition.database);
}

void CMainTableView::EditCheck(bool adding) { EditItem<CCheckDialog>(m_checkList, m_definition.checks, adding); }
