/*
 * Compares generated routine scripts with their expected text, byte for byte and without a server.
 * BuildRoutineScript turns the values of a new routine into a CREATE skeleton, or into messages
 * when something required is absent. FormatRoutineRecreateScript instead copies pieces already
 * stored by a server, and adds what is needed to run them again: the removal of the old routine,
 * the stored sql_mode and, for some bodies, another delimiter. Whitespace and CRLF line ends are
 * part of what is checked, so a change in layout shows up here.
 */
#include "db/StatementSplitter.h"
#include "editors/RoutineDefinition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(RoutineScript, ProcedureExampleByteForByte)
{
    RoutineDefinition routine;
    routine.kind = "PROCEDURE";
    routine.name = "p";
    // Each entry is name, type and mode, while the script writes the mode first. Later parameters
    // start on a new line, indented by two spaces.
    routine.params = {{"a", "integer", "IN"}, {"b", "varchar(20)", "OUT"}};
    const BuildOutcome outcome = BuildRoutineScript(routine);
    ASSERT_TRUE(outcome.script);
    EXPECT_EQ(*outcome.script, "CREATE PROCEDURE p\r\n"
                               "\r\n"
                               "( IN  a  integer,\r\n"
                               "  OUT  b  varchar(20))\r\n"
                               "  NOT DETERMINISTIC\r\n"
                               "  BEGIN\r\n"
                               "-- write your routine body here\r\n"
                               "END;");
}

TEST(RoutineScript, FunctionExampleByteForByte)
{
    RoutineDefinition routine;
    routine.kind = "FUNCTION";
    routine.name = "f";
    // An empty mode leaves its place open: "( ", nothing, then two spaces give the three spaces
    // before x in the expected text.
    routine.params = {{"x", "integer", ""}};
    routine.returnType = "integer";
    routine.deterministic = true;
    const BuildOutcome outcome = BuildRoutineScript(routine);
    ASSERT_TRUE(outcome.script);
    // A function gets a bare RETURN to complete, where a procedure gets a BEGIN and END pair. The
    // closing semicolon stands on its own line so that the placeholder comment cannot swallow it.
    EXPECT_EQ(*outcome.script, "CREATE FUNCTION f\r\n"
                               "\r\n"
                               "(   x  integer)\r\n"
                               "  RETURNS integer\r\n"
                               "  DETERMINISTIC\r\n"
                               "  RETURN\r\n"
                               "-- write your routine body here\r\n"
                               ";");
}

TEST(RoutineScript, ReturnLengthAndParameterLists)
{
    struct Case
    {
        std::vector<ParamInfo> params;
        std::string length;
        std::string expectedStart;
    };
    // A length is used when it begins, after spaces, with a number other than zero, and it is then
    // copied as typed: "10abc" gives varchar(10abc) and " -3" keeps its space. Empty text, "0" and
    // "  +x" hold no such number, so the brackets are left out.
    const std::vector<Case> cases = {
        {{}, "", "CREATE FUNCTION f\r\n\r\n()\r\n  RETURNS varchar\r\n"},
        {{}, "0", "CREATE FUNCTION f\r\n\r\n()\r\n  RETURNS varchar\r\n"},
        {{}, "  +x", "CREATE FUNCTION f\r\n\r\n()\r\n  RETURNS varchar\r\n"},
        {{}, "10abc", "CREATE FUNCTION f\r\n\r\n()\r\n  RETURNS varchar(10abc)\r\n"},
        {{}, " -3", "CREATE FUNCTION f\r\n\r\n()\r\n  RETURNS varchar( -3)\r\n"},
        {{{"a", "int", ""}, {"b", "date", ""}, {"c", "real", ""}}, "64",
         "CREATE FUNCTION f\r\n\r\n(   a  int,\r\n    b  date,\r\n    c  real)\r\n"
         "  RETURNS varchar(64)\r\n"},
    };
    for (const Case& c : cases) {
        RoutineDefinition routine;
        routine.kind = "FUNCTION";
        routine.name = "f";
        routine.params = c.params;
        routine.returnType = "varchar";
        routine.returnLength = c.length;
        const BuildOutcome outcome = BuildRoutineScript(routine);
        ASSERT_TRUE(outcome.script) << c.length;
        // Only the beginning is compared, as the cases differ nowhere after the RETURNS line. A
        // script shorter than expected makes substr return less and the check fail.
        EXPECT_EQ(outcome.script->substr(0, c.expectedStart.size()), c.expectedStart);
    }
}

TEST(RoutineScript, ProcedureWithoutReturnTypeHasNoReturnsLine)
{
    RoutineDefinition routine;
    // The kind is recognised whatever its case, since the BEGIN and END pair still appears, but it
    // is written out as given.
    routine.kind = "procedure";
    routine.name = "q";
    routine.deterministic = true;
    const BuildOutcome outcome = BuildRoutineScript(routine);
    ASSERT_TRUE(outcome.script);
    EXPECT_EQ(*outcome.script, "CREATE procedure q\r\n\r\n()\r\n  DETERMINISTIC\r\n  BEGIN\r\n"
                               "-- write your routine body here\r\nEND;");
}

TEST(RoutineScript, Messages)
{
    RoutineDefinition noName;
    noName.kind = "PROCEDURE";
    EXPECT_EQ(BuildRoutineScript(noName).messages, std::vector<std::string>{"Function name is required"});
    EXPECT_FALSE(BuildRoutineScript(noName).script);

    RoutineDefinition noType;
    // Mixed case still counts as a function, which is the kind that has to have a return type.
    noType.kind = "Function";
    noType.name = "f";
    // A length does not stand in for the type: with "5" and no type there is still a message and
    // no script.
    noType.returnLength = "5";
    EXPECT_EQ(BuildRoutineScript(noType).messages, std::vector<std::string>{"Function type is required"});
    EXPECT_FALSE(BuildRoutineScript(noType).script);
}

TEST(RoutineRecreateScript, StoredPiecesCopiedVerbatim)
{
    StoredRoutine procedure;
    procedure.kind = "PROCEDURE";
    procedure.paramList = "IN a INT";
    procedure.body = "BEGIN\r\n  SELECT a;\r\nEND";
    // This is the server's default, so no line is written for it; READS SQL DATA further down does
    // get one.
    procedure.dataAccess = "CONTAINS SQL";
    // Without CREATE OR REPLACE the old routine goes in a statement of its own before the CREATE.
    EXPECT_EQ(FormatRoutineRecreateScript("p", procedure, false),
              "DROP PROCEDURE `p`;\r\n\r\n"
              "CREATE PROCEDURE `p`\r\n"
              "(IN a INT)\r\n"
              "\tNOT DETERMINISTIC\r\n"
              "BEGIN\r\n  SELECT a;\r\nEND;");

    StoredRoutine function;
    function.kind = "FUNCTION";
    function.deterministic = true;
    function.paramList = "x varchar(10) charset latin1";
    function.returns = "varchar(64) CHARSET latin1 COLLATE latin1_bin";
    function.body = "RETURN concat(x, ';')";
    function.dataAccess = "READS SQL DATA";
    function.securityInvoker = true;
    // Comes already quoted and escaped, and goes into the script unchanged. Escaping it again
    // would alter the comment.
    function.commentLiteral = "'it\\'s'";
    // A backquote inside the name is doubled within the quoting: f`1 becomes `f``1`.
    EXPECT_EQ(FormatRoutineRecreateScript("f`1", function, true),
              "CREATE OR REPLACE FUNCTION `f``1`\r\n"
              "(x varchar(10) charset latin1)\r\n"
              "\tRETURNS varchar(64) CHARSET latin1 COLLATE latin1_bin\r\n"
              "\tDETERMINISTIC\r\n"
              "\tREADS SQL DATA\r\n"
              "\tSQL SECURITY INVOKER\r\n"
              "\tCOMMENT 'it\\'s'\r\n"
              "RETURN concat(x, ';');");
}

TEST(RoutineRecreateScript, StoredModeSetAroundTheCreate)
{
    StoredRoutine aggregate;
    aggregate.kind = "FUNCTION";
    aggregate.aggregate = true;
    aggregate.paramList = "x INT";
    aggregate.returns = "int(11)";
    aggregate.body = "BEGIN FETCH GROUP NEXT ROW; RETURN x; END";
    // An empty mode is a stored value, not an absent one, and has to be set as ''. The routines in
    // the test above leave the field alone and get no mode lines at all.
    aggregate.sqlMode = "";
    // IFNULL keeps a mode saved earlier: if a run stopped before its last line, the next one must
    // not save the changed mode as the original. The last line restores the mode and clears the
    // variable, so a later run saves afresh.
    EXPECT_EQ(FormatRoutineRecreateScript("agg", aggregate, false),
              "SET @tabulant_saved_mode = IFNULL(@tabulant_saved_mode, @@SESSION.sql_mode);\r\n"
              "SET SESSION sql_mode = '';\r\n"
              "\r\n"
              "DROP FUNCTION `agg`;\r\n"
              "\r\n"
              "CREATE AGGREGATE FUNCTION `agg`\r\n"
              "(x INT)\r\n"
              "\tRETURNS int(11)\r\n"
              "\tNOT DETERMINISTIC\r\n"
              "BEGIN FETCH GROUP NEXT ROW; RETURN x; END;\r\n"
              "\r\n"
              "SET SESSION sql_mode = @tabulant_saved_mode, @tabulant_saved_mode = NULL;");

    // Declarations before BEGIN: the CREATE goes in a DELIMITER block whose
    // delimiter the text does not hold; a function says RETURN.
    StoredRoutine oracle;
    oracle.kind = "FUNCTION";
    oracle.paramList = "a INT";
    oracle.returns = "int(11)";
    // The body holds $$, which would end the block too early, so the delimiter grows by one sign
    // to $$$.
    oracle.body = "AS s VARCHAR(4) := '$$'; BEGIN RETURN a; END";
    // ORACLE within the list is what turns RETURNS into RETURN.
    oracle.sqlMode = "PIPES_AS_CONCAT,ANSI_QUOTES,ORACLE";
    EXPECT_EQ(FormatRoutineRecreateScript("f", oracle, true),
              "SET @tabulant_saved_mode = IFNULL(@tabulant_saved_mode, @@SESSION.sql_mode);\r\n"
              "SET SESSION sql_mode = 'PIPES_AS_CONCAT,ANSI_QUOTES,ORACLE';\r\n"
              "\r\n"
              "DELIMITER $$$\r\n"
              "CREATE OR REPLACE FUNCTION `f`\r\n"
              "(a INT)\r\n"
              "\tRETURN int(11)\r\n"
              "\tNOT DETERMINISTIC\r\n"
              "AS s VARCHAR(4) := '$$'; BEGIN RETURN a; END$$$\r\n"
              "DELIMITER ;\r\n"
              "\r\n"
              "SET SESSION sql_mode = @tabulant_saved_mode, @tabulant_saved_mode = NULL;");
    // Two SET statements, the CREATE and the final SET make four. The DELIMITER lines are not
    // counted as statements, and the semicolons inside the body do not split it.
    EXPECT_EQ(SplitStatements(FormatRoutineRecreateScript("f", oracle, true)).size(), 4u);
}

} // namespace
