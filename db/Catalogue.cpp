/*
 * Builds and runs the statements that read the current database's catalogue. The name lists all
 * pass through NamesStatement and ListNames, which differ only in view, columns and condition;
 * columns and single rows have statements of their own. Everything runs on the one session, so
 * each call replaces the result the session held before.
 */
#include "db/Catalogue.h"

#include "db/DBSession.h"
#include "db/ScriptRunner.h"
#include "db/SqlText.h"

namespace {

constexpr const char kBaseTables[] = "TABLE_TYPE='BASE TABLE'";

} // namespace

// EscapeString adds the quotes itself. The view, column and condition go in as they are, so they
// must be SQL text chosen by the program. For views in database shop this gives SELECT TABLE_NAME
// FROM INFORMATION_SCHEMA.VIEWS WHERE TABLE_SCHEMA='shop';
std::string CCatalogue::NamesStatement(const std::string& view, const std::string& column,
                                       const std::string& schemaColumn, const std::string& condition)
{
    std::string sql = "SELECT " + column + " FROM INFORMATION_SCHEMA." + view + " WHERE " +
                      schemaColumn + "=" + m_session.EscapeString(m_session.GetDatabase());
    if (!condition.empty())
        sql += " AND " + condition;
    return sql + ";";
}

bool CCatalogue::ListNames(const std::string& view, const std::string& column,
                           const std::string& schemaColumn, const std::string& condition,
                           std::vector<std::string>& names)
{
    if (!m_session.Query(NamesStatement(view, column, schemaColumn, condition)) || !m_session.StoreResult())
        return false;
    const uint32_t rowCount = m_session.GetRowCount();
    std::string name;
    // StoreResult has already fetched the first row, so each pass reads before it moves on.
    for (uint32_t i = 0; i < rowCount; ++i) {
        if (!m_session.GetCellText(0, name))
            break;
        names.push_back(name);
        m_session.NextRow();
    }
    return true;
}

bool CCatalogue::ListTables(std::vector<std::string>& names)
{
    return ListNames("TABLES", "TABLE_NAME", "TABLE_SCHEMA", kBaseTables, names);
}

bool CCatalogue::ListTableNames(std::vector<std::string>& names)
{
    return ListNames("TABLES", "TABLE_NAME", "TABLE_SCHEMA", "", names);
}

std::string CCatalogue::TablesStatement()
{
    return NamesStatement("TABLES", "TABLE_NAME", "TABLE_SCHEMA", kBaseTables);
}

bool CCatalogue::ListViews(std::vector<std::string>& names)
{
    return ListNames("VIEWS", "TABLE_NAME", "TABLE_SCHEMA", "", names);
}

bool CCatalogue::ListRoutines(std::vector<std::string>& names)
{
    return ListNames("ROUTINES", "ROUTINE_NAME", "ROUTINE_SCHEMA", "", names);
}

// The table name is an identifier here, not a string value, hence QuoteIdentifier instead of
// EscapeString. Rows are appended to what the caller passed in.
bool CCatalogue::ListColumns(const std::string& table, std::vector<CResultRow>& rows)
{
    if (!m_session.Query("SHOW COLUMNS FROM " + QuoteIdentifier(table) + ";") || !m_session.StoreResult())
        return false;
    const uint32_t rowCount = m_session.GetRowCount();
    for (uint32_t i = 0; i < rowCount; ++i) {
        rows.push_back(m_session.GetRow());
        m_session.NextRow();
    }
    return true;
}

bool CCatalogue::ReadInformationRow(const std::string& view, const std::string& schemaColumn,
                                    const std::string& nameColumn, const std::string& name,
                                    std::string& status, CQueryResult& result)
{
    const std::string sql = "SELECT * FROM INFORMATION_SCHEMA." + view + " WHERE " + schemaColumn + "=" +
                            m_session.EscapeString(m_session.GetDatabase()) + " AND " + nameColumn + "=" +
                            m_session.EscapeString(name) + ";";
    return CScriptRunner(m_session).ExecuteScript(sql, status, result);
}
