/*
 * Checks the SQL that TableDefinition writes for new tables and for edits of existing ones, all
 * without a server. New tables are filled field by field and give a CREATE TABLE script. Existing
 * ones are loaded from a hand-made description, which becomes the state that later edits are
 * compared with, and give an ALTER TABLE script holding just the differences. Where no script can
 * be made, BuildScript returns messages instead, and the tests check both sides. Tabs, spaces and
 * CRLF line ends are part of the expected text.
 */
#include "db/TableDescription.h"
#include "editors/TableDefinition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

FieldInfo Field(const std::string& name, const std::string& type, bool allowNull,
                const std::string& defaultValue = {}, bool isKey = false)
{
    FieldInfo field;
    field.name = name;
    field.type = type;
    field.allowNull = allowNull;
    field.defaultValue = defaultValue;
    field.isKey = isKey;
    return field;
}

// Columns are nullable unless told otherwise, so the tests pass false for a column of the primary
// key.
SColumnRow Column(const std::string& name, const std::string& type, bool nullable = true)
{
    SColumnRow column;
    column.name = name;
    column.type = type;
    column.nullable = nullable;
    return column;
}

// A server table as read: columns, the primary key's columns, an index each.
TableDefinition Existing(const std::string& name, std::vector<SColumnRow> columns,
                         const std::vector<std::string>& key = {},
                         const std::vector<SIndexColumnRow>& indexes = {})
{
    STableDescription description;
    description.database = "db";
    description.name = name;
    // Selects the MariaDB form of the strict mode prefix; the MySQL test turns the flag off after
    // loading.
    description.mariaDB = true;
    description.table.engine = "InnoDB";
    description.columns = std::move(columns);
    // Positions within a key count from 1 in the order given, so {"id"} becomes a single PRIMARY
    // row at position 1.
    for (size_t i = 0; i < key.size(); ++i)
        description.indexColumns.push_back({"PRIMARY", true, static_cast<int>(i) + 1, key[i], 0, false, "BTREE", "", false});
    for (const SIndexColumnRow& index : indexes)
        description.indexColumns.push_back(index);
    TableDefinition table;
    table.existingName = name;
    table.Load(description);
    return table;
}

// The script without its leading line, which says when the table was read.
std::string Body(const BuildOutcome& result)
{
    // Text in place of a script lets the comparison fail with a readable difference instead of
    // dereferencing an empty optional.
    if (!result.script)
        return "(no script)";
    const std::string& script = *result.script;
    // A search from the back that may start no later than position 0 is a test for the prefix.
    // Scripts for new tables have no such line, so they are compared without this helper.
    EXPECT_EQ(script.rfind("-- ", 0), 0u) << script;
    return script.substr(script.find("\r\n") + 2);
}

TEST(TableScript, NewTableExampleByteForByte)
{
    TableDefinition table;
    FieldInfo id = Field("id", "integer", false);
    // The mark set here does not survive AddField. If it did, the single ToggleKey below would
    // take the key off again, as it does for id in the edit cases, and the script would have no
    // primary key.
    id.isKey = true;
    table.AddField(id);
    table.ToggleKey(0);
    table.AddField(Field("title", "varchar(20)", true, "'x'"));

    const BuildOutcome result = table.BuildScript("t");
    // No table is dropped: nothing says one is.
    EXPECT_TRUE(result.messages.empty());
    EXPECT_TRUE(result.createMode);
    ASSERT_TRUE(result.script);
    // The primary key is added by a second statement and not inside the CREATE. A NOT NULL field
    // without a default keeps the space where the default would go, hence "NOT NULL ,".
    EXPECT_EQ(*result.script, "CREATE TABLE t\r\n"
                              "(\tid\tinteger\tNOT NULL ,\r\n"
                              "\ttitle\tvarchar(20)\tDEFAULT 'x'\r\n"
                              ");\r\n"
                              "\r\n"
                              "ALTER TABLE t\r\n"
                              "\tADD PRIMARY KEY\r\n"
                              "\t(id);\r\n");
}

TEST(TableScript, ColumnLinesOfACreateScript)
{
    struct Case
    {
        std::vector<FieldInfo> fields;
        std::string expected;
    };
    FieldInfo stamp = Field("at", "timestamp", false, "CURRENT_TIMESTAMP");
    // Keeps CURRENT_TIMESTAMP unquoted. A default typed for a text column is otherwise turned into
    // a literal, as none becomes 'none' in the cases below.
    stamp.defaultIsExpression = true;
    stamp.onUpdate = "CURRENT_TIMESTAMP";
    FieldInfo doubled = Field("d", "int", true);
    // Stored without brackets; the script adds them and writes AS (`a` * 2).
    doubled.generated = "`a` * 2";
    doubled.stored = true;
    FieldInfo commented = Field("c", "varchar(5)", true);
    commented.charset = "latin1";
    // Given as plain text, unlike a default, which may be typed with its quotes. The script quotes
    // and escapes it, so it's becomes 'it\'s'.
    commented.comment = "it's";
    const std::vector<Case> cases = {
        // NOT NULL without default, last column: trailing space before the line end.
        {{Field("a", "int", false)}, "CREATE TABLE n\r\n(\ta\tint\tNOT NULL \r\n);"},
        // Nullable without default: tab then comma, or tab then line end.
        {{Field("a", "int", true), Field("b", "date", true)},
         "CREATE TABLE n\r\n(\ta\tint\t,\r\n\tb\tdate\t\r\n);"},
        // A typed default is a value: a literal unless a number for a number
        // column or typed with its quotes.
        {{Field("a", "int", false, "5"), Field("b", "varchar(3)", true, "'it''s'"),
          Field("c", "varchar(4)", true, "none"), Field("d", "varchar(4)", true, "007")},
         "CREATE TABLE n\r\n(\ta\tint\tNOT NULL DEFAULT 5,\r\n\tb\tvarchar(3)\tDEFAULT 'it''s',\r\n"
         "\tc\tvarchar(4)\tDEFAULT 'none',\r\n\td\tvarchar(4)\tDEFAULT '007'\r\n);"},
        // Expressions, ON UPDATE, generated columns, character sets and comments.
        {{stamp, doubled, commented},
         "CREATE TABLE n\r\n(\tat\ttimestamp\tNOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,\r\n"
         "\td\tint\tAS (`a` * 2) STORED,\r\n"
         "\tc\tvarchar(5) CHARACTER SET latin1\tCOMMENT 'it\\'s'\r\n);"},
        // Composite key in field-list order; names that need quotes get them.
        {{Field("a", "int", false, {}, true), Field("order", "int", true), Field("b c", "int", false, {}, true)},
         "CREATE TABLE n\r\n(\ta\tint\tNOT NULL ,\r\n\t`order`\tint\t,\r\n\t`b c`\tint\tNOT NULL \r\n);"
         "\r\n\r\nALTER TABLE n\r\n\tADD PRIMARY KEY\r\n\t(a,`b c`);\r\n"},
    };
    for (const Case& c : cases) {
        TableDefinition table;
        // Assigned directly and not through AddField, so the key marks of the composite case stay
        // as given.
        table.fields = c.fields;
        const BuildOutcome result = table.BuildScript("n");
        ASSERT_TRUE(result.script) << c.expected;
        EXPECT_EQ(*result.script, c.expected);
    }
}

TEST(TableScript, MessagesThatPrepareNothing)
{
    struct Case
    {
        std::string name;
        std::vector<FieldInfo> fields;
        std::string message;
    };
    // In the last case two key fields, b and c, allow null, and still the message comes once.
    const std::vector<Case> cases = {
        {"", {Field("a", "int", false)}, "Table name is required"},
        {"t", {}, "At least one field is required"},
        {"t",
         {Field("a", "int", false, {}, true), Field("b", "int", true, {}, true),
          Field("c", "int", true, {}, true)},
         "Key field must not allow null"},
    };
    for (const Case& c : cases) {
        TableDefinition table;
        table.fields = c.fields;
        const BuildOutcome result = table.BuildScript(c.name);
        // The whole list is compared, so a second message would fail the test too.
        EXPECT_EQ(result.messages, (std::vector<std::string>{c.message}));
        EXPECT_FALSE(result.script);
    }
}

TEST(TableScript, EditsOfAServerTableBecomeOneAlterTable)
{
    const std::vector<SColumnRow> columns = {Column("id", "int(11)", false), Column("name", "varchar(10)"),
                                             Column("note", "text")};
    struct Case
    {
        const char* what;
        // A plain function pointer is enough, because the lambdas capture nothing; each gets its
        // table as the argument.
        void (*edit)(TableDefinition&);
        std::string expected;
    };
    // Expected scripts change as little as possible. Swapping id and name gives the order name,
    // id, note, which takes one MODIFY of id. Moving note up twice gives note, id, name, again
    // with one MODIFY, this time with FIRST. When the key changes, the old one is dropped first,
    // and note becomes NOT NULL before the new key is added, since a primary key column cannot
    // hold null.
    const std::vector<Case> cases = {
        {"a longer length",
         [](TableDefinition& t) {
             // ReplaceField takes a whole field, so the edit starts from a copy and leaves the
             // other properties as they were loaded.
             FieldInfo field = t.fields[1];
             // In strict mode the server rejects values that do not fit the new type instead of
             // changing them with a warning.
             field.type = "varchar(40)";
             t.ReplaceField(1, field);
         },
         // A changed type runs in strict mode, on MariaDB for that statement alone.
         "SET STATEMENT sql_mode = CONCAT_WS(',', NULLIF(@@SESSION.sql_mode, ''), 'STRICT_ALL_TABLES') FOR\r\n"
         "ALTER TABLE `t`\r\n\tMODIFY COLUMN `name`\tvarchar(40)\t;\r\n"},
        {"a rename",
         [](TableDefinition& t) {
             FieldInfo field = t.fields[2];
             // A new name needs CHANGE COLUMN, which takes the old and the new name. The type
             // stays the same, so there is no strict mode prefix.
             field.name = "remark";
             t.ReplaceField(2, field);
         },
         "ALTER TABLE `t`\r\n\tCHANGE COLUMN `note` `remark`\ttext\t;\r\n"},
        {"an added field in the middle",
         [](TableDefinition& t) {
             t.AddField(Field("qty", "int", false, "0"));
             // AddField appends, so qty starts at index 3 behind id, name and note. One step up
             // makes it index 2, hence AFTER `name`.
             t.MoveField(3, -1);
         },
         "ALTER TABLE `t`\r\n\tADD COLUMN `qty`\tint\tNOT NULL DEFAULT 0 AFTER `name`;\r\n"},
        {"an added field at the end",
         [](TableDefinition& t) { t.AddField(Field("qty", "int", true)); },
         "ALTER TABLE `t`\r\n\tADD COLUMN `qty`\tint\t;\r\n"},
        // The fewest columns move: here the one that swapped places with name.
        {"a move to the front", [](TableDefinition& t) { t.MoveField(1, -1); },
         "ALTER TABLE `t`\r\n\tMODIFY COLUMN `id`\tint(11)\tNOT NULL  AFTER `name`;\r\n"},
        {"a move of two", [](TableDefinition& t) { t.MoveField(2, -1); t.MoveField(1, -1); },
         "ALTER TABLE `t`\r\n\tMODIFY COLUMN `note`\ttext\t FIRST;\r\n"},
        {"a dropped field", [](TableDefinition& t) { t.DropField(2); },
         "ALTER TABLE `t`\r\n\tDROP COLUMN `note`;\r\n"},
        {"a key on another field", [](TableDefinition& t) { t.ToggleKey(0); t.ToggleKey(2); t.fields[2].allowNull = false; },
         "SET STATEMENT sql_mode = CONCAT_WS(',', NULLIF(@@SESSION.sql_mode, ''), 'STRICT_ALL_TABLES') FOR\r\n"
         "ALTER TABLE `t`\r\n\tDROP PRIMARY KEY,\r\n\tMODIFY COLUMN `note`\ttext\tNOT NULL ,\r\n"
         "\tADD PRIMARY KEY (`note`);\r\n"},
    };
    for (const Case& c : cases) {
        // Loaded anew for each case, so that one edit cannot show up in the next script.
        TableDefinition table = Existing("t", columns, {"id"});
        // An untouched table must show no difference from what was loaded; otherwise stray changes
        // would mix with the edit under test.
        EXPECT_EQ(table.BuildScript("t").messages, std::vector<std::string>{"No changes is detected"});
        c.edit(table);
        const BuildOutcome result = table.BuildScript("t");
        EXPECT_TRUE(result.messages.empty()) << c.what;
        EXPECT_FALSE(result.createMode) << c.what;
        EXPECT_EQ(Body(result), c.expected) << c.what;
        // Existing tables are altered in place, since dropping one would lose its rows.
        EXPECT_EQ(result.script->find("DROP TABLE"), std::string::npos) << c.what;
    }
}

TEST(TableScript, MySqlSetsStrictModeAroundTheChangeAndRestoresIt)
{
    TableDefinition table = Existing("t", {Column("name", "varchar(10)")});
    table.mariaDB = false;
    FieldInfo field = table.fields[0];
    // A shorter length is where strict mode matters: values of more than five characters then give
    // an error instead of being cut.
    field.type = "varchar(5)";
    table.ReplaceField(0, field);
    // MySQL has no SET STATEMENT ... FOR, so the mode is saved, extended and restored by separate
    // statements. NULLIF turns an empty mode into NULL, which CONCAT_WS skips: '' gives
    // 'STRICT_ALL_TABLES' without a leading comma, and 'ANSI_QUOTES' gives
    // 'ANSI_QUOTES,STRICT_ALL_TABLES'.
    EXPECT_EQ(Body(table.BuildScript("t")),
              "SET @tabulant_sql_mode = @@SESSION.sql_mode;\r\n"
              "SET SESSION sql_mode = CONCAT_WS(',', NULLIF(@@SESSION.sql_mode, ''), 'STRICT_ALL_TABLES');\r\n"
              "ALTER TABLE `t`\r\n\tMODIFY COLUMN `name`\tvarchar(5)\t;\r\n"
              "SET SESSION sql_mode = @tabulant_sql_mode;\r\n");
}

TEST(TableScript, ChangesTheServerCannotMakeAreRefusedWithTheirReason)
{
    struct Case
    {
        const char* what;
        void (*edit)(TableDefinition&);
        std::string message;
    };
    const std::vector<Case> cases = {
        {"the only key of an auto_increment field",
         [](TableDefinition& t) { t.ToggleKey(0); },
         "The AUTO_INCREMENT field id needs a key that starts with it: keep one, or clear AUTO_INCREMENT first"},
        {"a field a generated field uses",
         [](TableDefinition& t) { t.DropField(1); },
         "Field a is used by the generated field g: change or drop g first"},
    };
    for (const Case& c : cases) {
        std::vector<SColumnRow> columns = {Column("id", "int(11)", false), Column("a", "int(11)"),
                                           Column("g", "int(11)")};
        // The primary key is the only index here, so taking it off leaves the auto_increment field
        // without the key the server demands.
        columns[0].extra = "auto_increment";
        columns[2].extra = "VIRTUAL GENERATED";
        // Makes g depend on a, so dropping a alone has to be refused.
        columns[2].generationExpression = "`a` + 1";
        TableDefinition table = Existing("t", columns, {"id"});
        c.edit(table);
        const BuildOutcome result = table.BuildScript("t");
        EXPECT_EQ(result.messages, std::vector<std::string>{c.message}) << c.what;
        // A refused change gives no partial script, only the reason.
        EXPECT_FALSE(result.script) << c.what;
    }
}

TEST(TableScript, RenameCarriesIntoIndexesChecksAndExpressions)
{
    std::vector<SColumnRow> columns = {Column("id", "int(11)", false), Column("a", "int(11)"),
                                       Column("g", "int(11)")};
    columns[2].extra = "VIRTUAL GENERATED";
    columns[2].generationExpression = "`a` + 1";
    TableDefinition table = Existing("t", columns, {"id"}, {{"by_a", false, 1, "a", 0, false, "BTREE", "", false}});
    // Holds both the column `a` and the string 'a', to show that a rename follows quoted names and
    // leaves string literals alone. It is added after loading, because the helper takes no checks.
    table.checks.push_back({"a_pos", "`a` > 0 and 'a' <> `id`", ""});
    FieldInfo renamed = table.fields[1];
    renamed.name = "b";
    table.ReplaceField(1, renamed);
    // ReplaceField alone has already carried the new name through: no script is built in this
    // test.
    EXPECT_EQ(table.indexes[0].parts[0].column, "b");
    EXPECT_EQ(table.checks[0].clause, "`b` > 0 and 'a' <> `id`");
    EXPECT_EQ(table.fields[2].generated, "`b` + 1");
    // Renaming another field leaves the key mark of id in place.
    EXPECT_TRUE(table.fields[0].isKey);
}

} // namespace
