/*
 * Writes the SQL scripts of stored routines along two separate paths. BuildRoutineScript checks
 * the fields of a new routine and returns either a message or a CREATE skeleton with a placeholder
 * body. For a routine already on the server, StoredRoutine::Load merges its catalogue rows into
 * plain pieces, and FormatRoutineRecreateScript joins those pieces into one script. The routine's
 * own sql_mode steers the second path: it decides how parameters are ordered, how the return type
 * is introduced, how the body's end is read and which delimiter closes the statement.
 */
#include "editors/RoutineDefinition.h"

#include "db/RoutineDescription.h"
#include "db/SqlText.h"
#include "editors/TypeNames.h"

#include <algorithm>
#include <string_view>

namespace {

// The closing line break matters: the callers append ";" or "END;" straight after it, and without
// the break either would become part of the comment.
const char* const kBodyPlaceholder = "-- write your routine body here\r\n";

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
    // Compares whole words between commas, so ANSI is not found in ANSI_QUOTES. The loop runs
    // while start <= size, and a missing comma counts as one at the end, so the last word is
    // looked at too.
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
std::string ParamList(const std::vector<SParameterRow>& parameters, bool isFunction, bool oracle)
{
    std::string list;
    for (const SParameterRow& parameter : parameters) {
        if (!list.empty())
            list += ", ";
        const std::string type = SchemaTypeText(parameter.type, parameter.charset, parameter.collation);
        // A function's parameters take no mode. For a procedure p of type int, ORACLE gives the
        // name, then IN int; other modes give IN, then the name and int.
        if (isFunction)
            list += QuoteIdentifier(parameter.name) + " " + type;
        else if (oracle)
            list += QuoteIdentifier(parameter.name) + " " + parameter.mode + " " + type;
        else
            list += parameter.mode + " " + QuoteIdentifier(parameter.name) + " " + type;
    }
    return list;
}

// Whether SHOW CREATE FUNCTION's text declares an aggregate function: a word
// between CREATE and FUNCTION.
bool DeclaresAggregate(std::string_view text)
{
    for (const std::string& word : SqlWords(text, {}, 6)) {
        if (word == "AGGREGATE")
            return true;
        // Stops at FUNCTION, so a function that is itself named aggregate is not mistaken for an
        // aggregate one.
        if (word == "FUNCTION")
            return false;
    }
    return false;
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
        // Two parameters come out as "( IN  a  int,", a line break and "  OUT  b  int)".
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

// The mysql.proc row is read first and the schema row second. With both present the schema row
// wins for kind, returns, body and parameters, while mode, comment, security and the other
// attributes stay as the proc row gave them.
void StoredRoutine::Load(const SRoutineDescription& description)
{
    *this = {};
    std::string comment;
    if (description.fromProc) {
        const SProcRow& proc = description.proc;
        kind = proc.type;
        deterministic = EqualsNoCase(proc.isDeterministic, "YES");
        dataAccess = proc.sqlDataAccess;
        // READS_SQL_DATA becomes READS SQL DATA, the form a CREATE statement takes.
        std::replace(dataAccess.begin(), dataAccess.end(), '_', ' ');
        securityInvoker = EqualsNoCase(proc.securityType, "INVOKER");
        comment = proc.comment;
        aggregate = EqualsNoCase(proc.aggregate, "GROUP");
        sqlMode = proc.sqlMode;
        paramList = proc.paramList;
        returns = proc.returns;
        body = proc.body;
    }
    if (description.fromSchema) {
        const SRoutineSchemaRow& schema = description.schema;
        kind = schema.type;
        returns = schema.returnType.empty()
                      ? std::string()
                      : SchemaTypeText(schema.returnType, schema.returnCharset, schema.returnCollation);
        body = schema.definition;
        if (!description.fromProc) {
            sqlMode = schema.sqlMode;
            deterministic = EqualsNoCase(schema.isDeterministic, "YES");
            dataAccess = schema.sqlDataAccess;
            securityInvoker = EqualsNoCase(schema.securityType, "INVOKER");
            comment = schema.comment;
            aggregate = EqualsNoCase(kind, "FUNCTION") && DeclaresAggregate(description.showCreate);
        }
        // Comes after sqlMode is settled, because ORACLE changes the order of mode and name.
        paramList = ParamList(description.parameters, EqualsNoCase(kind, "FUNCTION"),
                              sqlMode && HasMode(*sqlMode, "ORACLE"));
    }
    if (!comment.empty())
        commentLiteral = SqlStringLiteral(comment, HasMode(*sqlMode, "NO_BACKSLASH_ESCAPES"));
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
    // CONTAINS SQL is the server's default, so it is not written.
    if (!routine.dataAccess.empty() && !EqualsNoCase(routine.dataAccess, "CONTAINS SQL"))
        create += "\t" + routine.dataAccess + "\r\n";
    if (routine.securityInvoker)
        create += "\tSQL SECURITY INVOKER\r\n";
    if (!routine.commentLiteral.empty())
        create += "\tCOMMENT " + routine.commentLiteral + "\r\n";
    create += routine.body;
    // A body whose last line ends in a comment would take the delimiter in.
    const SqlModes modes{routine.sqlMode && HasMode(*routine.sqlMode, "NO_BACKSLASH_ESCAPES"),
                         routine.sqlMode && HasMode(*routine.sqlMode, "ANSI_QUOTES")};
    if (EndsInLineComment(routine.body, modes))
        create += "\r\n";

    std::string script;
    // IFNULL keeps a mode saved by an earlier run that stopped before its last line; otherwise the
    // routine's mode would be saved as the session's. The closing SET clears the variable, so the
    // next script saves afresh.
    if (routine.sqlMode)
        script += "SET @tabulant_saved_mode = IFNULL(@tabulant_saved_mode, @@SESSION.sql_mode);\r\n"
                  "SET SESSION sql_mode = '" + *routine.sqlMode + "';\r\n\r\n";
    // Uses routine.kind rather than kind: DROP FUNCTION takes no AGGREGATE.
    if (!createOrReplace)
        script += "DROP " + routine.kind + " " + quoted + ";\r\n\r\n";
    if (oracle) {
        // Declarations come before BEGIN: only a delimiter of its own keeps the body whole.
        std::string delimiter = "$$";
        // Grows until the statement does not contain it: a body holding $$ but not $$$ gets $$$.
        while (create.find(delimiter) != std::string::npos)
            delimiter += '$';
        script += "DELIMITER " + delimiter + "\r\n" + create + delimiter + "\r\nDELIMITER ;\r\n";
    } else {
        script += create + ";";
    }
    // The ORACLE branch already ended its line, so one more break leaves the blank line that the
    // other branch needs two for.
    if (routine.sqlMode)
        script += (oracle ? "\r\n" : "\r\n\r\n") +
                  std::string("SET SESSION sql_mode = @tabulant_saved_mode, @tabulant_saved_mode = NULL;");
    return script;
}

std::string BuildRoutineRecreateScript(const std::string& name, const SRoutineDescription& description,
                                       bool mariaDB)
{
    StoredRoutine routine;
    routine.Load(description);
    return FormatRoutineRecreateScript(name, routine, mariaDB);
}
