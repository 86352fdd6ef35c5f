/*
 * Runs scripts through CScriptRunner on a real server and checks the status text, the result kept
 * and what is left in the tables. ExecuteBase fills a small table t; two parameterized fixtures on
 * top of it repeat their tests with batching off and on, and both modes must give the same
 * outcome. The table of cases covers status, columns and rows; the tests after it cover stopping
 * at a failure, the run as a value, routines, SQL modes and long scripts.
 */
#include "db/ScriptRun.h"
#include "tests/db/DBFixture.h"

#include <regex>

namespace {

// The timing figure varies: compare it as '#'.
std::string MaskTimes(const std::string& status)
{
    // Only the figure is replaced, so "Successfull on 0.01 sec.Selected rows: 1." keeps its row
    // count. A time without exactly two decimals does not match and fails the comparison.
    static const std::regex timing(R"(Successfull on \d+\.\d\d sec\.)");
    return std::regex_replace(status, timing, "Successfull on # sec.");
}

class ExecuteBase : public DBFixture
{
protected:
    // The case later_statement_fails spells out this prefix with the process id in its error text,
    // so the two must change together.
    ExecuteBase() : DBFixture("db_execute") {}

    void SetUp() override
    {
        DBFixture::SetUp();
        // The two rows matter to later counts: an UPDATE of w changes both, and the long script
        // ends with 10002 rows.
        test_server::Admin("CREATE TABLE `" + Database() +
                           "`.t (id INT PRIMARY KEY, v VARCHAR(20), w VARCHAR(20));"
                           "INSERT INTO `" + Database() + "`.t VALUES (1, 'one', NULL), (2, 'two', 'x');");
    }
};

struct ScriptCase
{
    const char* name;
    std::string script;
    bool ok;
    std::string status; // times masked
    // The result of the last statement: both lists are empty if that one gave no result set or
    // failed.
    Lines columns;
    Lines rows;
};

void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

// Every script runs with its statements sent one at a time and batched.
class Execute : public ExecuteBase, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        // Runner() reads batching each time it is called, so it has to be set before the test body
        // starts.
        batching = GetParam();
        ExecuteBase::SetUp();
    }
};

std::string ModeName(bool batched) { return batched ? "Batched" : "Alone"; }

// The mode becomes the end of the test's name, as in Modes/Execute.NotConnected/Batched.
INSTANTIATE_TEST_SUITE_P(Modes, Execute, ::testing::Bool(),
                         [](const auto& info) { return ModeName(info.param); });

// Combine pairs each case with both modes, so one ScriptCase runs as two tests, such as emptyAlone
// and emptyBatched.
class ExecuteCases : public ExecuteBase, public ::testing::WithParamInterface<std::tuple<ScriptCase, bool>>
{
protected:
    void SetUp() override
    {
        batching = std::get<1>(GetParam());
        ExecuteBase::SetUp();
    }
};

TEST_P(ExecuteCases, GivesStatusColumnsAndRows)
{
    const ScriptCase& c = std::get<0>(GetParam());
    std::string text;
    // What the result held before: left alone when nothing runs.
    CQueryResult result;
    // Scripts that send no statement must return these values untouched, which the cases show as
    // "left" and "over". Once a statement is sent, they have to be gone, even if it fails.
    result.columns = {{"left"}};
    result.rows = {{{"over"}}};
    EXPECT_EQ(Runner().ExecuteScript(c.script, text, result), c.ok);
    EXPECT_EQ(MaskTimes(text), c.status);
    EXPECT_EQ(ColumnNames(result), c.columns);
    EXPECT_EQ(RowTexts(result), c.rows);
}

// A statement without a result set that changes no row also reports "Selected rows: 0.", as
// update_no_row shows; "Affected rows" appears for a count above zero.
const std::string kSelected = "Successfull on # sec.Selected rows: ";
const std::string kAffected = "Successfull on # sec.Affected rows: ";

// The status has one line per statement that succeeded, each ended by CR LF, and after a failure
// the error without a line break. In result_set_amid_others the SELECT gives a row, but the UPDATE
// comes last, so no columns or rows remain. Comments and DELIMITER lines add no status line.
INSTANTIATE_TEST_SUITE_P(Scripts, ExecuteCases, ::testing::Combine(::testing::Values(
    ScriptCase{"empty", "", true, "", {"left"}, {"over\t"}},
    ScriptCase{"blank", " \r\n\t\r\n", true, "", {"left"}, {"over\t"}},
    ScriptCase{"comment_only_not_sent", "-- nothing to run\r\n", true, "", {"left"}, {"over\t"}},
    ScriptCase{"delimiter_line_only", "DELIMITER //\r\n", true, "", {"left"}, {"over\t"}},
    ScriptCase{"two_selects", "SELECT 1 AS a;\r\nSELECT v, w FROM t ORDER BY id", true,
               kSelected + "1.\r\n" + kSelected + "2.\r\n", {"v", "w"}, {"one\tnull\t", "two\tx\t"}},
    ScriptCase{"no_semicolon_sent_whole", "SELECT id\r\nFROM t WHERE id = 2", true, kSelected + "1.\r\n",
               {"id"}, {"2\t"}},
    ScriptCase{"insert_two", "INSERT INTO t VALUES (3, 'a', 'b'), (4, 'c', 'd');", true,
               kAffected + "2.\r\n", {}, {}},
    ScriptCase{"update_no_row", "UPDATE t SET v = 'z' WHERE id = 99;", true, kSelected + "0.\r\n", {}, {}},
    ScriptCase{"later_statement_fails",
               "INSERT INTO t VALUES (5, 'e', 'f'); SELECT * FROM missing; SELECT 1;", false,
               kAffected + "1.\r\nMySql query error: Table 'db_execute_" + std::to_string(getpid()) +
                   ".missing' doesn't exist",
               {}, {}},
    ScriptCase{"first_statement_fails", "SELEC 1; SELECT 2;", false,
               "MySql query error: You have an error in your SQL syntax; check the manual that corresponds "
               "to your MariaDB server version for the right syntax to use near 'SELEC 1' at line 1",
               {}, {}},
    ScriptCase{"literal_with_semicolon", "INSERT INTO t VALUES (6, 'a;b', ';'); SELECT v, w FROM t WHERE id = 6;",
               true, kAffected + "1.\r\n" + kSelected + "1.\r\n", {"v", "w"}, {"a;b\t;\t"}},
    ScriptCase{"delimiter_error", "SELECT 1;\r\nDELIMITER\t\r\nSELECT 2;", false,
               kSelected + "1.\r\nDELIMITER error: no delimiter given", {}, {}},
    ScriptCase{"trailing_comment_adds_no_line", "SELECT 1;\r\n-- done", true, kSelected + "1.\r\n", {"1"},
               {"1\t"}},
    ScriptCase{"result_set_amid_others", "INSERT INTO t VALUES (8, 'h', 'i'); SELECT v FROM t WHERE id = 8;"
               " UPDATE t SET w = 'j' WHERE id = 8;", true,
               kAffected + "1.\r\n" + kSelected + "1.\r\n" + kAffected + "1.\r\n", {}, {}},
    ScriptCase{"comments_end_statements", "SELECT 1 AS a; SELECT 2 AS b # two\n;SELECT 3 AS c -- three", true,
               kSelected + "1.\r\n" + kSelected + "1.\r\n" + kSelected + "1.\r\n", {"c"}, {"3\t"}},
    ScriptCase{"third_of_four_fails",
               "INSERT INTO t VALUES (11, 'a', 'b'); INSERT INTO t VALUES (12, 'c', 'd');"
               " INSERT INTO t VALUES (11, 'e', 'f'); INSERT INTO t VALUES (14, 'g', 'h');", false,
               kAffected + "1.\r\n" + kAffected + "1.\r\nMySql query error: Duplicate entry '11' for key 'PRIMARY'",
               {}, {}}),
    ::testing::Bool()),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + ModeName(std::get<1>(info.param)); });

// What a failing statement left: those before it ran, it and those after did not.
TEST_P(Execute, AFailureStopsTheScriptWhereItIs)
{
    std::string text;
    Lines columns, rows;
    // When batched, the fourth INSERT may travel in the same packet as the failing one, and still
    // must not run.
    EXPECT_FALSE(ExecuteScript("INSERT INTO t VALUES (21, 'a', 'b'); INSERT INTO t VALUES (22, 'c', 'd');"
                               " INSERT INTO missing VALUES (23); INSERT INTO t VALUES (24, 'g', 'h');",
                               text, columns, rows));
    EXPECT_EQ(test_server::AdminRows("SELECT id FROM `" + Database() + "`.t WHERE id > 20 ORDER BY id"),
              (Lines{"21", "22"}));
}

TEST_P(Execute, SelectKeepsAtMost200RowsAndCountsAll)
{
    std::string text;
    Lines columns, rows;
    // The query yields 1 to 250. The first 200 rows are kept, while the status counts the whole
    // 250.
    ASSERT_TRUE(ExecuteScript("WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s "
                                      "WHERE n < 250) SELECT n FROM s;",
                                      text, columns, rows))
        << text;
    EXPECT_EQ(MaskTimes(text), kSelected + "250.\r\n");
    // An assertion, since front() and back() need rows to read.
    ASSERT_EQ(rows.size(), 200u);
    EXPECT_EQ(rows.front(), "1\t");
    EXPECT_EQ(rows.back(), "200\t");
}

TEST_P(Execute, LaterFailureLeavesEarlierWorkDone)
{
    std::string text;
    Lines columns, rows;
    EXPECT_FALSE(ExecuteScript("INSERT INTO t VALUES (7, 'g', 'h'); SELECT * FROM missing;", text,
                                       columns, rows));
    // The row stays because the runner does not undo earlier statements when a later one fails.
    EXPECT_EQ(test_server::AdminRows("SELECT v FROM `" + Database() + "`.t WHERE id = 7"), Lines{"g"});
}

// A run as a value holds each statement sent with what it gave and where it
// lies; the ones after a failure are not sent.
TEST_P(Execute, ARunHoldsEachStatementsOutcome)
{
    CScriptRunner runner = Runner();
    // The script has a space, a line break or nothing between statements, so the offsets are
    // tested with each of these.
    const std::string script = "SELECT * FROM t; UPDATE t SET w = 'y';\r\n"
                               "CREATE TABLE u (a INT);SELECT * FROM missing; SELECT 1;";
    const CScriptRun run = runner.Run(script);
    EXPECT_FALSE(run.succeeded);
    // total counts the statements in the script, including the one not sent. stoppedAt counts from
    // 0, so 3 is the fourth, and statements holds the four that were sent.
    EXPECT_EQ(run.total, 5u);
    EXPECT_EQ(run.outcome.stop, CScriptOutcome::EStop::Failed);
    EXPECT_EQ(run.outcome.stoppedAt, 3u);
    ASSERT_EQ(run.statements.size(), 4u);
    // Rows are those returned or changed: t has two, and the UPDATE changes w in both. CREATE
    // TABLE gives 0, which is still a success; only the failed statement has no count.
    const std::pair<const char*, std::optional<int64_t>> expected[] = {
        {"SELECT * FROM t;", 2}, {"UPDATE t SET w = 'y';", 2}, {"CREATE TABLE u (a INT);", 0},
        {"SELECT * FROM missing;", std::nullopt}};
    for (size_t i = 0; i < 4; ++i) {
        const CStatementRun& statement = run.statements[i];
        EXPECT_EQ(statement.text, expected[i].first) << i;
        // The offset and length cut out the statement with its closing semicolon but without the
        // white space before it.
        EXPECT_EQ(script.substr(statement.offset, statement.length), statement.text) << i;
        EXPECT_EQ(statement.rows, expected[i].second) << i;
        EXPECT_EQ(statement.error.has_value(), !expected[i].second) << i;
        // The bound shows that the start is in milliseconds since the epoch: a value in seconds
        // would be about a thousand times too small.
        EXPECT_GT(statement.startedMs, 1'600'000'000'000) << i;
        EXPECT_GE(statement.durationMs, 0) << i;
    }
    EXPECT_NE(run.statements[3].error->find("doesn't exist"), std::string::npos) << *run.statements[3].error;
}

// One statement: the status is overwritten, the column names are appended to.
TEST_P(Execute, StatementOverwritesStatusAndAppendsColumns)
{
    std::string text = "old";
    CQueryResult result;
    result.columns = {{"kept"}};
    result.rows = {{{"dropped"}}};
    // ExecuteStatement() adds no line break to the status. Its rows replace the old ones but its
    // columns are added after them, so a caller who wants only the new columns must pass an empty
    // list.
    ASSERT_TRUE(CScriptRunner(session).ExecuteStatement("SELECT id FROM t WHERE id = 1", text, result));
    EXPECT_EQ(MaskTimes(text), kSelected + "1.");
    EXPECT_EQ(ColumnNames(result), (Lines{"kept", "id"}));
    EXPECT_EQ(RowTexts(result), Lines{"1\t"});
}

TEST_P(Execute, NotConnected)
{
    // TearDown() closes the session once more, so Close() has to bear a second call.
    session.Close();
    std::string text;
    Lines columns, rows;
    EXPECT_FALSE(ExecuteScript("SELECT 1;", text, columns, rows));
    EXPECT_EQ(text, "MySql is not initialized");
}

// Cells with NUL bytes or binary data keep every byte in the row text.
TEST_P(Execute, BinaryCellsKeepAllBytes)
{
    std::string text;
    Lines columns, rows;
    // The server turns the escape \0 in the second literal into a NUL byte.
    ASSERT_TRUE(ExecuteScript("SELECT X'00FF0A09', 'a\\0b';", text, columns, rows)) << text;
    // The lengths are given because a plain literal would end at its first NUL. The 09 in the data
    // is itself a tab, and the tab after it ends the cell.
    EXPECT_EQ(rows, Lines{std::string("\0\xff\n\t\t", 5) + std::string("a\0b\t", 4)});
}

// Routine scripts run as they are: bodies holding semicolons, DELIMITER, CALL.
TEST_P(Execute, RoutineScriptsRunAsTheyAre)
{
    std::string text;
    Lines columns, rows;
    ASSERT_TRUE(ExecuteScript(
        "DROP PROCEDURE IF EXISTS p;\r\n"
        "CREATE PROCEDURE p(n INT)\r\nBEGIN\r\n  IF n > 1 THEN\r\n    INSERT INTO t VALUES (n, 'p;', NULL);\r\n"
        "  END IF;\r\n  SELECT COUNT(*) AS c FROM t;\r\nEND;\r\nCALL p(10);\r\nSELECT v FROM t WHERE id = 10;",
        text, columns, rows))
        << text;
    EXPECT_EQ(rows, Lines{"p;\t"});
    // Four statements, four lines: the semicolons inside BEGIN and END do not split the procedure,
    // and the result set of CALL adds no line of its own.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4) << text;

    text.clear();
    ASSERT_TRUE(ExecuteScript(
        "DELIMITER $$\r\nCREATE FUNCTION f(a INT) RETURNS INT\r\nBEGIN\r\n  RETURN a * 2;\r\nEND$$\r\n"
        "DELIMITER ;\r\nSELECT f(21);",
        text, columns, rows))
        << text;
    EXPECT_EQ(rows, Lines{"42\t"});
    // DELIMITER lines are not sent to the server, so only CREATE FUNCTION and SELECT report.
    EXPECT_EQ(MaskTimes(text), kSelected + "0.\r\n" + kSelected + "1.\r\n");
}

// The modes a script sets change how its later statements are read.
TEST_P(Execute, ModesSetByTheScriptAreFollowed)
{
    std::string text;
    Lines columns, rows;
    // In this mode a backslash is an ordinary character, so 'a\' is a whole literal. Read the
    // usual way, the backslash would escape the quote and the literal would run on into the next
    // statement.
    ASSERT_TRUE(ExecuteScript("SET sql_mode = 'NO_BACKSLASH_ESCAPES'; SELECT 'a\\'; SELECT 'b;';",
                                      text, columns, rows))
        << text;
    EXPECT_EQ(rows, Lines{"b;\t"});
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;

    text.clear();
    // With ANSI_QUOTES, double quotes enclose names, and a backslash has no special meaning in a
    // name: the table is called q\. Read as a string, the name would not end at its second quote.
    ASSERT_TRUE(ExecuteScript("SET sql_mode = 'ANSI_QUOTES'; CREATE TABLE \"q\\\" (v INT);"
                                      "INSERT INTO \"q\\\" VALUES (3); SELECT v FROM \"q\\\";",
                                      text, columns, rows))
        << text;
    EXPECT_EQ(rows, Lines{"3\t"});

    // A new script reads the mode again: the session still has ANSI_QUOTES.
    text.clear();
    ASSERT_TRUE(ExecuteScript("SELECT v FROM \"q\\\";", text, columns, rows)) << text;
    EXPECT_EQ(rows, Lines{"3\t"});
}

TEST_P(Execute, LongScriptRuns)
{
    std::string script;
    // The ids start at 100, clear of the two rows already in t. Each line has a semicolon and a --
    // inside a literal and a comment behind the statement, none of which may split or end it
    // early.
    for (int i = 0; i < 10000; ++i)
        script += "INSERT INTO t (id, v, w) VALUES (" + std::to_string(100 + i) +
                  ", 'a; b -- c', 'd');  -- one of the many rows of a long script\r\n";
    ASSERT_GT(script.size(), 1000000u);
    std::string text;
    Lines columns, rows;
    // On failure only the last 300 characters of the status are printed, as it can hold thousands
    // of lines.
    ASSERT_TRUE(ExecuteScript(script + "SELECT COUNT(*) FROM t;", text, columns, rows))
        << text.substr(text.size() > 300 ? text.size() - 300 : 0);
    EXPECT_EQ(rows, Lines{"10002\t"});
    // 10000 INSERTs and the closing SELECT make 10001 lines; the comments add none.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 10001);
}

} // namespace
