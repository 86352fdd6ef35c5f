/*
 * Checks against a live server that a table read into a TableDefinition can be turned back into
 * SQL that rebuilds or alters it without loss. The tests create tables through the admin
 * connection, load them through the session, build a script and run it, then compare SHOW CREATE
 * TABLE text or INFORMATION_SCHEMA rows. A loaded definition starts in alter mode, where
 * BuildScript describes only changes. Toggling a key twice leaves that mode with the fields as
 * loaded, so the next script drops and creates the whole table. The toggles therefore come after
 * the load and before BuildScript.
 */
#include "db/SqlText.h"
#include "editors/TableDefinition.h"
#include "tests/db/DBFixture.h"

#include <string>
#include <vector>

namespace {

class TableRoundTrip : public DBFixture
{
protected:
    TableRoundTrip() : DBFixture("editors_table") {}

    // The returned row holds the table name, a tab and the CREATE text, so two tables compare
    // equal only if their names match too. No row gives an empty string; callers that compare two
    // results need the first to be non-empty, or two failed reads would look equal.
    std::string ShowCreate(const std::string& table)
    {
        const auto rows =
            test_server::AdminRows("SHOW CREATE TABLE " + QuoteIdentifier(Database()) + "." + QuoteIdentifier(table));
        return rows.empty() ? std::string() : rows[0];
    }

    TableDefinition Load(const std::string& table)
    {
        TableDefinition definition;
        definition.existingName = table;
        std::string error;
        // ASSERT macros return void and cannot stand in a function with a result, so a failed load
        // is recorded here and the test goes on with whatever was read.
        EXPECT_EQ(definition.LoadColumns(session, error), TableLoad::Loaded);
        EXPECT_EQ(error, "");
        return definition;
    }
};

// One table to create and rebuild. The name is quoted when the statement is put together, while
// the other parts go in as raw SQL.
struct FixtureTable
{
    std::string name;
    std::string columns;
    // Added straight after the closing parenthesis, so a value that is not empty begins with a
    // space.
    std::string options = {}; // table options after the column list
    // Written without a closing semicolon, because the test adds the separator itself.
    std::string before = {};  // statements run first: tables it refers to
};

// All entries are created in one database and stay there, so names must differ from each other and
// from tables made in the before part, such as parent. Backslashes are escaped twice, once for C++
// and once for SQL: four in the source reach the server as two and are stored as one in the
// default SQL mode. Several values hold semicolons, quotes or backticks, so that splitting a
// script into statements is tested along with quoting. IGNORED keys are MariaDB syntax, which ties
// the list to that server.
const std::vector<FixtureTable> kFixtureTables = {
    {"auto_key", "id INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY, name VARCHAR(30) NOT NULL"},
    {"composite", "a INT NOT NULL, b VARCHAR(10) NOT NULL, c INT, PRIMARY KEY (b, a)"},
    {"strings",
     "s1 VARCHAR(20) NOT NULL DEFAULT 'it''s', s2 VARCHAR(20) DEFAULT 'back\\\\slash',"
     " s3 VARCHAR(5) NOT NULL DEFAULT '', s4 CHAR(4) DEFAULT 'null', s5 VARCHAR(9) DEFAULT 'a;b',"
     " s6 VARCHAR(9) DEFAULT '\"q\"'"},
    {"nulls",
     "n1 INT NOT NULL, n2 INT NULL, n3 INT DEFAULT NULL, tx TEXT, bl BLOB,"
     " dt DATETIME DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,"
     " ts TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP"},
    {"numbers",
     "d DECIMAL(10,2) NOT NULL DEFAULT 1.50, e ENUM('x','y','z''q') DEFAULT 'y',"
     " st SET('a','b') NOT NULL DEFAULT 'a,b', u INT(10) UNSIGNED ZEROFILL DEFAULT 7,"
     " bi BIGINT UNSIGNED, f DOUBLE DEFAULT -1.5, bt BIT(3) DEFAULT b'101', ex INT DEFAULT (1 + 2)"},
    {"generated",
     "k INT NOT NULL PRIMARY KEY, v INT AS (k * 2) VIRTUAL, w VARCHAR(12) AS (CONCAT(k, ';')) STORED"},
    {"charsets",
     "a VARCHAR(10) CHARACTER SET latin1 NOT NULL COMMENT 'first; one',"
     " b TEXT COLLATE utf8mb4_bin, c VARCHAR(4) CHARACTER SET ascii COLLATE ascii_bin DEFAULT 'z'"
     " COMMENT 'it''s'"},
    {"odd `name; x", "`col one` INT NOT NULL PRIMARY KEY, `back``tick` VARCHAR(3) DEFAULT 'b'"},
    // auto_increment needs a key of its own once the primary key does not start with it.
    {"auto_second", "grp INT NOT NULL, id INT NOT NULL AUTO_INCREMENT, PRIMARY KEY (grp, id), KEY (id)"},
    {"serial", "id SERIAL, v INT"},
    {"prefix_key", "k INT NOT NULL, name VARCHAR(20) NOT NULL, PRIMARY KEY (k, name(5))"},
    {"text_key", "t TEXT NOT NULL, n INT, PRIMARY KEY (t(20))"},
    {"descending_key", "a INT NOT NULL, b INT NOT NULL, PRIMARY KEY (a DESC, b)"},
    {"column_checks",
     "a INT CHECK (a > 0), j JSON, c INT NOT NULL DEFAULT 1 COMMENT 'c;' CHECK (c <> 0),"
     " g INT AS (a * 2) VIRTUAL CHECK (g < 100)"},
    {"indexes",
     "id INT NOT NULL PRIMARY KEY, a INT, b VARCHAR(30), t TEXT, UNIQUE KEY ua (a),"
     " KEY ab (a DESC, b(4)) COMMENT 'it''s', FULLTEXT KEY ft (b, t), UNIQUE KEY long_t (t),"
     " KEY hidden (b) IGNORED, FULLTEXT KEY ft_t (t), KEY `odd ``key` (b)"},
    {"table_checks", "a INT, b INT, CONSTRAINT a_below_b CHECK (a < b), CHECK (b > 0)"},
    {"myisam_options", "id INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY, s VARCHAR(10)",
     " ENGINE=MyISAM DEFAULT CHARSET=latin1 COLLATE=latin1_bin ROW_FORMAT=FIXED"
     " COMMENT='it''s; a \"table\"' AUTO_INCREMENT=42"},
    {"innodb_options", "id INT NOT NULL PRIMARY KEY, s TEXT", " ROW_FORMAT=COMPACT COMMENT='c'"},
    // MyISAM alone allows auto_increment on the second column of the only key.
    {"myisam_auto", "grp INT NOT NULL, id INT NOT NULL AUTO_INCREMENT, PRIMARY KEY (grp, id)",
     " ENGINE=MyISAM"},
    {"child",
     "id INT NOT NULL PRIMARY KEY, p INT, q INT,"
     " CONSTRAINT fk_p FOREIGN KEY (p) REFERENCES parent (id) ON DELETE CASCADE ON UPDATE SET NULL,"
     " CONSTRAINT fk_self FOREIGN KEY (q) REFERENCES child (id)",
     "", "CREATE TABLE parent (id INT NOT NULL PRIMARY KEY)"},
};

TEST_F(TableRoundTrip, LoadedTableRebuildsAsItWas)
{
    for (const FixtureTable& fixture : kFixtureTables) {
        SCOPED_TRACE(fixture.name);
        // USE lets unqualified names such as parent resolve to the test database. For child this
        // gives USE, then CREATE TABLE parent, then CREATE TABLE `child`; with an empty before
        // part the second separator is left out, so no empty statement is sent.
        test_server::Admin("USE " + QuoteIdentifier(Database()) + "; " + fixture.before +
                           (fixture.before.empty() ? "" : "; ") + "CREATE TABLE " +
                           QuoteIdentifier(fixture.name) + " (" + fixture.columns + ")" +
                           fixture.options);
        // Must be read before the script runs, since the script drops this table.
        const std::string before = ShowCreate(fixture.name);
        ASSERT_FALSE(before.empty());

        TableDefinition table = Load(fixture.name);
        // ToggleKey(0) below needs a first field.
        ASSERT_FALSE(table.fields.empty());
        // The two calls cancel out for the key but still end alter mode. In composite, field 0 is
        // a, the second column of PRIMARY KEY (b, a): it leaves the key and must return to the
        // same place, or the comparison below fails. In text_key and descending_key the prefix
        // length and the DESC of field 0 must survive in the same way. Where field 0 is no key, it
        // is added and taken out again.
        table.ToggleKey(0);
        table.ToggleKey(0);
        const TableScript result = table.BuildScript(fixture.name);
        ASSERT_TRUE(result.script);
        std::string status;
        std::vector<std::string> columns, rows;
        EXPECT_TRUE(ExecuteScript(*result.script, status, columns, rows))
            << status << "\n" << *result.script;
        // The whole text is compared, so indexes, checks, comments, character sets and table
        // options count as well as columns, including the AUTO_INCREMENT=42 counter of
        // myisam_options.
        EXPECT_EQ(ShowCreate(fixture.name), before) << *result.script;
    }
}

// The rebuild of a loaded table, after a change that leaves alter mode.
TableScript RebuildScript(TableDefinition& table)
{
    // A single toggle would change the primary key; the second one puts it back.
    table.ToggleKey(0);
    table.ToggleKey(0);
    return table.BuildScript(table.existingName);
}

// Covers what a DROP takes with it beyond the table itself: first with foreign keys that block the
// drop, then with only a trigger left.
TEST_F(TableRoundTrip, ScriptNamesWhatTheDropAlsoDrops)
{
    // A second database gives a foreign key from outside the table's own schema. The note writes
    // that table as database.invoices, but orders without a prefix.
    const std::string other = test_server::FreshDatabase(test_server::UniqueName("editors_table_x"));
    test_server::Admin("USE `" + Database() + "`;"
                       "CREATE TABLE customers (id INT NOT NULL PRIMARY KEY, n INT);"
                       "CREATE TABLE orders (id INT NOT NULL PRIMARY KEY, c INT,"
                       " CONSTRAINT fk_x FOREIGN KEY (c) REFERENCES customers (id));"
                       "CREATE TABLE `" + other + "`.invoices (c INT,"
                       " CONSTRAINT fk_y FOREIGN KEY (c) REFERENCES `" + Database() + "`.customers (id));"
                       "CREATE TRIGGER trg1 BEFORE INSERT ON customers FOR EACH ROW SET NEW.n = 1;");
    const std::string before = ShowCreate("customers");

    TableDefinition customers = Load("customers");
    const TableScript blocked = RebuildScript(customers);
    ASSERT_TRUE(blocked.script);
    // The trigger comes before the foreign keys, and the note is a single SQL comment line ahead
    // of the DROP. Only this opening is compared, because the CREATE part is covered by the round
    // trip above.
    const std::string start = "-- Dropping this table also drops: trigger trg1; foreign key fk_x on"
                              " orders; foreign key fk_y on " + other + ".invoices\r\n"
                              "DROP TABLE `customers`;\r\n\r\n";
    EXPECT_EQ(blocked.script->substr(0, start.size()), start);
    // With foreign key checks on, the DROP fails first and nothing changes.
    std::string text;
    std::vector<std::string> columns, rows;
    // The script must stop at the failed DROP. The definition and the trigger are both checked
    // afterwards, since SHOW CREATE TABLE does not list triggers.
    EXPECT_FALSE(ExecuteScript(*blocked.script, text, columns, rows));
    EXPECT_EQ(ShowCreate("customers"), before);
    const std::string trigger = "SELECT TRIGGER_NAME FROM INFORMATION_SCHEMA.TRIGGERS"
                                " WHERE EVENT_OBJECT_SCHEMA='" + Database() + "'";
    EXPECT_EQ(test_server::AdminRows(trigger), std::vector<std::string>{"trg1"});

    // Without the foreign keys the table rebuilds as it was; the trigger goes, as said.
    test_server::Admin("DROP TABLE `" + Database() + "`.orders; DROP DATABASE `" + other + "`");
    // BuildScript is given no session, so a fresh load is needed for the note to reflect that the
    // foreign keys are gone.
    TableDefinition alone = Load("customers");
    const TableScript rebuilt = RebuildScript(alone);
    ASSERT_TRUE(rebuilt.script);
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix.
    EXPECT_EQ(rebuilt.script->rfind("-- Dropping this table also drops: trigger trg1\r\nDROP TABLE", 0),
              0u) << *rebuilt.script;
    Run(*rebuilt.script);
    EXPECT_EQ(ShowCreate("customers"), before);
    EXPECT_TRUE(test_server::AdminRows(trigger).empty());
}

// Dropping columns in a rebuild must leave the same table as dropping them on the server would.
// Here KEY ab (a, b) shrinks to ab (b), a_only disappears with its only column, and the checks and
// foreign keys on dropped columns go too.
TEST_F(TableRoundTrip, DroppedFieldsTakeTheirIndexesChecksAndForeignKeys)
{
    // The expected table sits in a database of its own because it must also be called t for the
    // SHOW CREATE TABLE rows to match.
    const std::string reference = test_server::FreshDatabase(test_server::UniqueName("editors_table_r"));
    test_server::Admin("USE `" + Database() + "`;"
                       "CREATE TABLE parent (id INT NOT NULL PRIMARY KEY);"
                       "CREATE TABLE t (id INT NOT NULL PRIMARY KEY, a INT, b INT, c INT,"
                       " KEY ab (a, b), KEY a_only (a), CONSTRAINT b_pos CHECK (b > 0),"
                       " CONSTRAINT a_pos CHECK (a > 0), CONSTRAINT fk_c FOREIGN KEY (c) REFERENCES parent (id));"
                       // What the server itself keeps once a and c are gone.
                       "CREATE TABLE `" + reference + "`.t (id INT NOT NULL PRIMARY KEY, b INT,"
                       " KEY ab (b), CONSTRAINT b_pos CHECK (b > 0));");
    TableDefinition table = Load("t");
    ASSERT_EQ(table.fields.size(), 4u);
    table.ToggleKey(0);
    table.ToggleKey(0);
    // The higher index goes first: dropping a at 1 would move c from 3 to 2.
    table.DropField(3);
    table.DropField(1);
    EXPECT_FALSE(table.alterMode);
    const TableScript result = table.BuildScript("t");
    ASSERT_TRUE(result.script);
    // The note names the check and the foreign key that are lost, but not the index a_only. The
    // check b_pos stays and is not mentioned.
    EXPECT_EQ(result.script->rfind("-- Dropping this table also drops: check a_pos; foreign key fk_c\r\n", 0),
              0u) << *result.script;
    Run(*result.script);
    const auto referenceRows = test_server::AdminRows("SHOW CREATE TABLE `" + reference + "`.t");
    ASSERT_EQ(referenceRows.size(), 1u);
    EXPECT_EQ(ShowCreate("t"), referenceRows[0]) << *result.script;
    test_server::DropDatabase(reference);
}

TEST_F(TableRoundTrip, LoadedFieldsShowDefaultsAsSqlLiterals)
{
    test_server::Admin("CREATE TABLE `" + Database() + "`.t (id INT NOT NULL AUTO_INCREMENT,"
                       " s VARCHAR(9) NOT NULL DEFAULT 'it''s', e VARCHAR(2) DEFAULT '',"
                       " n INT NOT NULL, m INT, PRIMARY KEY (id))");
    const TableDefinition table = Load("t");
    EXPECT_TRUE(table.alterMode);
    struct Expected
    {
        std::string name, type, defaultValue;
        bool allowNull, isKey;
    };
    // The default is SQL text, which keeps three cases apart: an empty string for no default (id,
    // n), two quotes for an empty string default (e), and NULL for a nullable column without a
    // default of its own (m).
    const std::vector<Expected> expected = {
        {"id", "int(11)", "", false, true},       {"s", "varchar(9)", "'it''s'", false, false},
        {"e", "varchar(2)", "''", true, false},   {"n", "int(11)", "", false, false},
        {"m", "int(11)", "NULL", true, false},
    };
    // The loop indexes both lists by position, so a difference in size has to end the test here.
    ASSERT_EQ(table.fields.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(table.fields[i].name, expected[i].name);
        EXPECT_EQ(table.fields[i].type, expected[i].type);
        EXPECT_EQ(table.fields[i].defaultValue, expected[i].defaultValue) << expected[i].name;
        EXPECT_EQ(table.fields[i].allowNull, expected[i].allowNull) << expected[i].name;
        EXPECT_EQ(table.fields[i].isKey, expected[i].isKey) << expected[i].name;
    }
    EXPECT_TRUE(table.fields[0].autoIncrement);
}

TEST_F(TableRoundTrip, AlterScriptRunsOnTheServer)
{
    test_server::Admin("CREATE TABLE `" + Database() + "`.`my t` (id INT NOT NULL PRIMARY KEY,"
                       " `old col` INT)");
    TableDefinition table = Load("my t");
    FieldInfo added;
    added.name = "qty";
    added.type = "integer";
    added.defaultValue = "0";
    // The new field goes to the end, giving id, old col, qty, so index 1 still means old col in
    // the next call.
    table.AddField(added);
    table.DropField(1);
    const TableScript result = table.BuildScript("my t");
    ASSERT_TRUE(result.script);
    // Adding and dropping fields keeps alter mode, unlike toggling a key.
    EXPECT_FALSE(result.createMode);
    Run(*result.script);
    // AdminRows joins the columns of a row with tabs and writes SQL NULL as null. The column qty
    // is NOT NULL because allowNull was not set on the added field.
    EXPECT_EQ(test_server::AdminRows("SELECT COLUMN_NAME, IS_NULLABLE, COLUMN_DEFAULT FROM"
                                     " INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA='" +
                                     Database() + "' AND TABLE_NAME='my t' ORDER BY ORDINAL_POSITION"),
              (std::vector<std::string>{"id\tNO\tnull", "qty\tNO\t0"}));
}

TEST_F(TableRoundTrip, MissingTableOrFailedQueryReadsNothing)
{
    // A view is no table either.
    test_server::Admin("CREATE VIEW `" + Database() + "`.v AS SELECT 1 AS one");
    for (const char* name : {"no_such_table", "v"}) {
        TableDefinition missing;
        missing.existingName = name;
        std::string error;
        // Missing means the query worked but found no such table, while Failed below means the
        // query itself did not run.
        EXPECT_EQ(missing.LoadColumns(session, error), TableLoad::Missing) << name;
        EXPECT_EQ(error, "Table not found");
        EXPECT_TRUE(missing.alterMode);
        EXPECT_TRUE(missing.fields.empty());
    }

    session.Close();
    TableDefinition offline;
    offline.existingName = "t";
    std::string error;
    EXPECT_EQ(offline.LoadColumns(session, error), TableLoad::Failed);
    EXPECT_EQ(error, "MySql is not initialized");
    EXPECT_TRUE(offline.alterMode);
    EXPECT_TRUE(offline.fields.empty());
    // A definition that never loaded stays in alter mode without changes, so building it gives a
    // message rather than a script that could touch the table.
    EXPECT_EQ(offline.BuildScript("t").messages, std::vector<std::string>{"No changes is detected"});
}

} // namespace
