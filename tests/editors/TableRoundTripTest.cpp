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
        EXPECT_TRUE(definition.LoadColumns(session, error)) << error;
        return definition;
    }
};

struct FixtureTable
{
    std::string name;
    std::string columns;
};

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
};

TEST_F(TableRoundTrip, LoadedTableRebuildsAsItWas)
{
    for (const FixtureTable& fixture : kFixtureTables) {
        SCOPED_TRACE(fixture.name);
        test_server::Admin("CREATE TABLE " + QuoteIdentifier(Database()) + "." +
                           QuoteIdentifier(fixture.name) + " (" + fixture.columns + ")");
        const std::string before = ShowCreate(fixture.name);
        ASSERT_FALSE(before.empty());

        TableDefinition table = Load(fixture.name);
        ASSERT_FALSE(table.fields.empty());
        table.ToggleKey(0);
        table.ToggleKey(0);
        const TableScript result = table.BuildScript(fixture.name);
        ASSERT_TRUE(result.script);
        std::string status;
        std::vector<std::string> columns, rows;
        EXPECT_TRUE(ExecuteScript(*result.script, status, columns, rows))
            << status << "\n" << *result.script;
        EXPECT_EQ(ShowCreate(fixture.name), before) << *result.script;
    }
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
    const std::vector<Expected> expected = {
        {"id", "int(11)", "", false, true},       {"s", "varchar(9)", "'it''s'", false, false},
        {"e", "varchar(2)", "''", true, false},   {"n", "int(11)", "", false, false},
        {"m", "int(11)", "NULL", true, false},
    };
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
    table.AddField(added);
    table.DropField(1);
    const TableScript result = table.BuildScript("my t");
    ASSERT_TRUE(result.script);
    EXPECT_FALSE(result.createMode);
    Run(*result.script);
    EXPECT_EQ(test_server::AdminRows("SELECT COLUMN_NAME, IS_NULLABLE, COLUMN_DEFAULT FROM"
                                     " INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA='" +
                                     Database() + "' AND TABLE_NAME='my t' ORDER BY ORDINAL_POSITION"),
              (std::vector<std::string>{"id\tNO\tnull", "qty\tNO\t0"}));
}

TEST_F(TableRoundTrip, MissingTableOrFailedQueryLeavesAnEmptyAlterModeDefinition)
{
    TableDefinition missing = Load("no_such_table");
    EXPECT_TRUE(missing.alterMode);
    EXPECT_TRUE(missing.fields.empty());
    EXPECT_EQ(missing.BuildScript("no_such_table").messages,
              std::vector<std::string>{"No changes is detected"});

    session.Close();
    TableDefinition offline;
    offline.existingName = "t";
    std::string error;
    EXPECT_FALSE(offline.LoadColumns(session, error));
    EXPECT_TRUE(offline.alterMode);
    EXPECT_TRUE(offline.fields.empty());
    EXPECT_EQ(error, "MySql is not initialized");
}

} // namespace
