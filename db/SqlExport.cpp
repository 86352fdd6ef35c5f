/*
 * Writes chosen tables and views of one database to a file as an SQL script. Run creates the file
 * and calls Export, which connects, fixes the session's settings, opens one read-only snapshot and
 * reads everything through that session, tables before views. Text gathers in the stream's buffer,
 * which is flushed after each table. A step that fails returns false, and when it leaves error
 * empty Run uses the session's error text instead.
 */
#include "db/SqlExport.h"

#include "db/SqlScript.h"
#include "db/SqlText.h"

#include <algorithm>
#include <map>

namespace {

// Every row of a small result; false on the server's error.
bool ReadRows(CDBSession& session, const std::string& statement, std::vector<CResultRow>& rows)
{
    if (!session.Query(statement) || !session.UseResult())
        return false;
    CResultRow row;
    while (session.ReadRow(&row))
        rows.push_back(row);
    // ReadRow stops the loop both at the end of the rows and on an error; the error text tells the
    // two apart.
    return session.GetErrorText().empty() && session.EndResult();
}

// Backslashes are escaped as kModes says, so the session that gets the text must read literals the
// same way. Export calls PrepareReading, which sets SQL_MODE, before it sends a query built with
// this.
std::string Literal(std::string_view text) { return SqlStringLiteral(text, CSqlScript::kModes.noBackslashEscapes); }

} // namespace

bool CSqlExport::PrepareReading(CDBSession& session)
{
    // The server converts TIMESTAMP values to the session's time zone when they are read, so a
    // fixed offset makes the exported text independent of the server's own zone. With utf8mb4,
    // characters of four bytes arrive whole.
    return session.Query("SET NAMES utf8mb4, SESSION TIME_ZONE = '+00:00', SESSION SQL_MODE = ''") &&
           session.UseResult();
}

bool CSqlExport::InsertableColumns(CDBSession& session, const std::string& database, const std::string& table,
                                   std::vector<std::string>& names)
{
    std::vector<CResultRow> rows;
    // Generated columns are left out because the server computes them and refuses explicit values
    // for them in an INSERT. Names are appended, so the caller passes an empty list.
    if (!ReadRows(session,
                  "SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = " + Literal(database) +
                      " AND TABLE_NAME = " + Literal(table) + " AND IS_GENERATED = 'NEVER' ORDER BY ORDINAL_POSITION",
                  rows))
        return false;
    for (const CResultRow& row : rows)
        names.push_back(row[0].bytes);
    return true;
}

bool CSqlExport::ShowCreate(CDBSession& session, const char* kind, const std::string& name, std::string& statement)
{
    std::vector<CResultRow> rows;
    if (!ReadRows(session, std::string("SHOW CREATE ") + kind + " " + name, rows))
        return false;
    // The second cell of the answer holds the statement, the first the object's name. The name
    // goes into the query as given, so callers quote it first.
    if (rows.empty() || rows[0].size() < 2)
        return false;
    statement = rows[0][1].bytes;
    return true;
}

// Gives indices into names, ordered so that a view comes after the views it uses. Passes repeat
// over the list, placing a view once all it needs is placed. If view 0 uses 1 and 1 uses 2, the
// first pass places 2, the second 1 and the third 0, giving 2, 1, 0.
std::vector<size_t> ViewOrder(const std::vector<std::string>& names, const std::vector<std::string>& definitions)
{
    const size_t count = names.size();
    // needs[i]: the views view i names, other than itself.
    std::vector<std::vector<size_t>> needs(count);
    // The search is textual: a column or alias quoted like another view's name counts as a need
    // too.
    for (size_t i = 0; i < count; ++i)
        for (size_t j = 0; j < count; ++j)
            if (i != j && definitions[i].find(QuoteIdentifier(names[j])) != std::string::npos)
                needs[i].push_back(j);
    std::vector<size_t> order;
    std::vector<bool> placed(count, false);
    while (order.size() < count) {
        bool progress = false;
        for (size_t i = 0; i < count; ++i) {
            if (placed[i] ||
                std::any_of(needs[i].begin(), needs[i].end(), [&](size_t j) { return !placed[j]; }))
                continue;
            placed[i] = true;
            order.push_back(i);
            progress = true;
        }
        // A pass that places nothing would repeat forever, since the next one would find the same
        // state.
        if (!progress) {
            // A cycle: the rest as given.
            for (size_t i = 0; i < count; ++i)
                if (!placed[i])
                    order.push_back(i);
            break;
        }
    }
    return order;
}

bool CSqlExport::ExportRows(const std::string& table, CExportStream& stream, std::string& error)
{
    CDBSession& session = m_link.Session();
    std::vector<std::string> names;
    // The schema comes from the session, so Export calls SetDatabase before it gets here.
    if (!InsertableColumns(session, session.GetDatabase(), table, names))
        return false;
    std::string select = "SELECT ";
    for (size_t i = 0; i < names.size(); ++i)
        select += (i ? ", " : "") + QuoteIdentifier(names[i]);
    select += " FROM " + QuoteIdentifier(table);
    std::vector<CResultColumn> columns;
    if (!session.Query(select) || !session.UseResult() || !session.FetchColumns(columns))
        return false;
    // The select list was built from names in order, so result cell i belongs to names[i] and the
    // mapping is the identity.
    std::vector<size_t> cells(columns.size());
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i] = i;
    CInsertWriter inserts(table, names, columns, std::move(cells));
    // Rows go to the buffer as they are read instead of being collected first, so a large table
    // need not fit in memory as a row list.
    if (!stream.StreamRows(m_link, [&](const CResultRow& row, std::string& out) { inserts.Add(row, out); }, error))
        return false;
    inserts.End(stream.Buffer());
    stream.Buffer() += '\n';
    return session.EndResult();
}

bool CSqlExport::Export(const CSqlExportRequest& request, CExportStream& stream, std::string& error)
{
    CDBSession& session = m_link.Session();
    const std::string& database = request.login.database;
    // The order matters: the isolation level applies to transactions started after it, and WITH
    // CONSISTENT SNAPSHOT takes effect under REPEATABLE READ. Rows of transactional tables are
    // then read as of one moment, even while others write. The first failure skips the remaining
    // steps.
    if (!m_link.Connect(request.login) || !PrepareReading(session) ||
        !session.Query("SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ") || !session.UseResult() ||
        !session.Query("START TRANSACTION WITH CONSISTENT SNAPSHOT, READ ONLY") || !session.UseResult())
        return false;
    session.SetDatabase(database);
    std::vector<CResultRow> kinds;
    if (!ReadRows(session,
                  "SELECT TABLE_NAME, TABLE_TYPE FROM information_schema.TABLES WHERE TABLE_SCHEMA = " +
                      Literal(database),
                  kinds))
        return false;
    std::map<std::string, std::string> kindOf;
    for (const CResultRow& row : kinds)
        kindOf[row[0].bytes] = row[1].bytes;
    std::vector<std::string> tables, views;
    // All requested names are sorted into tables and views before the head is appended, so an
    // unknown name fails before any script text is made. The requested order is kept within each
    // group.
    for (const std::string& name : request.objects) {
        const auto kind = kindOf.find(name);
        if (kind == kindOf.end()) {
            error = "there is no table or view " + QuoteIdentifier(name) + " in " + QuoteIdentifier(database);
            return false;
        }
        if (kind->second == "BASE TABLE") {
            tables.push_back(name);
        } else if (kind->second == "VIEW") {
            views.push_back(name);
        } else {
            error = QuoteIdentifier(name) + " is neither a table nor a view";
            return false;
        }
    }

    std::string& buffer = stream.Buffer();
    CSqlScript::AppendHead(buffer, "Tables and views of " + QuoteIdentifier(database));
    for (const std::string& table : tables) {
        std::string create;
        if (request.definitions) {
            if (!ShowCreate(session, "TABLE", QuoteIdentifier(table), create))
                return false;
            CSqlScript::AppendStatement(buffer, create);
        }
        if (request.data && !ExportRows(table, stream, error))
            return false;
        if (!stream.Flush(error))
            return false;
    }
    // Views hold no rows of their own, so they matter only when definitions are wanted. All
    // definitions are read before the first is appended, because ViewOrder compares each with
    // every name.
    if (request.definitions && !views.empty()) {
        std::vector<std::string> definitions(views.size());
        for (size_t i = 0; i < views.size(); ++i)
            if (!ShowCreate(session, "VIEW", QuoteIdentifier(views[i]), definitions[i]))
                return false;
        for (const size_t i : ViewOrder(views, definitions))
            CSqlScript::AppendStatement(buffer, definitions[i]);
    }
    CSqlScript::AppendTail(buffer);
    // A cancel that comes after the last read still makes the export count as not written.
    return !m_link.Cancelled();
}

CExportOutcome CSqlExport::Run(const CSqlExportRequest& request, const std::function<void(uint64_t)>& progress)
{
    std::string error;
    CExportStream stream(progress);
    // Export is skipped when the file cannot be created, so no connection is made then.
    bool written = stream.Create(request.path, error) && Export(request, stream, error);
    if (!written && error.empty())
        error = m_link.Session().GetErrorText();
    m_link.End(!written);
    // Export returns false for a cancel as well as for an error, so Finish is given the cancel
    // state separately.
    return CResultExport::Finish(request.path, written, m_link.Cancelled(), stream, error);
}
