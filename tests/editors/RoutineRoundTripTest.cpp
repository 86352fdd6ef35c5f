/*
 * Checks against a running server that a routine survives being scripted and re-created. Each test
 * creates routines through the admin helpers, reads one back through the session under test,
 * builds its re-create script and runs it. The catalogue rows taken before and after must then be
 * equal, so the first snapshot has to come before the script replaces the routine. One list of
 * routines serves two fixtures: a session that works beside direct reads of mysql.proc, and a
 * limited account that is refused that table. The session's sql_mode is compared as well, because
 * the scripts change it on the way.
 */
#include "db/RoutineDescription.h"
#include "editors/RoutineDefinition.h"
#include "tests/db/DBFixture.h"

#include <optional>
#include <string>
#include <vector>

namespace {

// The re-create script as Edit opens it: the routine's rows read, then its script.
std::optional<std::string> RecreateScript(CDBSession& session, const std::string& name, std::string& error)
{
    // The tests tell two kinds of nullopt apart by error. It ends empty when the routine is
    // absent, ambiguous or hidden from the user, and holds a message when the connection is
    // closed.
    SRoutineDescription description;
    if (!ReadRoutineDescription(session, name, description, error))
        return std::nullopt;
    // The server kind decides how the old routine makes way: CREATE OR REPLACE on MariaDB,
    // otherwise a DROP before the CREATE.
    return BuildRoutineRecreateScript(name, description, session.IsMariaDB());
}

struct FixtureRoutine
{
    // Has to repeat the name written inside create, because the catalogue queries and the script
    // builder look the routine up by it.
    std::string name;
    std::string create; // the CREATE statement after "CREATE "
    std::string mode;   // the sql_mode it is created under; empty: the server's default
};

// Semicolons sit in strings, comments and nested blocks on purpose: a script cut at the wrong one
// fails to run or stores a shorter body. The entries end without a semicolon of their own, so a
// trailing comment really is the last thing in the body.
const std::vector<FixtureRoutine> kFixtureRoutines = {
    {"p_nested",
     "PROCEDURE p_nested(IN n INT, OUT total INT, INOUT note VARCHAR(100))\n"
     "READS SQL DATA\n"
     "BEGIN\n"
     "  DECLARE done INT DEFAULT 0;\n"
     "  DECLARE v INT;\n"
     "  DECLARE cur CURSOR FOR SELECT 1 UNION ALL SELECT 2;\n"
     "  DECLARE CONTINUE HANDLER FOR NOT FOUND SET done = 1;\n"
     "  SET total = 0; -- a comment; with a semicolon\n"
     "  /* a block; comment */\n"
     "  OPEN cur;\n"
     "  read_loop: LOOP\n"
     "    FETCH cur INTO v;\n"
     "    IF done THEN LEAVE read_loop; END IF;\n"
     "    SET total = total + v;\n"
     "  END LOOP read_loop;\n"
     "  CLOSE cur;\n"
     "  IF n > 10 THEN SET note = CONCAT(note, ';big;');\n"
     "  ELSEIF n > 5 THEN SET note = 'mid''s; \"x\"';\n"
     "  ELSE\n"
     "    BEGIN\n"
     "      DECLARE i INT DEFAULT 0;\n"
     "      lbl: WHILE i < n DO SET i = i + 1; END WHILE lbl;\n"
     "      SET note = CASE i WHEN 0 THEN 'zero;' ELSE 'END;' END;\n"
     "    END;\n"
     "  END IF;\n"
     "  CASE WHEN total > 0 THEN SET total = total * 2; ELSE SET total = -1; END CASE;\n"
     "  REPEAT SET n = n - 1; UNTIL n <= 0 END REPEAT;\n"
     "END", ""},
    {"f_charset",
     "FUNCTION f_charset(x VARCHAR(10) CHARSET latin1, y INT)"
     " RETURNS varchar(64) CHARSET latin1 COLLATE latin1_bin\n"
     "DETERMINISTIC NO SQL COMMENT 'keeps; its charset'\n"
     "BEGIN\n"
     "  DECLARE r VARCHAR(64) DEFAULT '';\n"
     "  IF y > 0 THEN SET r = CONCAT(x, ';', y); END IF;\n"
     "  RETURN r;\n"
     "END", ""},
    {"p_invoker",
     "PROCEDURE p_invoker()\n"
     "MODIFIES SQL DATA SQL SECURITY INVOKER COMMENT 'it''s \"quoted\"; \\\\ too'\n"
     "BEGIN\n"
     "  SELECT 'a;b' AS s; # hash comment;\n"
     "END", ""},
    {"f_plain", "FUNCTION f_plain(a INT) RETURNS int(11) DETERMINISTIC RETURN a * 2", ""},
    {"f_aggregate",
     "AGGREGATE FUNCTION f_aggregate(x INT) RETURNS INT\n"
     "BEGIN\n"
     "  DECLARE s INT DEFAULT 0;\n"
     "  DECLARE CONTINUE HANDLER FOR NOT FOUND RETURN s;\n"
     "  LOOP\n"
     "    FETCH GROUP NEXT ROW;\n"
     "    SET s = s + x;\n"
     "  END LOOP;\n"
     "END", ""},
    // Declarations before BEGIN, and a body the default mode cannot read.
    {"p_oracle", "PROCEDURE p_oracle(a IN INT) AS x INT := 0; BEGIN x := a; END", "ORACLE"},
    {"f_oracle",
     "FUNCTION f_oracle(a VARCHAR(10)) RETURN VARCHAR COMMENT 'o; \\\\ ''q''' AS\n"
     "BEGIN\n"
     "  RETURN a || ';' || \"a\";\n"
     "END",
     "ORACLE"},
    // Reads as a numeric OR under the default mode.
    {"f_pipes", "FUNCTION f_pipes() RETURNS VARCHAR(10) DETERMINISTIC RETURN 'a' || 'b'",
     "PIPES_AS_CONCAT"},
    // A body whose last line ends in a comment: the delimiter goes after it.
    {"f_dash_end", "FUNCTION f_dash_end() RETURNS INT DETERMINISTIC RETURN 0 -- zero", ""},
    {"p_hash_end", "PROCEDURE p_hash_end() SELECT 1 AS one # one", ""},
    {"f_oracle_end", "FUNCTION f_oracle_end() RETURN INT AS BEGIN RETURN 0; END -- zero", "ORACLE"},
    // A backslash is an ordinary character in both the body and the comment.
    {"p_no_backslash",
     "PROCEDURE p_no_backslash() COMMENT 'c:\\dir ''q''' SELECT 'c:\\dir\\' AS path",
     "NO_BACKSLASH_ESCAPES"},
};

// Already in quoted account form, since it is pasted as it stands after "DEFINER = ".
const std::string kLimitedDefiner = "'tabulant_limited'@'127.0.0.1'";

// The fixture's CREATE statement, after setting its mode when it has one.
std::string CreateUnderMode(const FixtureRoutine& fixture, const std::string& definer = {})
{
    // The server stores the sql_mode in force at creation with the routine, so the mode has to be
    // set ahead of the CREATE in the same text. An ORACLE fixture gives "SET SESSION sql_mode =
    // 'ORACLE'; CREATE ...".
    std::string sql;
    if (!fixture.mode.empty())
        sql = "SET SESSION sql_mode = '" + fixture.mode + "'; ";
    // The definer belongs between CREATE and the routine's kind, which is why the fixtures leave
    // out the leading "CREATE ". With a definer, f_aggregate becomes "CREATE DEFINER = ...
    // AGGREGATE FUNCTION f_aggregate(...".
    sql += "CREATE ";
    // Without a definer the server records the account that runs the CREATE.
    if (!definer.empty())
        sql += "DEFINER = " + definer + " ";
    return sql + fixture.create;
}

std::string SessionMode(CDBSession& session)
{
    // Has to run on the very session that executes the script, because the session mode differs
    // from connection to connection.
    std::string text;
    CQueryResult result;
    EXPECT_TRUE(CScriptRunner(session).ExecuteStatement("SELECT @@SESSION.sql_mode", text, result)) << text;
    // The EXPECT above does not leave the function, so an answer without rows has to be caught
    // before the first one is indexed.
    return result.rows.empty() ? std::string() : RowText(result.rows[0]);
}

// A routine as the server stores it, in both catalogue forms.
std::vector<std::string> StoredForm(const std::string& database, const std::string& name)
{
    // Read as admin, so the definition is visible even when the session under test belongs to the
    // limited user. The creation and alteration times are not selected: re-creating the routine
    // changes them, and the comparison would fail.
    std::vector<std::string> rows = test_server::AdminRows(
        "SELECT ROUTINE_TYPE, DTD_IDENTIFIER, CHARACTER_SET_NAME, COLLATION_NAME,"
        " ROUTINE_DEFINITION, IS_DETERMINISTIC, SQL_DATA_ACCESS, SECURITY_TYPE, ROUTINE_COMMENT,"
        " DEFINER, SQL_MODE FROM INFORMATION_SCHEMA.ROUTINES WHERE ROUTINE_SCHEMA='" + database +
        "' AND ROUTINE_NAME='" + name + "'");
    // The parameter rows follow the routine's own row, in a fixed order so that two snapshots
    // compare element by element. For a function, ordinal 0 describes the return value: f_plain
    // gives three rows, namely the routine, the return value and a.
    for (const std::string& row : test_server::AdminRows(
             "SELECT ORDINAL_POSITION, PARAMETER_MODE, PARAMETER_NAME, DTD_IDENTIFIER,"
             " CHARACTER_SET_NAME, COLLATION_NAME FROM INFORMATION_SCHEMA.PARAMETERS"
             " WHERE SPECIFIC_SCHEMA='" + database + "' AND SPECIFIC_NAME='" + name +
             "' ORDER BY ORDINAL_POSITION"))
        rows.push_back(row);
    return rows;
}

std::vector<std::string> ProcRow(const std::string& database, const std::string& name)
{
    // Holds the parameter list as text, where INFORMATION_SCHEMA.PARAMETERS gives it split up, and
    // the aggregate flag, which StoredForm does not read.
    return test_server::AdminRows(
        "SELECT type, param_list, returns, body, is_deterministic, sql_data_access,"
        " security_type, comment, sql_mode, aggregate FROM mysql.proc WHERE db='" + database + "' AND name='" + name +
        "'");
}

// A function written over a cp1251 connection: the server keeps its parameter
// list and body in that character set, its catalogue rows in UTF-8.
void ExpectCp1251FunctionRecreated(CDBSession& session, const std::string& database,
                                   const std::string& definer)
{
    // One byte for each letter here, against two in UTF-8, so text read in the wrong character set
    // cannot pass as equal.
    const std::string cyr = "\xC6\xF3\xEA"; // Жук in cp1251
    // A connection of its own, so that SET NAMES does not reach the session under test.
    CDBSession writer;
    const TestLogin admin = test_server::Admin();
    ASSERT_TRUE(writer.Connect(admin.user, admin.password, database, admin.host, admin.port));
    ASSERT_TRUE(writer.Query("SET NAMES cp1251"));
    ASSERT_TRUE(writer.Query("CREATE DEFINER = " + definer + " FUNCTION f_cyr(" + cyr +
                             " VARCHAR(10)) RETURNS VARCHAR(20) DETERMINISTIC COMMENT '" + cyr +
                             "' RETURN CONCAT(" + cyr + ", ' " + cyr + "')"))
        << writer.GetErrorText();
    // Makes sure the routine really was stored as cp1251. Had the server kept it in another
    // character set, the rest would pass without testing the conversion.
    ASSERT_EQ(test_server::AdminRows("SELECT character_set_client FROM mysql.proc WHERE db='" +
                                     database + "' AND name='f_cyr'"),
              std::vector<std::string>{"cp1251"});
    const std::string call = "SELECT `" + database + "`.f_cyr('a')";
    // The function joins its argument to a literal from its body, so the result shows that the
    // stored bytes were understood as Cyrillic: 'a' and ' Жук' give "a Жук".
    ASSERT_EQ(test_server::AdminRows(call), std::vector<std::string>{"a \u0416\u0443\u043a"});
    const std::vector<std::string> stored = StoredForm(database, "f_cyr");

    std::string error;
    const std::optional<std::string> script = RecreateScript(session, "f_cyr", error);
    // A fatal check, as the optional is dereferenced below. It leaves only this helper, not the
    // test that called it.
    ASSERT_TRUE(script) << error;
    std::string status;
    CQueryResult result;
    EXPECT_TRUE(CScriptRunner(session).ExecuteScript(*script, status, result)) << status << "\n" << *script;
    // The client character set is not among the compared columns, so the re-created routine may be
    // kept in the session's own set as long as its text reads the same.
    EXPECT_EQ(StoredForm(database, "f_cyr"), stored) << *script;
    EXPECT_EQ(test_server::AdminRows(call), std::vector<std::string>{"a \u0416\u0443\u043a"});
}

class RoutineRoundTrip : public DBFixture
{
protected:
    RoutineRoundTrip() : DBFixture("editors_routine") {}
};

TEST_F(RoutineRoundTrip, RecreateScriptKeepsTheStoredDefinition)
{
    // The list needs MariaDB: aggregate stored functions, ORACLE mode bodies and CREATE OR REPLACE
    // are its own.
    ASSERT_TRUE(session.IsMariaDB());
    for (const FixtureRoutine& fixture : kFixtureRoutines) {
        SCOPED_TRACE(fixture.name);
        // The fixtures name their routine without a database, so USE decides where it is created.
        test_server::Admin("USE `" + Database() + "`; " + CreateUnderMode(fixture));
        const std::vector<std::string> stored = StoredForm(Database(), fixture.name);
        const std::vector<std::string> proc = ProcRow(Database(), fixture.name);
        // Guards the comparison below: two empty lists would be equal too.
        ASSERT_EQ(proc.size(), 1u);
        // The fixture's mode is set through the admin call and not on this session, so this is the
        // mode the script has to give back.
        const std::string mode = SessionMode(session);

        std::string error;
        const std::optional<std::string> script =
            RecreateScript(session, fixture.name, error);
        ASSERT_TRUE(script) << error;
        // The line break in front shows that the CREATE begins a line of its own and is not the
        // first one: the lines that save and set the mode precede it.
        EXPECT_NE(script->find("\r\nCREATE OR REPLACE "), std::string::npos) << *script;
        std::string status;
        std::vector<std::string> columns, rows;
        EXPECT_TRUE(ExecuteScript(*script, status, columns, rows)) << status << "\n" << *script;
        EXPECT_EQ(StoredForm(Database(), fixture.name), stored) << *script;
        EXPECT_EQ(ProcRow(Database(), fixture.name), proc) << *script;
        // The mode matches again only if the script ran through to its last statement, which
        // restores it.
        EXPECT_EQ(SessionMode(session), mode) << *script;
    }
}

TEST_F(RoutineRoundTrip, RoutineOfAnotherCharacterSetKeepsItsText)
{
    ExpectCp1251FunctionRecreated(session, Database(), "'tabulant_admin'@'127.0.0.1'");
}

TEST_F(RoutineRoundTrip, LookUpsKeepToTheCurrentDatabase)
{
    const std::string other = test_server::FreshDatabase(test_server::UniqueName("editors_other"));
    // The two routines called dup differ in kind, so a look-up that ignored the database would
    // find the wrong type or two candidates. The name twin is ambiguous inside the current
    // database itself.
    test_server::Admin("CREATE PROCEDURE `" + other + "`.dup() SELECT 'other';"
                       "CREATE FUNCTION `" + Database() + "`.dup() RETURNS INT RETURN 1;"
                       "CREATE PROCEDURE `" + other + "`.elsewhere() SELECT 1;"
                       "CREATE PROCEDURE `" + Database() + "`.twin() SELECT 1;"
                       "CREATE FUNCTION `" + Database() + "`.twin() RETURNS INT RETURN 2;");

    std::string type, error;
    EXPECT_TRUE(ReadRoutineType(session, "dup", type, error));
    EXPECT_EQ(type, "FUNCTION");
    const std::optional<std::string> script = RecreateScript(session, "dup", error);
    ASSERT_TRUE(script) << error;
    const std::vector<std::string> created =
        test_server::AdminRows("SELECT sql_mode FROM mysql.proc WHERE db='" + Database() + "'");
    // One row for dup and two for twin. They were created by one call that never changes the mode,
    // so the first row's mode holds for dup whatever order the rows come in.
    ASSERT_EQ(created.size(), 3u);
    // The return type appears as the server spells it, int(11), although the function was created
    // with INT.
    EXPECT_EQ(*script, "SET @tabulant_saved_mode = IFNULL(@tabulant_saved_mode, @@SESSION.sql_mode);\r\n"
                       "SET SESSION sql_mode = '" + created[0] + "';\r\n"
                       "\r\n"
                       "CREATE OR REPLACE FUNCTION `dup`\r\n()\r\n\tRETURNS int(11)\r\n"
                       "\tNOT DETERMINISTIC\r\nRETURN 1;\r\n"
                       "\r\n"
                       "SET SESSION sql_mode = @tabulant_saved_mode, @tabulant_saved_mode = NULL;");

    // Only in another database, or both a procedure and a function here: nothing.
    for (const char* name : {"elsewhere", "twin", "missing"}) {
        // Filled beforehand to show that the call clears it. The type likewise still holds
        // "FUNCTION" from dup on the first pass.
        error = "x";
        EXPECT_FALSE(ReadRoutineType(session, name, type, error)) << name;
        EXPECT_EQ(type, "") << name;
        EXPECT_EQ(error, "") << name;
        error = "x";
        EXPECT_FALSE(RecreateScript(session, name, error)) << name;
        EXPECT_EQ(error, "") << name;
    }
    test_server::DropDatabase(other);

    session.Close();
    // The function dup still exists, so here only the closed connection can be the cause, and the
    // error must say so instead of staying empty.
    EXPECT_FALSE(RecreateScript(session, "dup", error));
    EXPECT_EQ(error, "MySql is not initialized");
    EXPECT_FALSE(ReadRoutineType(session, "dup", type, error));
    EXPECT_EQ(error, "MySql is not initialized");
}

// A user without rights on the mysql schema reads INFORMATION_SCHEMA instead.
class LimitedRoutineRoundTrip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test_server::FreshDatabase(m_database);
        const TestLogin limited = test_server::Limited();
        // A fatal failure in SetUp makes GoogleTest skip the test body, while TearDown still runs
        // and drops the database.
        ASSERT_TRUE(session.Connect(limited.user, limited.password, m_database, limited.host,
                                    limited.port))
            << session.GetErrorText();
        session.SetDatabase(m_database);
    }

    void TearDown() override
    {
        session.Close();
        test_server::DropDatabase(m_database);
    }

    // GoogleTest builds a new fixture object for each test, so each test gets a database name of
    // its own before SetUp runs.
    std::string m_database = test_server::UniqueName("limited_editors");
    CDBSession session;
};

TEST_F(LimitedRoutineRoundTrip, RecreateScriptKeepsTheDefinition)
{
    // Proves the premise of this fixture. The error number is checked too, so that a query failing
    // for another reason does not count as a refusal.
    ASSERT_FALSE(session.Query("SELECT type FROM mysql.proc;"));
    ASSERT_EQ(session.GetLastErrorNumber(), 1142u);
    for (const FixtureRoutine& fixture : kFixtureRoutines) {
        SCOPED_TRACE(fixture.name);
        // Owned by the limited user, who may then read the definition.
        test_server::Admin("USE `" + m_database + "`; " + CreateUnderMode(fixture, kLimitedDefiner));
        const std::vector<std::string> stored = StoredForm(m_database, fixture.name);
        const std::string mode = SessionMode(session);

        std::string type, error;
        EXPECT_TRUE(ReadRoutineType(session, fixture.name, type, error));
        // Searched for anywhere in the text, because "AGGREGATE " can stand before the kind, as in
        // f_aggregate.
        EXPECT_NE(fixture.create.find(type + " " + fixture.name + "("), std::string::npos) << type;
        const std::optional<std::string> script =
            RecreateScript(session, fixture.name, error);
        ASSERT_TRUE(script) << error;
        std::string text;
        CQueryResult result;
        EXPECT_TRUE(CScriptRunner(session).ExecuteScript(*script, text, result)) << text << "\n" << *script;
        // DEFINER is among the compared columns, while the script names none. The routine comes
        // back owned by the account that runs the script, which matches because the fixture was
        // created for that same account.
        EXPECT_EQ(StoredForm(m_database, fixture.name), stored) << *script;
        EXPECT_EQ(SessionMode(session), mode) << *script;
        EXPECT_EQ(error, "");
    }
}

TEST_F(LimitedRoutineRoundTrip, RoutineOfAnotherCharacterSetKeepsItsText)
{
    ExpectCp1251FunctionRecreated(session, m_database, kLimitedDefiner);
}

TEST_F(LimitedRoutineRoundTrip, HiddenDefinitionGivesNoScriptButATypeForDrop)
{
    // Owned by another account, so the server shows the limited user that the routine exists but
    // withholds its body.
    test_server::Admin("CREATE DEFINER='tabulant_admin'@'127.0.0.1' PROCEDURE `" + m_database +
                       "`.theirs() SELECT 1");
    std::string type, error;
    // A hidden body counts as nothing to script and not as a failure, hence the empty error.
    EXPECT_FALSE(RecreateScript(session, "theirs", error));
    EXPECT_EQ(error, "");
    // The kind is readable without the body, and a DROP statement needs no more than kind and
    // name.
    EXPECT_TRUE(ReadRoutineType(session, "theirs", type, error));
    EXPECT_EQ(type, "PROCEDURE");
}

} // namespace
