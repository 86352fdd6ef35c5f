/*
 * Ties each kind of object to its behaviour through one static table, kKinds, whose rows hold
 * captions, icons and function pointers for reading names, reading details and running the element
 * commands. Callers find a row by kind or by menu command and then call through its pointers,
 * testing the optional ones for null first. The reads go to the catalogue and hand failures back
 * as text, while the commands open tabs through the context. Dropping, and editing a routine, only
 * compose SQL and pass it to OpenQuery.
 */
#include "browsers/BrowserKind.h"

#include "db/Catalogue.h"
#include "db/DBSession.h"
#include "db/SqlText.h"
#include "editors/RoutineDefinition.h"
#include "ui/CommandIds.h"
#include "ui/IFrame.h"
#include "ui/ITabOpener.h"

#include <cstdlib>

namespace {

// TableColumns passes the rows of ListColumns on unchanged, so these captions have to stay in the
// order of that read's cells.
constexpr const char* kColumnHeaders[] = {"Field", "Type", "NULL", "Key", "Default", "Extra"};
constexpr const char* kRecordHeaders[] = {"Parameter", "Value"};

bool TableColumns(CCatalogue& catalogue, const std::string& name, std::vector<CResultRow>& rows,
                  std::string& error)
{
    if (catalogue.ListColumns(name, rows))
        return true;
    // ListColumns returns only a bool, so the reason is fetched from the session straight after
    // the failure, before another statement can replace it.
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
    // Zero or several rows count as a successful read: the detail list stays empty and no error
    // reaches the status bar.
    if (result.rows.size() != 1)
        return true;
    const CResultRow& cells = result.rows.front();
    // Turns the single wide row on its side, one line per column. The shorter of the two lists
    // sets the end, so 3 column names with 2 cells give 2 lines.
    for (size_t i = 0; i < result.columns.size() && i < cells.size(); ++i)
        rows.push_back({{result.columns[i].name}, cells[i]});
    return true;
}

void Browse(CBrowserContext& context, const std::string& name) { context.tabs.OpenBrowse(name); }

void DropTable(CBrowserContext& context, const std::string& name)
{
    context.tabs.OpenQuery("DROP TABLE " + QuoteIdentifier(name) + ";");
}

void DropView(CBrowserContext& context, const std::string& name)
{
    context.tabs.OpenQuery("DROP VIEW " + QuoteIdentifier(name) + ";");
}

void EditRoutine(CBrowserContext& context, const std::string& name)
{
    std::string error;
    // There are three outcomes: a script opens a query tab, an error text goes to the status bar,
    // and no script with an empty error does nothing.
    if (std::optional<std::string> script = BuildRoutineRecreateScript(context.session, name, error))
        context.tabs.OpenQuery(*script);
    else if (!error.empty())
        context.frame.SetStatusText(error);
}

void DropRoutine(CBrowserContext& context, const std::string& name)
{
    std::string type;
    std::string error;
    // The name alone does not tell which DROP applies, so the type is looked up first. For
    // PROCEDURE the text is "DROP PROCEDURE", a tab, a space and the quoted name; SQL takes the
    // tab as white space.
    if (LookUpRoutineType(context.session, name, type, error))
        // The type as a row text: the type followed by a tab.
        context.tabs.OpenQuery("DROP " + RowText({{type}}) + " " + QuoteIdentifier(name) + ";");
    else if (!error.empty())
        context.frame.SetStatusText(error);
}

// The rows are filled by position, so a field added to CBrowserKind needs its value at the same
// place in each row. The quick read and its statement are set or null together: the browser tests
// only listNamesQuickly before it relies on namesStatement.
const CBrowserKind kKinds[] = {
    {
        EObjectKind::Table, ID_DB_SHOW_TABLES, "Tables", "tables", IDI_TAB_TABLES, IDI_ROW_TABLE,
        [](CCatalogue& catalogue, std::vector<std::string>& names) { return catalogue.ListTables(names); },
        [](CCatalogue& catalogue, std::vector<std::string>& names) { return catalogue.ListTableNames(names); },
        [](CCatalogue& catalogue) { return catalogue.TablesStatement(); },
        kColumnHeaders, TableColumns,
        Browse,
        [](CBrowserContext& context) { context.tabs.OpenEditor(EObjectKind::Table, {}); },
        [](CBrowserContext& context, const std::string& name) {
            context.tabs.OpenEditor(EObjectKind::Table, name);
        },
        DropTable,
    },
    {
        EObjectKind::View, ID_DB_SHOW_VIEWS, "Views", "views", IDI_TAB_VIEWS, IDI_ROW_VIEW,
        [](CCatalogue& catalogue, std::vector<std::string>& names) { return catalogue.ListViews(names); },
        nullptr, nullptr,
        kRecordHeaders,
        [](CCatalogue& catalogue, const std::string& name, std::vector<CResultRow>& rows, std::string& error) {
            return RecordLines(catalogue, "VIEWS", "TABLE_SCHEMA", "TABLE_NAME", name, rows, error);
        },
        Browse,
        [](CBrowserContext& context) { context.tabs.OpenEditor(EObjectKind::View, {}); },
        [](CBrowserContext& context, const std::string& name) {
            context.tabs.OpenEditor(EObjectKind::View, name);
        },
        DropView,
    },
    {
        EObjectKind::Routine, ID_DB_SHOW_ROUTINES, "Routines", "routines", IDI_TAB_ROUTINES, IDI_ROW_ROUTINE,
        [](CCatalogue& catalogue, std::vector<std::string>& names) { return catalogue.ListRoutines(names); },
        nullptr, nullptr,
        kRecordHeaders,
        [](CCatalogue& catalogue, const std::string& name, std::vector<CResultRow>& rows, std::string& error) {
            return RecordLines(catalogue, "ROUTINES", "ROUTINE_SCHEMA", "ROUTINE_NAME", name, rows, error);
        },
        // A routine has no rows to browse.
        nullptr,
        [](CBrowserContext& context) { context.tabs.OpenEditor(EObjectKind::Routine, {}); },
        EditRoutine,
        DropRoutine,
    },
};

} // namespace

std::span<const CBrowserKind> BrowserKinds() { return kKinds; }

const CBrowserKind& BrowserKindOf(EObjectKind kind)
{
    // The reference points into the static table, so callers may keep it for the life of the
    // program.
    for (const CBrowserKind& entry : kKinds)
        if (entry.kind == kind)
            return entry;
    // Every kind has its row above.
    std::abort();
}

const CBrowserKind* BrowserKindShownBy(uint16_t command)
{
    for (const CBrowserKind& entry : kKinds)
        if (entry.showCommand == command)
            return &entry;
    // An unknown command is an ordinary answer here, unlike an unknown kind above, which aborts.
    return nullptr;
}
