#include "editors/RoutineDefinition.h"

#include "db/DBSession.h"
#include "db/SqlText.h"
#include "editors/CatalogueRows.h"
#include "editors/TypeNames.h"

#include <algorithm>

namespace {

const char* const kBodyPlaceholder = "-- write your routine body here\r\n";

// mysql.proc missing (1146) or not readable (1142 table, 1044 database).
bool ProcTableUnavailable(unsigned error)
{
    return error == 1146 || error == 1142 || error == 1044;
}

// Runs the mysql.proc statement, or the INFORMATION_SCHEMA one when mysql.proc
// cannot be read. A failure leaves its text in error.
bool QueryRoutineRows(CDBSession& session, const std::string& procSql,
                      const std::string& schemaSql, CatalogueRows& rows, bool& fromSchema,
                      std::string& error)
{
    fromSchema = false;
    if (QueryCatalogueRows(session, procSql, rows))
        return true;
    if (!ProcTableUnavailable(session.GetLastErrorNumber())) {
        error = session.GetErrorText();
        return false;
    }
    fromSchema = true;
    if (QueryCatalogueRows(session, schemaSql, rows))
        return true;
    error = session.GetErrorText();
    return false;
}

// A type as the schema tables list it, with its character set and collation.
std::string SchemaTypeText(const std::string& type, const std::string& charset,
                           const std::string& collation)
{
    std::string text = type;
    if (!charset.empty())
        text += " CHARSET " + charset;
    if (!collation.empty())
        text += " COLLATE " + collation;
    return text;
}

bool LoadParamsFromSchema(CDBSession& session, const std::string& name, StoredRoutine& routine,
                          std::string& error)
{
    const std::string sql =
        "SELECT IFNULL(PARAMETER_MODE, ''), PARAMETER_NAME, DTD_IDENTIFIER,"
        " IFNULL(CHARACTER_SET_NAME, ''), IFNULL(COLLATION_NAME, '')"
        " FROM INFORMATION_SCHEMA.PARAMETERS WHERE SPECIFIC_SCHEMA=" +
        session.EscapeString(session.GetDatabase()) +
        " AND SPECIFIC_NAME=" + session.EscapeString(name) +
        " AND ROUTINE_TYPE=" + session.EscapeString(routine.kind) +
        " AND ORDINAL_POSITION>0 ORDER BY ORDINAL_POSITION;";
    CatalogueRows rows;
    if (!QueryCatalogueRows(session, sql, rows)) {
        error = session.GetErrorText();
        return false;
    }
    const bool isFunction = EqualsNoCase(routine.kind, "FUNCTION");
    routine.paramList.clear();
    for (const auto& cells : rows) {
        if (cells.size() < 5)
            continue;
        if (!routine.paramList.empty())
            routine.paramList += ", ";
        if (!isFunction)
            routine.paramList += cells[0] + " ";
        routine.paramList += QuoteIdentifier(cells[1]) + " " + SchemaTypeText(cells[2], cells[3], cells[4]);
    }
    return true;
}

} // namespace

BuildOutcome BuildRoutineScript(const RoutineDefinition& routine)
{
    BuildOutcome outcome;
    const bool isFunction = EqualsNoCase(routine.kind, "FUNCTION");
    if (routine.name.empty()) {
        outcome.message = "Function name is required";
        return outcome;
    }
    if (routine.returnType.empty() && isFunction) {
        outcome.message = "Function type is required";
        return outcome;
    }
    const std::string returnType = AppendLength(routine.returnType, routine.returnLength);

    std::string script = "CREATE " + routine.kind + " " + routine.name + "\r\n\r\n(";
    for (size_t i = 0; i < routine.params.size(); ++i) {
        const ParamInfo& param = routine.params[i];
        script += i == 0 ? " " : "  ";
        script += param.mode + "  " + param.name + "  " + param.type;
        if (i + 1 < routine.params.size())
            script += ",\r\n";
    }
    script += ")\r\n";
    if (!returnType.empty())
        script += "  RETURNS " + returnType + "\r\n";
    script += routine.deterministic ? "  DETERMINISTIC\r\n" : "  NOT DETERMINISTIC\r\n";
    if (isFunction)
        script += std::string("  RETURN\r\n") + kBodyPlaceholder + ";";
    else if (EqualsNoCase(routine.kind, "PROCEDURE"))
        script += std::string("  BEGIN\r\n") + kBodyPlaceholder + "END;";
    outcome.script = std::move(script);
    return outcome;
}

bool LoadStoredRoutine(CDBSession& session, const std::string& name, StoredRoutine& routine,
                       std::string& error)
{
    routine = {};
    error.clear();
    const std::string database = session.EscapeString(session.GetDatabase());
    const std::string literal = session.EscapeString(name);
    const std::string procSql =
        "SELECT type, is_deterministic, param_list, returns, body, sql_data_access,"
        " security_type, comment FROM mysql.proc WHERE db=" + database +
        " AND name=" + literal + ";";
    const std::string schemaSql =
        "SELECT ROUTINE_TYPE, IS_DETERMINISTIC, IFNULL(DTD_IDENTIFIER, ''),"
        " IFNULL(CHARACTER_SET_NAME, ''), IFNULL(COLLATION_NAME, ''),"
        " ROUTINE_DEFINITION IS NULL, IFNULL(ROUTINE_DEFINITION, ''), SQL_DATA_ACCESS,"
        " SECURITY_TYPE, ROUTINE_COMMENT FROM INFORMATION_SCHEMA.ROUTINES WHERE ROUTINE_SCHEMA=" +
        database + " AND ROUTINE_NAME=" + literal + ";";
    CatalogueRows rows;
    bool fromSchema = false;
    if (!QueryRoutineRows(session, procSql, schemaSql, rows, fromSchema, error) || rows.size() != 1)
        return false;
    const auto& cells = rows[0];
    std::string comment;
    if (!fromSchema) {
        if (cells.size() < 8)
            return false;
        routine.kind = cells[0];
        routine.deterministic = EqualsNoCase(cells[1], "YES");
        routine.paramList = cells[2];
        routine.returns = cells[3];
        routine.body = cells[4];
        routine.dataAccess = cells[5];
        std::replace(routine.dataAccess.begin(), routine.dataAccess.end(), '_', ' ');
        routine.securityInvoker = EqualsNoCase(cells[6], "INVOKER");
        comment = cells[7];
    } else {
        // The definition is hidden from users who neither own the routine nor may read mysql.proc.
        if (cells.size() < 10 || cells[5] == "1")
            return false;
        routine.kind = cells[0];
        routine.deterministic = EqualsNoCase(cells[1], "YES");
        if (!cells[2].empty())
            routine.returns = SchemaTypeText(cells[2], cells[3], cells[4]);
        routine.body = cells[6];
        routine.dataAccess = cells[7];
        routine.securityInvoker = EqualsNoCase(cells[8], "INVOKER");
        comment = cells[9];
        if (!LoadParamsFromSchema(session, name, routine, error))
            return false;
    }
    if (!comment.empty())
        routine.commentLiteral = session.EscapeString(comment);
    return true;
}

bool LookUpRoutineType(CDBSession& session, const std::string& name, std::string& type,
                       std::string& error)
{
    type.clear();
    error.clear();
    const std::string database = session.EscapeString(session.GetDatabase());
    const std::string literal = session.EscapeString(name);
    CatalogueRows rows;
    bool fromSchema = false;
    if (!QueryRoutineRows(session,
                          "SELECT type FROM mysql.proc WHERE db=" + database + " AND name=" +
                              literal + ";",
                          "SELECT ROUTINE_TYPE FROM INFORMATION_SCHEMA.ROUTINES WHERE ROUTINE_SCHEMA=" +
                              database + " AND ROUTINE_NAME=" + literal + ";",
                          rows, fromSchema, error))
        return false;
    if (rows.size() != 1 || rows[0].empty())
        return false;
    type = rows[0][0];
    return true;
}

std::string FormatRoutineRecreateScript(const std::string& name, const StoredRoutine& routine,
                                        bool createOrReplace)
{
    const std::string quoted = QuoteIdentifier(name);
    std::string script;
    if (createOrReplace)
        script += "CREATE OR REPLACE " + routine.kind + " " + quoted + "\r\n";
    else
        script += "DROP " + routine.kind + " " + quoted + ";\r\n\r\nCREATE " + routine.kind + " " +
                  quoted + "\r\n";
    script += "(" + routine.paramList + ")\r\n";
    if (!routine.returns.empty())
        script += "\tRETURNS " + routine.returns + "\r\n";
    script += routine.deterministic ? "\tDETERMINISTIC\r\n" : "\tNOT DETERMINISTIC\r\n";
    if (!routine.dataAccess.empty() && !EqualsNoCase(routine.dataAccess, "CONTAINS SQL"))
        script += "\t" + routine.dataAccess + "\r\n";
    if (routine.securityInvoker)
        script += "\tSQL SECURITY INVOKER\r\n";
    if (!routine.commentLiteral.empty())
        script += "\tCOMMENT " + routine.commentLiteral + "\r\n";
    script += routine.body + ";";
    return script;
}

std::optional<std::string> BuildRoutineRecreateScript(CDBSession& session, const std::string& name,
                                                      std::string& error)
{
    StoredRoutine routine;
    if (!LoadStoredRoutine(session, name, routine, error))
        return std::nullopt;
    return FormatRoutineRecreateScript(name, routine, session.IsMariaDB());
}
