// Designer scripts run on the private server: what they leave of the table
// and of its rows.

#include "db/SqlText.h"
#include "db/TableDescription.h"
#include "editors/TableDefinition.h"
#include "tests/db/DBFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Each test takes a table through the same path: Load reads it into a TableDefinition, the test
// edits that copy in memory, Build turns the edits into a script, and RunScript executes it.
// ShowCreate and Rows then ask the server directly through AdminRows, not through
// ReadTableDescription, so a mistake in the reader cannot hide itself in the comparison.
class TableRoundTrip : public DBFixture
{
protected:
    TableRoundTrip() : DBFixture("editors_table") {}

    // Database and table are quoted separately and joined by a dot, so a name with a semicolon, a
    // space or a backtick stays one identifier and the query does not depend on a current
    // database.
    std::string Qualified(const std::string& table) { return QuoteIdentifier(Database()) + "." + QuoteIdentifier(table); }

    // Gives the server's own text of the table, which the tests compare whole or search for parts.
    // No row gives an empty string, so a test that uses the text as its baseline must first assert
    // that it is not empty, or two failed reads would compare equal.
    std::string ShowCreate(const std::string& table)
    {
        const auto rows = test_server::AdminRows("SHOW CREATE TABLE " + Qualified(table));
        return rows.empty() ? std::string() : rows[0];
    }

    // Reads the table as it stands on the server now; edits made to an earlier TableDefinition are
    // not in it unless their script has run. Tests therefore load again after each script before
    // they edit further.
    TableDefinition Load(const std::string& table)
    {
        TableDefinition definition;
        definition.existingName = table;
        STableDescription description;
        std::string error;
        // This is EXPECT and not ASSERT because gtest's fatal assertions return without a value
        // and cannot be used in a function that returns one. After a failed read the caller still
        // gets a definition, so tests that index its fields check sizes or names first.
        EXPECT_EQ(ReadTableDescription(session, table, description, error), ETableRead::Read) << error;
        definition.Load(description);
        return definition;
    }

    // The script of the edits, counting on the server what they may lose.
    BuildOutcome Build(const TableDefinition& table)
    {
        // The counter runs while BuildScript is working, on the session the table was read
        // through. The counts end up in the script's leading comments, as the test of cut values
        // shows.
        const RowCounter counter = [this](const std::string& sql, uint64_t& count, std::string& error) {
            return CountRows(session, sql, count, error);
        };
        // The table's own name is passed as the new name, so no test that goes through here asks
        // for a rename of the table itself.
        return table.BuildScript(table.existingName, counter);
    }

    bool RunScript(const std::string& script, std::string& status)
    {
        // Result sets are dropped: a script is judged by its return value, by the status text and
        // by what the server holds afterwards.
        Lines columns, rows;
        return ExecuteScript(script, status, columns, rows);
    }

    Lines Rows(const std::string& select) { return test_server::AdminRows(select); }
};

// Rows of the list below fill these members by position. The last two have defaults, so most rows
// stop after the columns, but a row that needs earlier statements must also give its options, as
// child does with an empty string.
struct FixtureTable
{
    std::string name;
    std::string columns;
    std::string options = {}; // table options after the column list
    std::string before = {};  // statements run first: tables it refers to
};

// The loop creates these tables in one database and drops none, so names must differ, also from
// tables made in the last member. Backslashes pass through two readers: 'back\\\\slash' here is
// 'back\\slash' in the SQL and back\slash as the stored default. The columns text goes between the
// parentheses of CREATE TABLE, so it may hold keys, indexes and constraints too.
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
     " ts TIMESTAMP(3) NOT NULL DEFAULT CURRENT_TIMESTAMP(3) ON UPDATE CURRENT_TIMESTAMP(3)"},
    {"numbers",
     "d DECIMAL(10,2) NOT NULL DEFAULT 1.50, e ENUM('x','y','z''q') DEFAULT 'y',"
     " st SET('a','b') NOT NULL DEFAULT 'a,b', u INT(10) UNSIGNED ZEROFILL DEFAULT 7,"
     " bi BIGINT UNSIGNED, f DOUBLE DEFAULT -1.5, bt BIT(3) DEFAULT b'101', ex INT DEFAULT (1 + 2),"
     " y YEAR, j JSON, ip INET6"},
    {"generated",
     "k INT NOT NULL PRIMARY KEY, v INT AS (k * 2) VIRTUAL, w VARCHAR(12) AS (CONCAT(k, ';')) STORED"},
    {"charsets",
     "a VARCHAR(10) CHARACTER SET latin1 NOT NULL COMMENT 'first; one',"
     " b TEXT COLLATE utf8mb4_bin, c VARCHAR(4) CHARACTER SET ascii COLLATE ascii_bin DEFAULT 'z'"
     " COMMENT 'it''s'"},
    {"odd `name; x", "`col one` INT NOT NULL PRIMARY KEY, `back``tick` VARCHAR(3) DEFAULT 'b', `zähler` INT"},
    {"auto_second", "grp INT NOT NULL, id INT NOT NULL AUTO_INCREMENT, PRIMARY KEY (grp, id), KEY (id)"},
    {"prefix_key", "k INT NOT NULL, name VARCHAR(20) NOT NULL, PRIMARY KEY (k, name(5))"},
    {"descending_key", "a INT NOT NULL, b INT NOT NULL, PRIMARY KEY (a DESC, b)"},
    {"column_checks",
     "a INT CHECK (a > 0), c INT NOT NULL DEFAULT 1 COMMENT 'c;' CHECK (c <> 0)"},
    {"indexes",
     "id INT NOT NULL PRIMARY KEY, a INT, b VARCHAR(30), t TEXT, UNIQUE KEY ua (a),"
     " KEY ab (a DESC, b(4)) COMMENT 'it''s', FULLTEXT KEY ft (b, t), KEY hidden (b) IGNORED"},
    {"table_checks", "a INT, b INT, CONSTRAINT a_below_b CHECK (a < b), CHECK (b > 0)"},
    {"myisam_options", "id INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY, s VARCHAR(10)",
     " ENGINE=MyISAM DEFAULT CHARSET=latin1 COLLATE=latin1_bin ROW_FORMAT=FIXED"
     " COMMENT='it''s; a \"table\"' AUTO_INCREMENT=42"},
    {"myisam_auto", "grp INT NOT NULL, id INT NOT NULL AUTO_INCREMENT, PRIMARY KEY (grp, id)", " ENGINE=MyISAM"},
    {"child",
     "id INT NOT NULL PRIMARY KEY, p INT, q INT,"
     " CONSTRAINT fk_p FOREIGN KEY (p) REFERENCES parent (id) ON DELETE CASCADE ON UPDATE SET NULL,"
     " CONSTRAINT fk_self FOREIGN KEY (q) REFERENCES child (id)",
     "", "CREATE TABLE parent (id INT NOT NULL PRIMARY KEY)"},
};

// Every column rewritten from what was read (a comment added, then taken
// away again) leaves the table as it was.
TEST_F(TableRoundTrip, LoadedColumnsRewriteAsTheyWere)
{
    for (const FixtureTable& fixture : kFixtureTables) {
        SCOPED_TRACE(fixture.name);
        // USE comes first because the statements after it name their tables without a database.
        // The separator is added only when there are earlier statements, so no empty statement is
        // sent.
        test_server::Admin("USE " + QuoteIdentifier(Database()) + "; " + fixture.before +
                           (fixture.before.empty() ? "" : "; ") + "CREATE TABLE " + QuoteIdentifier(fixture.name) +
                           " (" + fixture.columns + ")" + fixture.options);
        const std::string before = ShowCreate(fixture.name);
        ASSERT_FALSE(before.empty());

        TableDefinition table = Load(fixture.name);
        ASSERT_FALSE(table.fields.empty());
        // Copied before the loop changes the comments; the second half of the test puts them back
        // from here.
        const std::vector<FieldInfo> read = table.fields;
        for (size_t i = 0; i < table.fields.size(); ++i) {
            FieldInfo field = table.fields[i];
            // Appending makes the comment differ for a column that already has one as well as for
            // one that has none: 'first; one' becomes 'first; one~'. Each column is thus changed
            // and has to be written out again with its type, default, collation and checks.
            field.comment += "~";
            table.ReplaceField(i, field);
        }
        BuildOutcome result = Build(table);
        ASSERT_TRUE(result.script) << (result.messages.empty() ? "" : result.messages[0]);
        EXPECT_FALSE(result.createMode);
        std::string status;
        EXPECT_TRUE(RunScript(*result.script, status)) << status << "\n" << *result.script;
        // Without this, a script that ran but changed nothing would let the final comparison
        // succeed without having tested the rewriting.
        EXPECT_NE(ShowCreate(fixture.name), before);

        // The second edit starts from what the server now holds, marks included. Original comments
        // are matched by index, which relies on the first script having kept the number and order
        // of the columns.
        table = Load(fixture.name);
        for (size_t i = 0; i < table.fields.size(); ++i) {
            FieldInfo field = table.fields[i];
            field.comment = read[i].comment;
            table.ReplaceField(i, field);
        }
        result = Build(table);
        ASSERT_TRUE(result.script);
        EXPECT_TRUE(RunScript(*result.script, status)) << status << "\n" << *result.script;
        // The whole text is compared, so a lost index option, check, key rule or table option
        // fails here even though only column comments were edited. For myisam_options that
        // includes the counter at 42.
        EXPECT_EQ(ShowCreate(fixture.name), before) << *result.script;
        // A table loaded and not edited must yield no difference; a default or type read in
        // another form than it is compared in would show up here as a change.
        EXPECT_EQ(Build(Load(fixture.name)).messages, std::vector<std::string>{"No changes is detected"});
    }
}

// One table with rows, one edit per case; the rows read before (through the
// old columns) and after (through the new) are the same.
TEST_F(TableRoundTrip, EditsKeepEveryRow)
{
    // The two column lists are read in the same order and the results compared as text, so they
    // must line up: a rename puts the new name in the old one's place, and a dropped field is left
    // out of both.
    struct Case
    {
        const char* what;
        std::function<void(TableDefinition&)> edit;
        std::string before; // columns read before
        std::string after;  // and after
        std::string shows;  // what SHOW CREATE then holds
    };
    // The lambda returns a value, so a missing name is recorded with the non-fatal ADD_FAILURE and
    // index 0 is returned. The edit then goes on with the first field, but the case has already
    // failed.
    auto field = [](TableDefinition& t, const std::string& name) -> size_t {
        for (size_t i = 0; i < t.fields.size(); ++i)
            if (t.fields[i].name == name)
                return i;
        ADD_FAILURE() << name;
        return 0;
    };
    // Builds an edit that runs later, once the table has been loaded. The inner lambda must
    // capture by value, since name and how refer to arguments that are gone by the time the loop
    // calls it. The change is made on a copy of the field and handed over through ReplaceField,
    // which also updates what depends on the field, as the renamed index column shows.
    auto change = [field](const std::string& name, const std::function<void(FieldInfo&)>& how) {
        return [=](TableDefinition& t) {
            const size_t i = field(t, name);
            FieldInfo changed = t.fields[i];
            how(changed);
            t.ReplaceField(i, changed);
        };
    };
    // The doubled backtick is SQL quoting: the column is called mé`mo, and that is the form the
    // edits look up.
    const std::string all = "id, name, `mé``mo`, qty";
    const std::vector<Case> cases = {
        {"a longer length", change("name", [](FieldInfo& f) { f.type = "varchar(60)"; }), all, all,
         "`name` varchar(60) DEFAULT NULL"},
        {"a rename", change("mé`mo", [](FieldInfo& f) { f.name = "remark ü"; }), all, "id, name, `remark ü`, qty",
         "`remark ü` text"},
        {"a rename of an indexed field", change("name", [](FieldInfo& f) { f.name = "label"; }), all,
         "id, label, `mé``mo`, qty", "KEY `by_name` (`label`(5))"},
        {"a move to the front",
         [](TableDefinition& t) {
             // Each call moves the field one place, so the index follows it down: qty goes from 3
             // to 2, then to 1, then to 0, and ends up before id.
             t.MoveField(3, -1);
             t.MoveField(2, -1);
             t.MoveField(1, -1);
         },
         all, all, "(\n  `qty` int(11) DEFAULT NULL,\n  `id`"},
        {"a wider type", change("qty", [](FieldInfo& f) { f.type = "bigint(20)"; }), all, all,
         "`qty` bigint(20) DEFAULT NULL"},
        {"a narrower type that the values fit", change("qty", [](FieldInfo& f) { f.type = "smallint(6)"; }), all,
         all, "`qty` smallint(6)"},
        {"an added field", [](TableDefinition& t) { t.AddField([] {
             // AddField appends, which makes the new field number 4; the move then puts it at 3,
             // just before qty. Nullability is left at FieldInfo's default, which the expected NOT
             // NULL shows to be false.
             FieldInfo added;
             added.name = "flag";
             added.type = "tinyint(1)";
             added.defaultValue = "1";
             return added;
         }()); t.MoveField(4, -1); },
         all, all, "`flag` tinyint(1) NOT NULL DEFAULT 1,\n  `qty`"},
        {"a dropped field", [field](TableDefinition& t) { t.DropField(field(t, "mé`mo")); }, "id, name, qty",
         "id, name, qty", "KEY `by_name`"},
        {"NOT NULL on a field without NULLs", change("name", [](FieldInfo& f) { f.allowNull = false; }), all, all,
         "`name` varchar(20) NOT NULL"},
        {"a unique, a fulltext and a dropped index",
         [](TableDefinition& t) {
             t.indexes.clear();
             // In an index part the number is the prefix length, with 0 for the whole column, and
             // true asks for descending order. So {"qty", 0, true} is expected back as `qty` DESC,
             // while by_name has a prefix of 5.
             t.indexes.push_back({"u_qty", EIndexKind::Unique, {{"id"}, {"qty", 0, true}}, "", "", false, ""});
             t.indexes.push_back({"ft", EIndexKind::Fulltext, {{"mé`mo"}}, "", "", false, ""});
         },
         all, all, "UNIQUE KEY `u_qty` (`id`,`qty` DESC),\n  FULLTEXT KEY `ft` (`mé``mo`)"},
        {"a changed index", [](TableDefinition& t) { t.indexes[0].parts.push_back({"qty", 0, false}); }, all, all,
         "KEY `by_name` (`name`(5),`qty`)"},
        {"a check", [](TableDefinition& t) { t.checks.push_back({"qty_pos", "`qty` >= -10", ""}); }, all, all,
         "CONSTRAINT `qty_pos` CHECK (`qty` >= -10)"},
        {"table options",
         [](TableDefinition& t) {
             t.options.engine = "Aria";
             t.options.comment = "it's";
             t.options.autoIncrement = "100";
         },
         all, all, "ENGINE=Aria AUTO_INCREMENT=100"},
        {"a new primary key",
         [field](TableDefinition& t) {
             // The order of requirements matters to the server: an AUTO_INCREMENT column has to be
             // in a key, so id loses the attribute as it leaves the primary key, and a primary key
             // column cannot be NULL, so name becomes NOT NULL. The four names inserted below are
             // distinct and none is NULL, so they can serve as the key.
             t.fields[0].autoIncrement = false;
             t.ToggleKey(0);
             t.fields[field(t, "name")].allowNull = false;
             t.ToggleKey(field(t, "name"));
         },
         all, all, "PRIMARY KEY (`name`)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The table is made anew for each case, so no edit builds on another. The rows mix what a
        // careless copy or conversion would blur: NULL beside an empty string and 0, a quote,
        // non-ASCII letters, a negative number, and a backslash followed by n, which is two
        // characters and not a line break.
        test_server::Admin("USE " + QuoteIdentifier(Database()) +
                           "; DROP TABLE IF EXISTS t; CREATE TABLE t (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,"
                           " name VARCHAR(20), `mé``mo` TEXT, qty INT, KEY by_name (name(5)));"
                           " INSERT INTO t (name, `mé``mo`, qty) VALUES ('a', 'x''y', 1), ('long name here', NULL,"
                           " NULL), ('ü', 'ö\\\\n', -3), ('', '', 0)");
        const Lines before = Rows("SELECT " + c.before + " FROM " + Qualified("t") + " ORDER BY id");
        // Guards the comparison below, which two empty results would also satisfy.
        ASSERT_EQ(before.size(), 4u);
        TableDefinition table = Load("t");
        c.edit(table);
        const BuildOutcome result = Build(table);
        ASSERT_TRUE(result.script) << (result.messages.empty() ? "" : result.messages[0]);
        EXPECT_FALSE(result.createMode);
        // None of these edits needs a new table, so the script must alter the existing one and not
        // replace it.
        EXPECT_EQ(result.script->find("DROP TABLE"), std::string::npos);
        std::string status;
        EXPECT_TRUE(RunScript(*result.script, status)) << status << "\n" << *result.script;
        EXPECT_EQ(Rows("SELECT " + c.after + " FROM " + Qualified("t") + " ORDER BY id"), before)
            << *result.script;
        EXPECT_NE(ShowCreate("t").find(c.shows), std::string::npos) << ShowCreate("t") << "\n" << *result.script;
    }
}

// A change that would cut values is counted in the leading comment and
// refused by the server: the table and its rows stay as they were.
TEST_F(TableRoundTrip, ChangesThatWouldCutValuesAreCountedAndRefused)
{
    // Plain function pointers are enough here, because these lambdas capture nothing; the column
    // to edit is named beside them.
    struct Case
    {
        const char* what;
        void (*edit)(FieldInfo&);
        const char* column;
        std::string comment;
    };
    // The counts follow from the rows inserted below. With a limit of 3, 'abcd' has 4 characters
    // and 'ünïcødé' has 7, while 'abc' just fits, so 2 are counted; counting bytes would not
    // change that. For qty, 300 lies above 255, 1 fits and the NULL is not counted as out of
    // range, but it is the one value that NOT NULL would refuse.
    const std::vector<Case> cases = {
        {"a shorter length", [](FieldInfo& f) { f.type = "varchar(3)"; }, "name",
         "-- `name`: 2 values are longer than 3 characters and will be cut\r\n"},
        {"a narrower type", [](FieldInfo& f) { f.type = "tinyint(3) unsigned"; }, "qty",
         "-- `qty`: 1 value is outside 0 to 255 and will be cut\r\n"},
        {"NOT NULL on NULLs", [](FieldInfo& f) { f.allowNull = false; }, "qty",
         "-- `qty`: 1 value is NULL and NOT NULL will not take them\r\n"},
    };
    test_server::Admin("USE " + QuoteIdentifier(Database()) +
                       "; CREATE TABLE t (id INT NOT NULL PRIMARY KEY, name VARCHAR(20), qty INT);"
                       " INSERT INTO t VALUES (1, 'abcd', 1), (2, 'abc', NULL), (3, 'ünïcødé', 300)");
    // Takes strict mode out of the session beforehand. Without it the server may cut values with
    // only a warning, so the refusal expected below has to come from the strict mode that the
    // script itself sets.
    Run("SET SESSION sql_mode = 'NO_ENGINE_SUBSTITUTION'");
    // Taken once for all cases: each script is refused, so each case finds the table just as the
    // one before it did, and it need not be made again.
    const std::string shape = ShowCreate("t");
    const Lines rows = Rows("SELECT * FROM " + Qualified("t") + " ORDER BY id");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TableDefinition table = Load("t");
        for (size_t i = 0; i < table.fields.size(); ++i)
            if (table.fields[i].name == c.column) {
                FieldInfo field = table.fields[i];
                c.edit(field);
                table.ReplaceField(i, field);
            }
        const BuildOutcome result = Build(table);
        ASSERT_TRUE(result.script);
        EXPECT_NE(result.script->find(c.comment), std::string::npos) << *result.script;
        EXPECT_NE(result.script->find("STRICT_ALL_TABLES"), std::string::npos);
        std::string status;
        EXPECT_FALSE(RunScript(*result.script, status)) << *result.script;
        EXPECT_EQ(ShowCreate("t"), shape);
        EXPECT_EQ(Rows("SELECT * FROM " + Qualified("t") + " ORDER BY id"), rows);
        // The refused statement took strict mode with it.
        const Lines mode = Run("SELECT @@SESSION.sql_mode");
        ASSERT_EQ(mode.size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: the mode set before the loop must be back in place. The next check rules out that
        // a strict mode was left behind after it.
        EXPECT_EQ(mode[0].rfind("NO_ENGINE_SUBSTITUTION", 0), 0u) << mode[0];
        EXPECT_EQ(mode[0].find("STRICT"), std::string::npos) << mode[0];
    }
}

// A table other tables refer to changes without failing half-way; the keys
// on it stay; a change that would break one is refused with its reason.
TEST_F(TableRoundTrip, ReferencedTablesAlterAndKeepTheKeysOnThem)
{
    // A second database is needed for a key that comes from outside the table's own; such a key
    // has to be found and reported as well.
    const std::string other = test_server::FreshDatabase(test_server::UniqueName("editors_table_x"));
    // The trigger is created after the inserts, so the names are stored in lower case. If a later
    // script put the rows into customers again through it, they would read back as ANN and BOB.
    test_server::Admin("USE `" + Database() + "`;"
                       "CREATE TABLE customers (id INT NOT NULL PRIMARY KEY, name VARCHAR(10));"
                       "INSERT INTO customers VALUES (1, 'ann'), (2, 'bob');"
                       "CREATE TABLE orders (id INT NOT NULL PRIMARY KEY, c INT,"
                       " CONSTRAINT fk_x FOREIGN KEY (c) REFERENCES customers (id) ON DELETE CASCADE);"
                       "INSERT INTO orders VALUES (10, 1), (11, 2), (12, 2);"
                       "CREATE TABLE `" + other + "`.invoices (c INT,"
                       " CONSTRAINT fk_y FOREIGN KEY (c) REFERENCES `" + Database() + "`.customers (id));"
                       "INSERT INTO `" + other + "`.invoices VALUES (1);"
                       "CREATE TRIGGER trg1 BEFORE INSERT ON customers FOR EACH ROW SET NEW.name = UPPER(NEW.name);");
    // Filters on the schema of the referenced key and not of the referencing table, so it finds
    // both fk_x in this database and fk_y in the other.
    const std::string keys = "SELECT CONSTRAINT_NAME, TABLE_NAME, REFERENCED_TABLE_NAME FROM"
                             " INFORMATION_SCHEMA.REFERENTIAL_CONSTRAINTS WHERE UNIQUE_CONSTRAINT_SCHEMA='" +
                             Database() + "' ORDER BY 1";
    const Lines keysBefore = Rows(keys);
    ASSERT_EQ(keysBefore.size(), 2u);

    // The referenced table: a field widened and renamed, one added, the key's own field moved.
    TableDefinition customers = Load("customers");
    // The references member holds keys of other tables that point at this one; foreignKeys, used
    // further down, holds the table's own keys.
    ASSERT_EQ(customers.references.size(), 2u);
    FieldInfo name = customers.fields[1];
    name.name = "full name";
    name.type = "varchar(40)";
    customers.ReplaceField(1, name);
    FieldInfo added;
    added.name = "since";
    added.type = "date";
    added.allowNull = true;
    customers.AddField(added);
    // Moves id down one place, giving full name, id, since. That is why id is looked up at index 1
    // from here on.
    customers.MoveField(0, 1);
    BuildOutcome result = Build(customers);
    ASSERT_TRUE(result.script) << (result.messages.empty() ? "" : result.messages[0]);
    std::string status;
    EXPECT_TRUE(RunScript(*result.script, status)) << status << "\n" << *result.script;
    EXPECT_EQ(Rows("SELECT id, `full name` FROM " + Qualified("customers") + " ORDER BY id"),
              (Lines{"1\tann", "2\tbob"}));
    EXPECT_EQ(Rows(keys), keysBefore);
    // The key of orders deletes with its customer, so if the script had emptied or replaced
    // customers with key checks on, these 3 rows would have gone too.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM " + Qualified("orders")), Lines{"3"});
    EXPECT_EQ(Rows("SELECT TRIGGER_NAME FROM INFORMATION_SCHEMA.TRIGGERS WHERE EVENT_OBJECT_SCHEMA='" +
                   Database() + "'"),
              Lines{"trg1"});

    // The key's field to a type the referencing fields do not match: said, nothing prepared.
    customers = Load("customers");
    FieldInfo id = customers.fields[1];
    ASSERT_EQ(id.name, "id");
    id.type = "bigint(20)";
    customers.ReplaceField(1, id);
    result = Build(customers);
    EXPECT_FALSE(result.script);
    // One message for each key that would break, and no script at all. A table of the same
    // database is named alone, one of another database with its database in front.
    EXPECT_EQ(result.messages, (std::vector<std::string>{
                                   "The foreign key fk_x of orders joins c (int(11)) to id, which bigint(20) would"
                                   " no longer match",
                                   "The foreign key fk_y of " + other + ".invoices joins c (int(11)) to id, which"
                                   " bigint(20) would no longer match"}));

    // Renames of the key's fields on both sides: the keys follow them.
    customers = Load("customers");
    // The refused bigint was only in memory, so the freshly loaded field still has the type the
    // keys need.
    id = customers.fields[1];
    id.name = "customer id";
    customers.ReplaceField(1, id);
    result = Build(customers);
    ASSERT_TRUE(result.script) << (result.messages.empty() ? "" : result.messages[0]);
    EXPECT_TRUE(RunScript(*result.script, status)) << status << "\n" << *result.script;
    TableDefinition renamed = Load("orders");
    FieldInfo c = renamed.fields[1];
    c.name = "cust";
    renamed.ReplaceField(1, c);
    // ReplaceField carries the new name into the table's own keys at once, before a script is
    // built; otherwise the key would still name c, a column that no longer exists after the
    // rename.
    ASSERT_EQ(renamed.foreignKeys[0].columns, std::vector<std::string>{"cust"});
    result = Build(renamed);
    ASSERT_TRUE(result.script);
    EXPECT_TRUE(RunScript(*result.script, status)) << status << "\n" << *result.script;
    EXPECT_NE(ShowCreate("orders").find("FOREIGN KEY (`cust`) REFERENCES `customers` (`customer id`)"),
              std::string::npos)
        << ShowCreate("orders");
    EXPECT_EQ(Rows(keys), keysBefore);

    // The referencing table's own key: its rule changed, and a new key on it.
    TableDefinition orders = Load("orders");
    ASSERT_EQ(orders.foreignKeys.size(), 1u);
    orders.foreignKeys[0].onDelete = "RESTRICT";
    orders.foreignKeys[0].onUpdate = "CASCADE";
    result = Build(orders);
    ASSERT_TRUE(result.script);
    EXPECT_TRUE(RunScript(*result.script, status)) << status << "\n" << *result.script;
    // The expected text goes straight from the referenced column to ON UPDATE, so it also proves
    // that the former ON DELETE CASCADE is gone: the server does not print RESTRICT.
    EXPECT_NE(ShowCreate("orders").find(
                  "CONSTRAINT `fk_x` FOREIGN KEY (`cust`) REFERENCES `customers` (`customer id`) ON UPDATE CASCADE"),
              std::string::npos)
        << ShowCreate("orders") << "\n" << *result.script;
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM " + Qualified("orders")), Lines{"3"});
    // invoices holds a key to customers, and with key checks on the server will not drop a table
    // that another one still refers to, so this database has to go before the one with customers.
    test_server::DropDatabase(other);
}

// A virtual column made a plain one keeps its values only in a copy: the
// script copies the rows, keeps the old table as a backup and says so.
TEST_F(TableRoundTrip, RebuildCopiesTheRowsAndKeepsABackup)
{
    // The virtual column reads as 2, NULL and 10. Table r refers to rows 1 and 3, so the rebuild
    // has to cope with a key pointing at the table being replaced.
    test_server::Admin("USE `" + Database() + "`;"
                       "CREATE TABLE t (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, a INT, v INT AS (a * 2) VIRTUAL);"
                       "INSERT INTO t (a) VALUES (1), (NULL), (5);"
                       "CREATE TABLE r (t_id INT, CONSTRAINT fk_r FOREIGN KEY (t_id) REFERENCES t (id));"
                       "INSERT INTO r VALUES (1), (3)");
    TableDefinition table = Load("t");
    FieldInfo plain = table.fields[2];
    // Clearing the expression is what makes v a plain column. It must also allow NULL, since twice
    // the NULL in row 2 is NULL and that value has to be stored now.
    plain.generated.clear();
    plain.allowNull = true;
    table.ReplaceField(2, plain);
    const BuildOutcome result = Build(table);
    ASSERT_TRUE(result.script) << (result.messages.empty() ? "" : result.messages[0]);
    EXPECT_EQ(result.messages, std::vector<std::string>{"Note, that previous table wiil be dropped."});
    EXPECT_EQ(result.script->rfind("-- Rebuilds table `t` as read at ", 0), 0u) << *result.script;
    EXPECT_NE(result.script->find("the old table stays as `t_backup_"), std::string::npos);
    std::string status;
    EXPECT_TRUE(RunScript(*result.script, status)) << status << "\n" << *result.script;
    // Rows separates columns by tabs and writes NULL as null. The values of v are the computed
    // ones, now stored.
    EXPECT_EQ(Rows("SELECT id, a, v FROM " + Qualified("t") + " ORDER BY id"),
              (Lines{"1\t1\t2", "2\tnull\tnull", "3\t5\t10"}));
    EXPECT_EQ(ShowCreate("t").find("VIRTUAL"), std::string::npos);
    // The end of the backup's name is not known beforehand, so it is searched for. The doubled
    // backslashes reach the server as \_, which matches a real underscore and not just one
    // character of any kind.
    const Lines backups = Rows("SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_SCHEMA='" + Database() +
                               "' AND TABLE_NAME LIKE 't\\_backup\\_%'");
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM " + Qualified(backups[0])), Lines{"3"});
    // The key of the other table follows the table's name, not the backup.
    EXPECT_NE(ShowCreate("r").find("REFERENCES `t` (`id`)"), std::string::npos) << ShowCreate("r");
    // The counter goes on from where it was.
    test_server::Admin("INSERT INTO " + Qualified("t") + " (a) VALUES (7)");
    // Ids 1 to 3 were copied, so the next row gets 4.
    EXPECT_EQ(Rows("SELECT MAX(id) FROM " + Qualified("t")), Lines{"4"});
}

// A new table with its keys, checks and options, made by its script.
TEST_F(TableRoundTrip, NewTableComesWithItsIndexesKeysChecksAndOptions)
{
    // The server needs the referenced table to exist before a key can point at it.
    test_server::Admin("CREATE TABLE " + Qualified("parent") + " (id INT NOT NULL PRIMARY KEY)");
    TableDefinition table;
    // Nothing is loaded here, so the database is set by hand. existingName stays empty, and the
    // script comes out as a creation.
    table.database = Database();
    // Fields keep the order of the calls, so id is field 0 in the lines that make it the
    // auto-increment primary key.
    auto add = [&table](const std::string& name, const std::string& type, bool allowNull) {
        FieldInfo field;
        field.name = name;
        field.type = type;
        field.allowNull = allowNull;
        table.AddField(field);
    };
    add("id", "int unsigned", false);
    add("parent id", "int", true);
    add("größe", "decimal(8,2)", true);
    table.fields[0].autoIncrement = true;
    table.ToggleKey(0);
    table.indexes.push_back({"by size", EIndexKind::Unique, {{"größe", 0, true}}, "", "big first", false, ""});
    table.foreignKeys.push_back({"fk parent", {"parent id"}, "", "parent", {"id"}, "CASCADE", "RESTRICT", {}, {}, ""});
    table.checks.push_back({"size_pos", "`größe` > 0", ""});
    table.options.engine = "InnoDB";
    table.options.comment = "made here";
    table.options.autoIncrement = "10";
    // No counter is passed: a table yet to be made has no values that could be lost.
    const BuildOutcome result = table.BuildScript("new `one`");
    ASSERT_TRUE(result.script) << (result.messages.empty() ? "" : result.messages[0]);
    EXPECT_TRUE(result.createMode);
    std::string status;
    EXPECT_TRUE(RunScript(*result.script, status)) << status << "\n" << *result.script;
    const std::string shown = ShowCreate("new `one`");
    // The text is checked in pieces, so details the server adds elsewhere do not matter. It also
    // shows the server's spelling of a type: int unsigned comes back as int(10) unsigned.
    for (const char* part : {"`id` int(10) unsigned NOT NULL AUTO_INCREMENT", "PRIMARY KEY (`id`)",
                             "UNIQUE KEY `by size` (`größe` DESC) COMMENT 'big first'",
                             "CONSTRAINT `fk parent` FOREIGN KEY (`parent id`) REFERENCES `parent` (`id`) ON DELETE CASCADE",
                             "CONSTRAINT `size_pos` CHECK (`größe` > 0)", "AUTO_INCREMENT=10",
                             "COMMENT='made here'"})
        EXPECT_NE(shown.find(part), std::string::npos) << part << "\n" << shown << "\n" << *result.script;
}

// Tells apart two outcomes a caller has to handle differently: the server answered and there is no
// such table, or the question could not be asked. In both the error text is set and no columns are
// left in the description.
TEST_F(TableRoundTrip, MissingTableOrFailedQueryReadsNothing)
{
    // A view is no table either.
    test_server::Admin("CREATE VIEW `" + Database() + "`.v AS SELECT 1 AS one");
    for (const char* name : {"no_such_table", "v"}) {
        STableDescription description;
        std::string error;
        EXPECT_EQ(ReadTableDescription(session, name, description, error), ETableRead::Missing) << name;
        EXPECT_EQ(error, "Table not found");
        EXPECT_TRUE(description.columns.empty());
    }
    // Closing comes last because the reads above need the session. The table t does not exist
    // either, yet the result must be Failed and not Missing, since without a connection nothing
    // can be known about it.
    session.Close();
    STableDescription description;
    std::string error;
    EXPECT_EQ(ReadTableDescription(session, "t", description, error), ETableRead::Failed);
    EXPECT_EQ(error, "MySql is not initialized");
    EXPECT_TRUE(description.columns.empty());
}

} // namespace
