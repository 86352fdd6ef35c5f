#include "db/RoutineDescription.h"

#include "db/CatalogueRows.h"
#include "db/DBSession.h"
#include "db/SqlText.h"

namespace {

// mysql.proc missing (1146) or not readable (1142 table, 1044 database).
bool ProcTableUnavailable(unsigned error) { return error == 1146 || error == 1142 || error == 1044; }

// Runs the mysql.proc statement, or the INFORMATION_SCHEMA one when mysql.proc
// cannot be read; each with the cells its rows hold at least. A failure
// leaves its text in error.
bool QueryRoutineRows(CDBSession& session, const std::string& procSql, size_t procCells,
                      const std::string& schemaSql, size_t schemaCells, CatalogueRows& rows, bool& fromSchema,
                      std::string& error)
{
    fromSchema = false;
    if (ReadCatalogueRows(session, procSql, rows, procCells, error))
        return true;
    if (!ProcTableUnavailable(session.GetLastErrorNumber()))
        return false;
    fromSchema = true;
    error.clear();
    return ReadCatalogueRows(session, schemaSql, rows, schemaCells, error);
}

// Character sets whose texts are the same bytes for the server: the same one,
// or two names of UTF-8 (utf8mb3 is a subset of utf8mb4).
bool SameEncoding(const std::string& a, const std::string& b)
{
    auto utf8 = [](const std::string& name) {
        return EqualsNoCase(name, "utf8") || EqualsNoCase(name, "utf8mb3") || EqualsNoCase(name, "utf8mb4");
    };
    return a.empty() || EqualsNoCase(a, b) || (utf8(a) && utf8(b));
}

} // namespace

bool ReadRoutineDescription(CDBSession& session, const std::string& name, SRoutineDescription& description,
                            std::string& error)
{
    description = {};
    error.clear();
    const std::string database = session.EscapeString(session.GetDatabase());
    const std::string literal = session.EscapeString(name);
    const std::string procSql =
        // Quoted: BODY is a reserved word under sql_mode ORACLE.
        "SELECT `type`, `is_deterministic`, `param_list`, `returns`, `body`, `sql_data_access`,"
        " `security_type`, `comment`, `aggregate`, `sql_mode`, IFNULL(`character_set_client`, ''),"
        " @@SESSION.character_set_client FROM mysql.proc WHERE `db`=" + database +
        " AND `name`=" + literal + ";";
    const std::string schemaSql =
        "SELECT ROUTINE_TYPE, IS_DETERMINISTIC, IFNULL(DTD_IDENTIFIER, ''),"
        " IFNULL(CHARACTER_SET_NAME, ''), IFNULL(COLLATION_NAME, ''),"
        " ROUTINE_DEFINITION IS NULL, IFNULL(ROUTINE_DEFINITION, ''), SQL_DATA_ACCESS,"
        " SECURITY_TYPE, ROUTINE_COMMENT, SQL_MODE FROM INFORMATION_SCHEMA.ROUTINES"
        " WHERE ROUTINE_SCHEMA=" + database + " AND ROUTINE_NAME=" + literal + ";";
    SRoutineDescription read;
    CatalogueRows rows;
    bool fromSchema = false;
    if (!QueryRoutineRows(session, procSql, 12, schemaSql, 11, rows, fromSchema, error) || rows.size() != 1)
        return false;
    if (!fromSchema) {
        const auto& cells = rows[0];
        read.fromProc = true;
        read.proc = {cells[0], cells[1], cells[2], cells[3], cells[4],  cells[5],
                     cells[6], cells[7], cells[8], cells[9], cells[10], cells[11]};
        if (SameEncoding(read.proc.characterSetClient, read.proc.sessionCharacterSetClient)) {
            description = std::move(read);
            return true;
        }
        // The stored bytes are in the character set of the connection that created
        // the routine; the catalogue hands the texts over in the session's.
        if (!ReadCatalogueRows(session, schemaSql, rows, 11, error) || rows.size() != 1)
            return false;
    }
    const auto& cells = rows[0];
    if (cells[5] == "1")
        return false;
    read.fromSchema = true;
    read.schema = {cells[0], cells[1], cells[2], cells[3], cells[4], cells[6], cells[7], cells[8], cells[9], cells[10]};
    if (!ReadCatalogueRows(session,
                           "SELECT IFNULL(PARAMETER_MODE, ''), PARAMETER_NAME, DTD_IDENTIFIER,"
                           " IFNULL(CHARACTER_SET_NAME, ''), IFNULL(COLLATION_NAME, '')"
                           " FROM INFORMATION_SCHEMA.PARAMETERS WHERE SPECIFIC_SCHEMA=" + database +
                               " AND SPECIFIC_NAME=" + literal +
                               " AND ROUTINE_TYPE=" + session.EscapeString(read.schema.type) +
                               " AND ORDINAL_POSITION>0 ORDER BY ORDINAL_POSITION;",
                           rows, 5, error))
        return false;
    for (const auto& parameter : rows)
        read.parameters.push_back({parameter[0], parameter[1], parameter[2], parameter[3], parameter[4]});
    if (!read.fromProc && EqualsNoCase(read.schema.type, "FUNCTION")) {
        // INFORMATION_SCHEMA does not tell an aggregate function; SHOW CREATE does,
        // to the same users who may read the definition.
        if (!QueryCatalogueRows(session, "SHOW CREATE FUNCTION " + QuoteIdentifier(session.GetDatabase()) + "." +
                                             QuoteIdentifier(name) + ";",
                                rows)) {
            error = session.GetErrorText();
            return false;
        }
        if (rows.size() == 1 && rows[0].size() > 2)
            read.showCreate = rows[0][2];
    }
    description = std::move(read);
    return true;
}

bool ReadRoutineType(CDBSession& session, const std::string& name, std::string& type, std::string& error)
{
    type.clear();
    error.clear();
    const std::string database = session.EscapeString(session.GetDatabase());
    const std::string literal = session.EscapeString(name);
    CatalogueRows rows;
    bool fromSchema = false;
    if (!QueryRoutineRows(session, "SELECT type FROM mysql.proc WHERE db=" + database + " AND name=" + literal + ";", 1,
                          "SELECT ROUTINE_TYPE FROM INFORMATION_SCHEMA.ROUTINES WHERE ROUTINE_SCHEMA=" + database +
                              " AND ROUTINE_NAME=" + literal + ";",
                          1, rows, fromSchema, error))
        return false;
    if (rows.size() != 1)
        return false;
    type = rows[0][0];
    return true;
}
