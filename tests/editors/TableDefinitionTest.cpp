/*
 * Checks the SQL that TableDefinition builds from its list of fields, without a server. A new
 * table gives a CREATE, with the primary key added by a separate ALTER. A loaded table starts in
 * alter mode, where added and dropped columns are collected as ALTER statements while the edits
 * are made. Replacing a field, toggling a key or dropping a key column ends that mode, and
 * BuildScript then writes a DROP and a full CREATE from the fields as they stand. The order of
 * edits before BuildScript therefore decides the result, and the comparisons count tabs, trailing
 * spaces and line ends.
 */
#include "editors/TableDefinition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Stands for a field typed in by the user: fromServer is not set, and the scripts then print its
// name without quotes.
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

// A field as loaded from the server.
FieldInfo Loaded(const std::string& name, const std::string& type, bool allowNull,
                 int keyPosition = 0)
{
    // A keyPosition of 0 means that the column is not in the primary key; from 1 up it is its
    // place there. isKey is derived from it, so the two cannot disagree.
    FieldInfo field = Field(name, type, allowNull, {}, keyPosition > 0);
    field.fromServer = true;
    field.keyPosition = keyPosition;
    return field;
}

// An existing table in alter mode, as the loader leaves it.
TableDefinition Existing(const std::string& name, std::vector<FieldInfo> fields)
{
    // Fills the list directly. AddField in alter mode would record an ADD statement for columns
    // the table already has.
    TableDefinition table;
    table.existingName = name;
    table.alterMode = true;
    table.fields = std::move(fields);
    return table;
}

// Compared as a whole, so it has to match the message letter for letter.
const std::string kNote = "Note, that previous table wiil be dropped.";

TEST(TableScript, NewTableExampleByteForByte)
{
    TableDefinition table;
    FieldInfo id = Field("id", "integer", false);
    id.isKey = true;
    table.AddField(id);
    table.AddField(Field("title", "varchar(20)", true, "'x'"));

    const TableScript result = table.BuildScript("t");
    // The note comes with every script built by CREATE here, even for a table that did not exist
    // before, and does not stop the script.
    EXPECT_EQ(result.messages, std::vector<std::string>{kNote});
    EXPECT_TRUE(result.createMode);
    ASSERT_TRUE(result.script);
    EXPECT_EQ(*result.script, "CREATE TABLE t\r\n"
                              "(\tid\tinteger\tNOT NULL ,\r\n"
                              "\ttitle\tvarchar(20)\tDEFAULT 'x'\r\n"
                              ");\r\n"
                              "\r\n"
                              "ALTER TABLE t\r\n"
                              "\tADD PRIMARY KEY\r\n"
                              "\t(id);\r\n");
    // Outside alter mode AddField only extends the list and collects no statement.
    EXPECT_TRUE(table.pendingAlterScript.empty());
}

// A column line is the name, a tab, the type and a tab, then "NOT NULL " with its trailing space
// if needed, then the default. Without a key the script ends at ");" with no line break; the key's
// ALTER adds one.
TEST(TableScript, ColumnLinesOfACreateScript)
{
    struct Case
    {
        std::vector<FieldInfo> fields;
        std::string expected;
    };
    const std::vector<Case> cases = {
        // NOT NULL without default, last column: trailing space before the line end.
        {{Field("a", "int", false)}, "CREATE TABLE n\r\n(\ta\tint\tNOT NULL \r\n);"},
        // Nullable without default: tab then comma, or tab then line end.
        {{Field("a", "int", true), Field("b", "date", true)},
         "CREATE TABLE n\r\n(\ta\tint\t,\r\n\tb\tdate\t\r\n);"},
        // Default typed by the user goes in verbatim, quotes and all.
        {{Field("a", "int", false, "5"), Field("b", "varchar(3)", true, "'it''s'")},
         "CREATE TABLE n\r\n(\ta\tint\tNOT NULL DEFAULT 5,\r\n\tb\tvarchar(3)\tDEFAULT 'it''s'\r\n);"},
        // Composite key in field-list order, no blanks.
        {{Field("a", "int", false, {}, true), Field("x", "int", true), Field("b", "int", false, {}, true)},
         "CREATE TABLE n\r\n(\ta\tint\tNOT NULL ,\r\n\tx\tint\t,\r\n\tb\tint\tNOT NULL \r\n);"
         "\r\n\r\nALTER TABLE n\r\n\tADD PRIMARY KEY\r\n\t(a,b);\r\n"},
    };
    for (const Case& c : cases) {
        TableDefinition table;
        table.fields = c.fields;
        const TableScript result = table.BuildScript("n");
        ASSERT_TRUE(result.script) << c.expected;
        EXPECT_EQ(*result.script, c.expected);
    }
}

TEST(TableScript, CreateModeMessagesComeAfterTheNote)
{
    struct Case
    {
        std::string name;
        std::vector<FieldInfo> fields;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"", {Field("a", "int", false)}, "Table name is required"},
        {"t", {}, "At least one field is required"},
        {"t",
         {Field("a", "int", false, {}, true), Field("b", "int", true, {}, true),
          Field("c", "int", true, {}, true)},
         "Key field must not allow null"},
    };
    // A refused build still gives the note first. In the key case both b and c allow null, yet the
    // message appears once.
    for (const Case& c : cases) {
        TableDefinition table;
        table.fields = c.fields;
        const TableDefinition before = table;
        const TableScript result = table.BuildScript(c.name);
        EXPECT_EQ(result.messages, (std::vector<std::string>{kNote, c.message}));
        EXPECT_FALSE(result.script);
        EXPECT_EQ(table.fields.size(), before.fields.size());
    }
}

TEST(TableScript, AlterModeCollectsStatementsInOrder)
{
    TableDefinition table = Existing("orders", {Loaded("id", "int(11)", false, 1),
                                                Loaded("note", "text", true)});
    // Nothing has been collected yet, so the only message is this one and the note about dropping
    // is absent.
    EXPECT_EQ(table.BuildScript("orders").messages,
              std::vector<std::string>{"No changes is detected"});

    table.AddField(Field("qty", "integer", false, "0"));
    table.AddField(Field("memo", "varchar(9)", true));
    table.DropField(1);                      // the loaded column "note"
    // The size is read again after the first drop, so the index points at memo however the list
    // has changed.
    table.DropField(table.fields.size() - 1); // "memo", added in this editing
    ASSERT_TRUE(table.alterMode);

    // Statements follow the order of the edits, and a column added and then dropped gives both an
    // ADD and a DROP. The loaded column is quoted in its DROP, while memo is written as it was in
    // its ADD. The table name is quoted because it came from the server.
    const std::string expected = "ALTER TABLE `orders`\r\n\tADD qty\tinteger\tNOT NULL DEFAULT 0;\r\n\r\n"
                                 "ALTER TABLE `orders`\r\n\tADD memo\tvarchar(9)\t;\r\n\r\n"
                                 "ALTER TABLE `orders`\r\n\tDROP `note`;\r\n\r\n"
                                 "ALTER TABLE `orders`\r\n\tDROP memo;\r\n\r\n";
    const TableScript first = table.BuildScript("orders");
    EXPECT_TRUE(first.messages.empty());
    EXPECT_FALSE(first.createMode);
    ASSERT_TRUE(first.script);
    EXPECT_EQ(*first.script, expected);
    // Building again yields the same statements.
    EXPECT_EQ(*table.BuildScript("orders").script, expected);
}

// Field 0 is the key column and field 1 an ordinary one. Toggling twice puts the key back as it
// was but does not bring alter mode back. In the last case it is dropping the key column that ends
// the mode, since dropping an ordinary column keeps it.
TEST(TableScript, ChangesThatLeaveAlterModeForGood)
{
    struct Case
    {
        const char* what;
        void (*change)(TableDefinition&);
    };
    const std::vector<Case> cases = {
        {"replace", [](TableDefinition& t) { t.ReplaceField(1, "bigint", "", true); }},
        {"toggle twice", [](TableDefinition& t) { t.ToggleKey(1); t.ToggleKey(1); }},
        {"drop key", [](TableDefinition& t) { t.DropField(0); }},
        {"drop every field", [](TableDefinition& t) { t.DropField(1); t.DropField(0); }},
    };
    for (const Case& c : cases) {
        TableDefinition table = Existing("t", {Loaded("id", "int(11)", false, 1),
                                               Loaded("v", "int(11)", true)});
        c.change(table);
        EXPECT_FALSE(table.alterMode) << c.what;
        // A later add no longer collects statements.
        const std::string collected = table.pendingAlterScript;
        // Compared with a copy and not with an empty text, because dropping v first may already
        // have collected a statement. The new field also gives the case with every field dropped
        // the one column a CREATE requires.
        table.AddField(Field("z", "int", true));
        EXPECT_EQ(table.pendingAlterScript, collected) << c.what;
        const TableScript result = table.BuildScript("t");
        EXPECT_TRUE(result.createMode) << c.what;
        ASSERT_TRUE(result.script) << c.what;
        // Searching backwards from position 0 can only match at the start, so this tests for a
        // prefix.
        EXPECT_EQ(result.script->rfind("DROP TABLE `t`;\r\n\r\nCREATE TABLE `t`\r\n", 0), 0u)
            << *result.script;
    }
}

TEST(TableScript, ReplaceKeepsNameAndKey)
{
    TableDefinition table;
    table.fields = {Field("a", "int", false, {}, true)};
    // Takes the index, type, default and whether null is allowed. The name and key flag are not
    // among the arguments and must survive.
    table.ReplaceField(0, "varchar(5)", "'q'", false);
    EXPECT_EQ(table.fields[0].name, "a");
    EXPECT_TRUE(table.fields[0].isKey);
    EXPECT_EQ(table.fields[0].type, "varchar(5)");
    EXPECT_EQ(table.fields[0].defaultValue, "'q'");
}

TEST(TableScript, LoadedTableRebuildsWithQuotedNamesKeyOrderAndAttributes)
{
    // Second in the key though first in the list. The key clause must follow keyPosition and so
    // comes out as (`we``ird`,`a`).
    FieldInfo a = Loaded("a", "int(11)", false, 2);
    // The server accepts auto_increment only on a column that is part of a key, and the key is
    // added after the CREATE. The attribute is therefore left out of the column line and restored
    // by a MODIFY at the end.
    a.autoIncrement = true;
    FieldInfo odd = Loaded("we`ird", "varchar(5)", false, 1);
    odd.defaultValue = "'x'";
    FieldInfo stamp = Loaded("d", "datetime", true);
    stamp.defaultValue = "current_timestamp()";
    stamp.extra = "on update current_timestamp()";
    TableDefinition table = Existing("my table", {a, odd, stamp});
    // Two toggles leave the key unchanged but end alter mode, which forces the full rebuild this
    // test is about.
    table.ToggleKey(2);
    table.ToggleKey(2);

    const TableScript result = table.BuildScript("my table");
    ASSERT_TRUE(result.script);
    EXPECT_EQ(*result.script,
              "DROP TABLE `my table`;\r\n\r\n"
              "CREATE TABLE `my table`\r\n"
              "(\t`a`\tint(11)\tNOT NULL ,\r\n"
              "\t`we``ird`\tvarchar(5)\tNOT NULL DEFAULT 'x',\r\n"
              "\t`d`\tdatetime\tDEFAULT current_timestamp() on update current_timestamp()\r\n"
              ");\r\n\r\n"
              "ALTER TABLE `my table`\r\n\tADD PRIMARY KEY\r\n\t(`we``ird`,`a`);\r\n"
              "\r\n"
              "ALTER TABLE `my table`\r\n\tMODIFY `a`\tint(11)\tNOT NULL auto_increment;\r\n");
}

TEST(TableScript, LoadedTableRestoresWhatTheCreateCannotHoldInTheOrderTheServerTakes)
{
    FieldInfo id = Loaded("id", "int(11)", false, 2);
    id.autoIncrement = true;
    FieldInfo name = Loaded("name", "text", false, 1);
    // A text column can be in a key only with a prefix length, so the key has to come out as
    // `name`(10) DESC and not as the bare name.
    name.keyPrefix = 10;
    name.keyDescending = true;
    FieldInfo gone = Loaded("gone", "int(11)", true);
    TableDefinition table = Existing("t", {id, name, gone});
    table.tableOptions = "ENGINE=Aria COMMENT='c'";
    // Dropping gone affects these in three ways: by_id is untouched, both keeps only its name
    // column, and only_gone has no column left and disappears. "GONE" is in capitals to show that
    // column names are matched without regard to case.
    table.indexes = {{"by_id", "UNIQUE ", {{"id"}}, ""},
                     {"both", "", {{"GONE"}, {"name", 4, true}}, " COMMENT 'x'"},
                     {"only_gone", "", {{"gone"}}, ""}};
    // A name inside a string literal is no column.
    table.checks = {{"named", "`name` <> '`gone`'"}, {"uses_gone", "`gone` > `id`"}};
    // A foreign key that uses the dropped column cannot be restored, so fk_gone is named in the
    // script's opening comment, as is the check uses_gone.
    table.foreignKeys = {{"fk", {"id"}, "`p`", {"id"}, " ON DELETE CASCADE"},
                         {"fk_gone", {"gone"}, "`p`", {"id"}, ""}};
    table.autoIncrement = "7";
    // The line break must not reach the script. The text goes into a "--" comment, which ends with
    // its line, so "lines" would otherwise be run as SQL. Both characters become spaces, which
    // explains the two blanks in the expected text.
    table.droppedAlong = {"trigger two\r\nlines"};
    // Ends alter mode before the drop below, so that dropping gone leads to a rebuild and not to a
    // collected ALTER.
    table.ToggleKey(0);
    table.ToggleKey(0);
    table.DropField(2);

    const TableScript result = table.BuildScript("t");
    ASSERT_TRUE(result.script);
    // The order matters: the primary key and indexes come before the MODIFY that adds
    // auto_increment, because that column must be indexed by then, and the counter is set last,
    // once the column has the attribute.
    EXPECT_EQ(*result.script,
              "-- Dropping this table also drops: trigger two  lines; check uses_gone; foreign key fk_gone\r\n"
              "DROP TABLE `t`;\r\n\r\n"
              "CREATE TABLE `t`\r\n"
              "(\t`id`\tint(11)\tNOT NULL ,\r\n"
              "\t`name`\ttext\tNOT NULL \r\n"
              ");\r\n\r\n"
              "ALTER TABLE `t`\r\n\tENGINE=Aria COMMENT='c';\r\n\r\n"
              "ALTER TABLE `t`\r\n\tADD PRIMARY KEY\r\n\t(`name`(10) DESC,`id`);\r\n\r\n"
              "ALTER TABLE `t`\r\n\tADD UNIQUE INDEX `by_id` (`id`);\r\n\r\n"
              "ALTER TABLE `t`\r\n\tADD INDEX `both` (`name`(4) DESC) COMMENT 'x';\r\n\r\n"
              "ALTER TABLE `t`\r\n\tADD CONSTRAINT `named` CHECK (`name` <> '`gone`');\r\n\r\n"
              "ALTER TABLE `t`\r\n\tADD CONSTRAINT `fk` FOREIGN KEY (`id`) REFERENCES `p` (`id`) ON DELETE CASCADE;\r\n\r\n"
              "ALTER TABLE `t`\r\n\tMODIFY `id`\tint(11)\tNOT NULL auto_increment;\r\n\r\n"
              "ALTER TABLE `t`\r\n\tAUTO_INCREMENT=7;\r\n");
}

} // namespace
