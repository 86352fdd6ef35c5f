/*
 * Drives a database session against a live server, first directly and then through scripts. The
 * direct tests go in the order the session needs: Query sends a statement, StoreResult takes in
 * what it gave, and only then are counts and cells read, with NextRow moving on. The script tests
 * go through the fixture's ExecuteScript and run twice, batched and not, because results left over
 * from a CALL and errors that arrive late must be handled alike in both modes. The fixture gives a
 * fresh database for each test, so tables can share the name t.
 */
#include "tests/db/DBFixture.h"

#include <regex>

namespace {

class Session : public DBFixture
{
protected:
    Session() : DBFixture("db_session") {}
};

TEST_F(Session, CellsKeepTheirBytesAndNullReadsAsNull)
{
    // The values are ones easily confused. SQL NULL and the string 'null' both read as "null", so
    // cell text alone cannot tell them apart. X'610062000063' is the six bytes a, NUL, b, NUL,
    // NUL, c, and the server turns the backslash-t of the last value into a tab.
    Run("CREATE TABLE t (id INT, v VARBINARY(20));"
        "INSERT INTO t VALUES (1, NULL), (2, ''), (3, 'null'), (4, X'610062000063'), (5, 'x\\ty');");
    ASSERT_TRUE(session.Query("SELECT v FROM t ORDER BY id")) << session.GetErrorText();
    ASSERT_TRUE(session.StoreResult()) << session.GetErrorText();
    const std::vector<std::string> expected = {"null", "", "null", std::string("a\0b\0\0c", 6),
                                               "x\ty"};
    ASSERT_EQ(session.GetRowCount(), expected.size());
    ASSERT_EQ(session.GetFieldCount(), 1u);
    std::string text;
    for (size_t i = 0; i < expected.size(); ++i) {
        // StoreResult leaves the first row current, so the loop reads before it moves. NextRow is
        // true after rows 0 to 3 and false after row 4, the last one.
        ASSERT_TRUE(session.GetCellText(0, text));
        EXPECT_EQ(text, expected[i]) << "row " << i;
        EXPECT_FALSE(session.GetCellText(1, text)) << "index equal to the column count";
        // The failed read must also empty the string, which still held the cell read just before.
        EXPECT_EQ(text, "");
        EXPECT_EQ(session.NextRow(), i + 1 < expected.size());
    }
    EXPECT_FALSE(session.GetCellText(0, text)) << "past the last row";
    EXPECT_FALSE(session.NextRow());
}

TEST_F(Session, CountsOfStatementsWithAndWithoutResults)
{
    Run("CREATE TABLE t (id INT);");
    ASSERT_TRUE(session.Query("INSERT INTO t VALUES (1), (2), (3)"));
    // StoreResult succeeds for a statement without a result set too. The field count tells the two
    // apart: 0 here, but 1 for the SELECT below that finds no rows.
    ASSERT_TRUE(session.StoreResult());
    EXPECT_EQ(session.GetAffectedRows(), 3);
    EXPECT_EQ(session.GetFieldCount(), 0u);
    EXPECT_EQ(session.GetRowCount(), 0u);

    ASSERT_TRUE(session.Query("SELECT id FROM t WHERE id > 5"));
    ASSERT_TRUE(session.StoreResult());
    EXPECT_EQ(session.GetAffectedRows(), 0);
    EXPECT_EQ(session.GetFieldCount(), 1u);
    EXPECT_EQ(session.GetRowCount(), 0u);
    // Starts non-empty so that the clearing by the failed read shows.
    std::string text = "x";
    EXPECT_FALSE(session.GetCellText(0, text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(session.NextRow());

    session.FreeResult();
    EXPECT_EQ(session.GetFieldCount(), 0u);
}

TEST_F(Session, FailuresLeaveTheirTextUntilTheNextAccessor)
{
    // The fixture's session is already open, so this Connect is refused and the open connection
    // stays in use.
    EXPECT_FALSE(session.Connect("u", "p", "", "127.0.0.1", 1));
    EXPECT_EQ(session.GetErrorText(), "MySql is already initialized");
    EXPECT_TRUE(session.IsConnected());

    EXPECT_FALSE(session.Query("SELEC 1"));
    // rfind with position 0 matches only at the start, so this compares a prefix and leaves the
    // rest of the server's message open.
    EXPECT_EQ(session.GetErrorText().rfind("MySql query error: You have an error in your SQL syntax", 0),
              0u)
        << session.GetErrorText();
    EXPECT_EQ(session.GetLastErrorNumber(), 1064u);
    // Called only for its side effect: the accessor clears the error text, so a caller must read
    // the text before it asks for anything else.
    session.GetRowCount();
    EXPECT_EQ(session.GetErrorText(), "");

    std::vector<CResultColumn> columns;
    // The failed query left no result to describe. The same call gives a different text once the
    // session is closed.
    EXPECT_FALSE(session.FetchColumns(columns));
    EXPECT_EQ(session.GetErrorText(), "No result selected");
    session.Close();
    EXPECT_FALSE(session.FetchColumns(columns));
    EXPECT_EQ(session.GetErrorText(), "Not connected");
    EXPECT_FALSE(session.Query("SELECT 1"));
    EXPECT_EQ(session.GetErrorText(), "MySql is not initialized");
    EXPECT_EQ(session.GetServerInfo(), "");
    EXPECT_TRUE(columns.empty());
}

TEST_F(Session, EscapeStringMakesLiterals)
{
    // The length 20 takes in the literal's terminating NUL, so the text holds one NUL in the
    // middle and one at the end, beside both kinds of quote and a backslash.
    const std::string tricky = std::string("it's a \\ \"q\"; \0 end", 20);
    const std::string literal = session.EscapeString(tricky);
    // EscapeString returns the literal with its quotes, so none are added here.
    ASSERT_TRUE(session.Query("SELECT " + literal)) << session.GetErrorText();
    ASSERT_TRUE(session.StoreResult());
    std::string text;
    ASSERT_TRUE(session.GetCellText(0, text));
    EXPECT_EQ(text, tricky);
    session.Close();
    EXPECT_EQ(session.EscapeString("it's"), "'it's'");
}

TEST_F(Session, ServerFacts)
{
    EXPECT_NE(session.GetServerInfo(), "");
    EXPECT_TRUE(session.IsMariaDB()) << session.GetServerInfo();
}

// The scripts below run with statements sent one at a time and batched.
class SessionScripts : public Session, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        // Runner reads this flag whenever it makes a runner, so it holds for all scripts of the
        // test.
        batching = GetParam();
        Session::SetUp();
    }
};

INSTANTIATE_TEST_SUITE_P(Modes, SessionScripts, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Batched" : "Alone"; });

// A CALL leaves further results pending; the next statement must still run.
TEST_P(SessionScripts, CallDoesNotBreakTheNextStatement)
{
    // bad() returns a good result before it fails, so its error shows only when the results after
    // the first are read.
    test_server::Admin("USE `" + Database() + "`; CREATE TABLE t (id INT);"
                       "CREATE PROCEDURE two() BEGIN SELECT 1 AS a; SELECT 2 AS b; END;"
                       "CREATE PROCEDURE put() INSERT INTO t VALUES (7), (8);"
                       "CREATE PROCEDURE bad() BEGIN SELECT 1; SELECT * FROM missing; END;");
    std::string text;
    Lines columns, rows;
    // The server sends two result sets and a closing status for two(). They must all be read off
    // before the connection can take SELECT 3.
    ASSERT_TRUE(ExecuteScript("CALL two(); SELECT 3 AS c;", text, columns, rows)) << text;
    EXPECT_EQ(columns, std::vector<std::string>{"c"});
    EXPECT_EQ(rows, std::vector<std::string>{"3\t"});

    text.clear();
    ASSERT_TRUE(ExecuteScript("CALL two();", text, columns, rows)) << text;
    EXPECT_EQ(rows, std::vector<std::string>{"1\t"}) << "the first result is kept";

    text.clear();
    ASSERT_TRUE(ExecuteScript("CALL put(); SELECT COUNT(*) FROM t;", text, columns, rows))
        << text;
    EXPECT_EQ(rows, std::vector<std::string>{"2\t"});
    // The CALL counts as one statement with one status line, and reports the two rows its INSERT
    // added.
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(Successfull on \d+\.\d\d sec\.Affected rows: 2\.\r\n)"
                                                  R"(Successfull on \d+\.\d\d sec\.Selected rows: 1\.\r\n)")))
        << text;

    // An error among the later results fails the statement (its status says so,
    // not "Successfull"), the statements after it do not run, and the session
    // stays usable.
    text.clear();
    EXPECT_FALSE(ExecuteScript("CALL bad(); SELECT 4;", text, columns, rows));
    // An error found while reading results begins with "Error: ", while a statement refused at
    // once gives "MySql query error: ".
    EXPECT_EQ(text, "Error: Table '" + Database() + ".missing' doesn't exist");
    EXPECT_TRUE(columns.empty());
    EXPECT_EQ(Run("SELECT 5;"), std::vector<std::string>{"5\t"});
}

// A statement whose rows fail part-way reports the failure, not success.
TEST_P(SessionScripts, ErrorWhileTheRowsArriveFailsTheStatement)
{
    // The UPDATE changes one row and a result set arrives before the failure, yet neither may make
    // the CALL count as a success.
    test_server::Admin("USE `" + Database() + "`; CREATE TABLE t (id INT);"
                       "CREATE PROCEDURE changes_then_fails() BEGIN UPDATE t SET id = 2; SELECT ROW_COUNT() AS changed;"
                       " SELECT * FROM missing; END;"
                       "INSERT INTO t VALUES (1)");
    std::string text;
    Lines columns, rows;
    EXPECT_FALSE(ExecuteScript("CALL changes_then_fails(); SELECT 6;", text, columns, rows));
    EXPECT_EQ(text, "Error: Table '" + Database() + ".missing' doesn't exist");

    // The error comes with row 150,001, after the first rows were sent.
    text.clear();
    // The subquery is evaluated only where seq exceeds 150000, and its two rows then raise the
    // error. The query itself has succeeded by that time, so the failure is seen only if the
    // runner reads on well past the rows it keeps.
    EXPECT_FALSE(ExecuteScript("SELECT IF(seq <= 150000, seq, (SELECT 1 UNION SELECT 2)) AS v"
                               " FROM seq_1_to_200000; SELECT 7;",
                               text, columns, rows));
    EXPECT_EQ(text, "Error: Subquery returns more than 1 row");
    // The rows that came before the error are dropped, not handed over as a partial result.
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(Run("SELECT 8;"), std::vector<std::string>{"8\t"});
}

} // namespace
