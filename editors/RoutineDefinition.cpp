#include "editors/RoutineDefinition.h"

#include "db/DBSession.h"
#include "db/SqlText.h"
#include "db/CatalogueRows.h"
#include "editors/TypeNames.h"

#include <algorithm>
#include <string_view>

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

// Whether an sql_mode text (comma-separated words) holds the word.
bool HasMode(const std::string& modes, std::string_view word)
{
    size_t start = 0;
    while (start <= modes.size()) {
        size_t comma = modes.find(',', start);
        if (comma == std::string::npos)
            comma = modes.size();
        if (EqualsNoCase(modes.substr(start, comma - start), std::string(word)))
            return true;
        start = comma + 1;
    }
    return false;
}

// The parameter list as INFORMATION_SCHEMA lists it; a procedure's parameters
// are written as its sql_mode reads them (ORACLE: the mode after the name).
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
    const bool oracle = routine.sqlMode && HasMode(*routine.sqlMode, "ORACLE");
    routine.paramList.clear();
    for (const auto& cells : rows) {
        if (cells.size() < 5)
            continue;
        if (!routine.paramList.empty())
            routine.paramList += ", ";
        const std::string type = SchemaTypeText(cells[2], cells[3], cells[4]);
        if (isFunction)
            routine.paramList += QuoteIdentifier(cells[1]) + " " + type;
        else if (oracle)
            routine.paramList += QuoteIdentifier(cells[1]) + " " + cells[0] + " " + type;
        else
            routine.paramList += cells[0] + " " + QuoteIdentifier(cells[1]) + " " + type;
    }
    return true;
}

// The kind, return text, body and parameter list of a routine's INFORMATION_SCHEMA
// row (the columns of LoadStoredRoutine's schema statement), routine.sqlMode
// already read. False when the definition is hidden: from users who neither own
// the routine nor may read mysql.proc.
bool ReadSchemaTexts(CDBSession& session, const std::string& name,
                     const std::vector<std::string>& cells, StoredRoutine& routine,
                     std::string& error)
{
    if (cells.size() < 7 || cells[5] == "1")
        return false;
    routine.kind = cells[0];
    routine.returns = cells[2].empty() ? std::string() : SchemaTypeText(cells[2], cells[3], cells[4]);
    routine.body = cells[6];
    return LoadParamsFromSchema(session, name, routine, error);
}

// Character sets whose texts are the same bytes for the server: the same one,
// or two names of UTF-8 (utf8mb3 is a subset of utf8mb4).
bool SameEncoding(const std::string& a, const std::string& b)
{
    auto utf8 = [](const std::string& name) {
        return EqualsNoCase(name, "utf8") || EqualsNoCase(name, "utf8mb3") ||
               EqualsNoCase(name, "utf8mb4");
    };
    return a.empty() || EqualsNoCase(a, b) || (utf8(a) && utf8(b));
}

// Past an identifier of SHOW CREATE's text at pos: quoted with ` or ", or bare
// up to an @ or a blank.
size_t SkipIdentifier(std::string_view text, size_t pos)
{
    if (pos < text.size() && (text[pos] == '`' || text[pos] == '"')) {
        const char quote = text[pos];
        for (size_t i = pos + 1; i < text.size(); ++i) {
            if (text[i] != quote)
                continue;
            if (i + 1 < text.size() && text[i + 1] == quote)
                ++i;
            else
                return i + 1;
        }
        return text.size();
    }
    while (pos < text.size() && text[pos] != '@' && text[pos] != ' ')
        ++pos;
    return pos;
}

// Whether SHOW CREATE FUNCTION's text declares an aggregate function: the word
// after CREATE and the definer.
bool DeclaresAggregate(std::string_view text)
{
    constexpr std::string_view kCreate = "CREATE ", kDefiner = "DEFINER=";
    if (!text.starts_with(kCreate))
        return false;
    size_t pos = kCreate.size();
    if (text.substr(pos).starts_with(kDefiner)) {
        pos = SkipIdentifier(text, pos + kDefiner.size());
        if (pos < text.size() && text[pos] == '@')
            pos = SkipIdentifier(text, pos + 1);
        while (pos < text.size() && text[pos] == ' ')
            ++pos;
    }
    return text.substr(pos).starts_with("AGGREGATE ");
}

// INFORMATION_SCHEMA does not tell an aggregate function; SHOW CREATE does, to
// the same users who may read the definition.
bool ReadAggregateFromShowCreate(CDBSession& session, const std::string& name, bool& aggregate,
                                 std::string& error)
{
    CatalogueRows rows;
    if (!QueryCatalogueRows(session, "SHOW CREATE FUNCTION " + QuoteIdentifier(session.GetDatabase()) +
                                         "." + QuoteIdentifier(name) + ";",
                            rows)) {
        error = session.GetErrorText();
        return false;
    }
    aggregate = rows.size() == 1 && rows[0].size() > 2 && DeclaresAggregate(rows[0][2]);
    return true;
}

} // namespace

BuildOutcome BuildRoutineScript(const RoutineDefinition& routine)
{
    BuildOutcome outcome;
    const bool isFunction = EqualsNoCase(routine.kind, "FUNCTION");
    if (routine.name.empty()) {
        outcome.messages.push_back("Function name is required");
        return outcome;
    }
    if (routine.returnType.empty() && isFunction) {
        outcome.messages.push_back("Function type is required");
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
    outcome.createMode = true;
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
    CatalogueRows rows;
    bool fromSchema = false;
    if (!QueryRoutineRows(session, procSql, schemaSql, rows, fromSchema, error) || rows.size() != 1)
        return false;
    const auto& cells = rows[0];
    std::string comment;
    if (!fromSchema) {
        if (cells.size() < 12)
            return false;
        routine.kind = cells[0];
        routine.deterministic = EqualsNoCase(cells[1], "YES");
        routine.dataAccess = cells[5];
        std::replace(routine.dataAccess.begin(), routine.dataAccess.end(), '_', ' ');
        routine.securityInvoker = EqualsNoCase(cells[6], "INVOKER");
        comment = cells[7];
        routine.aggregate = EqualsNoCase(cells[8], "GROUP");
        routine.sqlMode = cells[9];
        if (SameEncoding(cells[10], cells[11])) {
            routine.paramList = cells[2];
            routine.returns = cells[3];
            routine.body = cells[4];
        } else {
            // The stored bytes are in the character set of the connection that created
            // the routine; the catalogue hands the texts over in the session's.
            if (!QueryCatalogueRows(session, schemaSql, rows)) {
                error = session.GetErrorText();
                return false;
            }
            if (rows.size() != 1 || !ReadSchemaTexts(session, name, rows[0], routine, error))
                return false;
        }
    } else {
        if (cells.size() < 11)
            return false;
        routine.sqlMode = cells[10];
        if (!ReadSchemaTexts(session, name, cells, routine, error))
            return false;
        routine.deterministic = EqualsNoCase(cells[1], "YES");
        routine.dataAccess = cells[7];
        routine.securityInvoker = EqualsNoCase(cells[8], "INVOKER");
        comment = cells[9];
        if (EqualsNoCase(routine.kind, "FUNCTION") &&
            !ReadAggregateFromShowCreate(session, name, routine.aggregate, error))
            return false;
    }
    if (!comment.empty())
        routine.commentLiteral = SqlStringLiteral(comment, HasMode(*routine.sqlMode, "NO_BACKSLASH_ESCAPES"));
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
    const bool oracle = routine.sqlMode && HasMode(*routine.sqlMode, "ORACLE");
    const std::string quoted = QuoteIdentifier(name);
    const std::string kind = (routine.aggregate ? "AGGREGATE " : "") + routine.kind;
    std::string create = (createOrReplace ? "CREATE OR REPLACE " : "CREATE ") + kind + " " + quoted +
                         "\r\n(" + routine.paramList + ")\r\n";
    if (!routine.returns.empty())
        create += (oracle ? "\tRETURN " : "\tRETURNS ") + routine.returns + "\r\n";
    create += routine.deterministic ? "\tDETERMINISTIC\r\n" : "\tNOT DETERMINISTIC\r\n";
    if (!routine.dataAccess.empty() && !EqualsNoCase(routine.dataAccess, "CONTAINS SQL"))
        create += "\t" + routine.dataAccess + "\r\n";
    if (routine.securityInvoker)
        create += "\tSQL SECURITY INVOKER\r\n";
    if (!routine.commentLiteral.empty())
        create += "\tCOMMENT " + routine.commentLiteral + "\r\n";
    create += routine.body;

    std::string script;
    if (routine.sqlMode)
        script += "SET @tabulant_saved_mode = IFNULL(@tabulant_saved_mode, @@SESSION.sql_mode);\r\n"
                  "SET SESSION sql_mode = '" + *routine.sqlMode + "';\r\n\r\n";
    if (!createOrReplace)
        script += "DROP " + routine.kind + " " + quoted + ";\r\n\r\n";
    if (oracle) {
        // Declarations come before BEGIN: only a delimiter of its own keeps the body whole.
        std::string delimiter = "$$";
        while (create.find(delimiter) != std::string::npos)
            delimiter += '$';
        script += "DELIMITER " + delimiter + "\r\n" + create + delimiter + "\r\nDELIMITER ;\r\n";
    } else {
        script += create + ";";
    }
    if (routine.sqlMode)
        script += (oracle ? "\r\n" : "\r\n\r\n") +
                  std::string("SET SESSION sql_mode = @tabulant_saved_mode, @tabulant_saved_mode = NULL;");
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
