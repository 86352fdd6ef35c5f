/*
 * Keeps the constant table that tells the browsers how tables, views and routines differ, together
 * with the functions its rows point to. A row is found by its kind or by its show command, and its
 * function pointers are then called with a context of frame, tabs and session. The drop verbs and
 * the routine edit only put SQL text into a query tab. Create, and the edit of tables and views,
 * pass through OpenKindEditor to the row's makeEditor, where a result without a view means that no
 * tab opens.
 */
#include "browsers/BrowserKind.h"

#include "db/Catalogue.h"
#include "db/DBSession.h"
#include "db/RoutineDescription.h"
#include "db/SqlText.h"
#include "editors/RoutineDefinition.h"
#include "editors/ui/MainProcView.h"
#include "editors/ui/MainTableView.h"
#include "editors/ui/MainViewView.h"
#include "editors/ui/RoutineTypeDlg.h"
#include "sql/ImportDlg.h"
#include "ui/CommandIds.h"
#include "ui/IFrame.h"
#include "ui/ITabOpener.h"
#include "ui/Prompter.h"

#include <QApplication>

#include <cstdlib>

namespace {

// Heads the cells of ListColumns, which TableColumns hands on unchanged, so the order here must
// follow that read.
constexpr const char* kColumnHeaders[] = {"Field", "Type", "NULL", "Key", "Default", "Extra"};
// Fits the two cells of each line RecordLines makes.
constexpr const char* kRecordHeaders[] = {"Parameter", "Value"};

// The rows come straight from the catalogue; only a failed read fetches the session's error text,
// for the caller to show.
bool TableColumns(CCatalogue& catalogue, const std::string& name, std::vector<CResultRow>& rows,
                  std::string& error)
{
    if (catalogue.ListColumns(name, rows))
        return true;
    error = catalogue.Session().GetErrorText();
    return false;
}

// The object's INFORMATION_SCHEMA row as name and value lines; no line unless
// exactly one row is found.
bool RecordLines(CCatalogue& catalogue, const char* view, const char* schemaColumn,
                 const char* nameColumn, const std::string& name, std::vector<CResultRow>& rows,
                 std::string& error)
{
    CQueryResult result;
    if (!catalogue.ReadInformationRow(view, schemaColumn, nameColumn, name, error, result))
        return false;
    // Still a success, so the detail list stays empty and no error is shown. Two rows are possible
    // for routines, as a procedure and a function may share a name.
    if (result.rows.size() != 1)
        return true;
    const CResultRow& cells = result.rows.front();
    // Turns the row on its side: a column IS_UPDATABLE holding YES becomes the line IS_UPDATABLE,
    // YES. The second bound keeps the index inside a row with fewer cells than columns.
    for (size_t i = 0; i < result.columns.size() && i < cells.size(); ++i)
        rows.push_back({{result.columns[i].name}, cells[i]});
    return true;
}

void Browse(const CBrowserKind&, CBrowserContext& context, const std::string& name)
{
    context.tabs.OpenBrowse(name);
}

// Nothing is dropped here: the statement is opened as text in a query tab. The name is quoted
// because it may hold characters that would not parse bare.
void DropTable(const CBrowserKind&, CBrowserContext& context, const std::string& name)
{
    context.tabs.OpenQuery("DROP TABLE " + QuoteIdentifier(name) + ";");
}

// Needs its own statement, since DROP TABLE does not remove a view.
void DropView(const CBrowserKind&, CBrowserContext& context, const std::string& name)
{
    context.tabs.OpenQuery("DROP VIEW " + QuoteIdentifier(name) + ";");
}

// The table is loaded before any tab exists, so after a failed load the editor is destroyed on
// return and no empty tab is left. An empty name takes the same path, and its tab is captioned
// "Table".
CEditorTab TableEditor(CBrowserContext& context, const std::string& name)
{
    auto editor = std::make_unique<CMainTableView>(context.frame, context.tabs, context.session, name);
    // A table dropped since it was listed opens nothing.
    if (!editor->LoadTable())
        return {};
    return {std::move(editor), name.empty() ? "Table" : name, IDI_TAB_TABLE_EDITOR};
}

// Unlike TableEditor it has no load to check, so it returns a view for any name.
CEditorTab ViewEditor(CBrowserContext& context, const std::string& name)
{
    return {std::make_unique<CMainViewView>(context.frame, context.tabs, context.session, name),
            name.empty() ? "View" : name, IDI_TAB_VIEW_EDITOR};
}

CEditorTab RoutineEditor(CBrowserContext& context, const std::string& name)
{
    // Stored routines are changed through their re-create script; the editor designs new ones.
    if (!name.empty())
        return {};
    // Asked before the editor is built, because the constructor takes the kind; an empty answer
    // opens nothing.
    const std::string type = AskRoutineKind(QApplication::activeWindow());
    if (type.empty())
        return {};
    return {std::make_unique<CMainProcView>(context.frame, context.tabs, context.session, type), "Routine",
            IDI_TAB_ROUTINE_EDITOR};
}

void ImportInto(const CBrowserKind&, CBrowserContext& context, const std::string& name)
{
    // Works on a copy of the connect parameters. The database is then set to the session's current
    // one, which may have changed since the login, so that the import goes where the browser's
    // names come from.
    CConnectParams login = context.session.GetConnectParams();
    login.database = context.session.GetDatabase();
    CImportDlg dialog(login, name, context.frame.GetFrameWindow());
    Prompter().RunDialog(dialog);
}

// Has three outcomes: a script in a query tab, an error in the status bar, or nothing at all when
// the read returns false without a text. The server flavour is passed along because the script
// depends on it.
void EditRoutine(const CBrowserKind&, CBrowserContext& context, const std::string& name)
{
    SRoutineDescription description;
    std::string error;
    if (ReadRoutineDescription(context.session, name, description, error))
        context.tabs.OpenQuery(BuildRoutineRecreateScript(name, description, context.session.IsMariaDB()));
    else if (!error.empty())
        context.frame.SetStatusText(error);
}

// The type is read first because the statement must say PROCEDURE or FUNCTION. For a procedure
// calc the text is DROP PROCEDURE, a tab, a space and the quoted name; the extra white space does
// not matter to the parser.
void DropRoutine(const CBrowserKind&, CBrowserContext& context, const std::string& name)
{
    std::string type;
    std::string error;
    if (ReadRoutineType(context.session, name, type, error))
        // The type as a row text: the type followed by a tab.
        context.tabs.OpenQuery("DROP " + RowText({{type}}) + " " + QuoteIdentifier(name) + ";");
    else if (!error.empty())
        context.frame.SetStatusText(error);
}

// The order of the rows is the order BrowserKinds gives out. A new EObjectKind value needs a row
// here, or BrowserKindOf aborts on it. A null verb marks a command the kind does not have, so
// callers must test the pointer first.
const CBrowserKind kKinds[] = {
    {
        .kind = EObjectKind::Table,
        .showCommand = ID_DB_SHOW_TABLES,
        .caption = "Tables",
        .noun = "tables",
        .tabIcon = IDI_TAB_TABLES,
        .rowIcon = IDI_ROW_TABLE,
        .names = [](CNamesHost host) -> std::unique_ptr<INamesSource> {
            // Tables alone supply two ways to read their names, ListTables and ListTableNames,
            // along with the statement's text.
            return std::make_unique<CQuickNames>(
                std::move(host),
                [](CCatalogue& catalogue, std::vector<std::string>& names) { return catalogue.ListTables(names); },
                [](CCatalogue& catalogue, std::vector<std::string>& names) {
                    return catalogue.ListTableNames(names);
                },
                [](CCatalogue& catalogue) { return catalogue.TablesStatement(); });
        },
        .detailHeaders = kColumnHeaders,
        .details = TableColumns,
        .makeEditor = TableEditor,
        .browse = Browse,
        .create = CreateInEditor,
        .edit = EditInEditor,
        .drop = DropTable,
        .import = ImportInto,
    },
    {
        .kind = EObjectKind::View,
        .showCommand = ID_DB_SHOW_VIEWS,
        .caption = "Views",
        .noun = "views",
        .tabIcon = IDI_TAB_VIEWS,
        .rowIcon = IDI_ROW_VIEW,
        .names = [](CNamesHost host) -> std::unique_ptr<INamesSource> {
            // One plain read of the names is enough for views, and likewise for routines below.
            return std::make_unique<CListedNames>(std::move(host), [](CCatalogue& catalogue,
                                                                      std::vector<std::string>& names) {
                return catalogue.ListViews(names);
            });
        },
        .detailHeaders = kRecordHeaders,
        .details = [](CCatalogue& catalogue, const std::string& name, std::vector<CResultRow>& rows,
                      std::string& error) {
            return RecordLines(catalogue, "VIEWS", "TABLE_SCHEMA", "TABLE_NAME", name, rows, error);
        },
        .makeEditor = ViewEditor,
        .browse = Browse,
        .create = CreateInEditor,
        .edit = EditInEditor,
        .drop = DropView,
        .import = nullptr,
    },
    {
        .kind = EObjectKind::Routine,
        .showCommand = ID_DB_SHOW_ROUTINES,
        .caption = "Routines",
        .noun = "routines",
        .tabIcon = IDI_TAB_ROUTINES,
        .rowIcon = IDI_ROW_ROUTINE,
        .names = [](CNamesHost host) -> std::unique_ptr<INamesSource> {
            return std::make_unique<CListedNames>(std::move(host), [](CCatalogue& catalogue,
                                                                      std::vector<std::string>& names) {
                return catalogue.ListRoutines(names);
            });
        },
        .detailHeaders = kRecordHeaders,
        .details = [](CCatalogue& catalogue, const std::string& name, std::vector<CResultRow>& rows,
                      std::string& error) {
            // ROUTINES names its key columns differently from VIEWS, which is why RecordLines
            // takes them as arguments.
            return RecordLines(catalogue, "ROUTINES", "ROUTINE_SCHEMA", "ROUTINE_NAME", name, rows, error);
        },
        .makeEditor = RoutineEditor,
        // A routine has no rows to browse.
        .browse = nullptr,
        .create = CreateInEditor,
        .edit = EditRoutine,
        .drop = DropRoutine,
        .import = nullptr,
    },
};

} // namespace

// The span looks into a static array, so it and pointers to its rows stay valid while the program
// runs.
std::span<const CBrowserKind> BrowserKinds() { return kKinds; }

void OpenKindEditor(const CBrowserKind& kind, CBrowserContext& context, const std::string& name)
{
    if (!kind.makeEditor)
        return;
    CEditorTab tab = kind.makeEditor(context, name);
    // Ownership of the view moves to the tab opener; the caption and icon are still read from the
    // local tab.
    if (tab.view)
        context.tabs.OpenView(std::move(tab.view), tab.caption, tab.icon);
}

// The empty name is what asks makeEditor for a new object.
void CreateInEditor(const CBrowserKind& kind, CBrowserContext& context) { OpenKindEditor(kind, context, {}); }

// Does not suit routines, whose makeEditor opens nothing for a name; their row uses EditRoutine.
void EditInEditor(const CBrowserKind& kind, CBrowserContext& context, const std::string& name)
{
    OpenKindEditor(kind, context, name);
}

const CBrowserKind& BrowserKindOf(EObjectKind kind)
{
    for (const CBrowserKind& entry : kKinds)
        if (entry.kind == kind)
            return entry;
    // Every kind has its row above.
    std::abort();
}

// Null tells the caller that the command shows no browser, so any command may be passed, whereas
// BrowserKindOf must find its row.
const CBrowserKind* BrowserKindShownBy(uint16_t command)
{
    for (const CBrowserKind& entry : kKinds)
        if (entry.showCommand == command)
            return &entry;
    return nullptr;
}
