/*
 * Turns edits of a table design into SQL, in one of two ways. While alterMode holds, adding or
 * dropping a field queues an ALTER TABLE statement; an edit that needs a rebuild clears the flag,
 * and BuildScript then ignores the queue and writes the table anew from its current fields.
 * LoadColumns sets the flag and collects what a rebuild has to carry over: options, indexes,
 * checks, foreign keys and the counter. These follow the CREATE as separate ALTER statements, in
 * an order where each finds the engine, columns and keys it depends on. What cannot be carried
 * over is named in a comment before the DROP.
 */
#include "editors/TableDefinition.h"

#include "db/DBSession.h"
#include "db/SqlText.h"
#include "db/CatalogueRows.h"
#include "editors/CommentLine.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <string_view>

namespace {

std::string Lower(std::string text)
{
    // The cast is needed because tolower is undefined for negative values, which a plain char can
    // hold for bytes above 127.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Attributes the server lists in EXTRA, turned into column-definition words.
struct ExtraAttributes
{
    // The AS (...) clause comes first, then the remaining items as the server spelled them,
    // separated by blanks.
    std::string words;
    // Kept out of words because the attribute can be written only once the column has a key.
    bool autoIncrement = false;
    bool defaultIsExpression = false;
};

std::string Trim(std::string text)
{
    // For a text of blanks alone the first erase removes everything; the second then gets npos +
    // 1, which is 0, and erases nothing more.
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// EXTRA lists its items separated by commas (MariaDB) or blanks (MySQL's DEFAULT_GENERATED).
ExtraAttributes ReadExtra(const std::string& extra, const std::string& generationExpression)
{
    ExtraAttributes result;
    std::string generated;
    std::vector<std::string> kept;
    size_t start = 0;
    while (start <= extra.size()) {
        size_t comma = extra.find(',', start);
        if (comma == std::string::npos)
            comma = extra.size();
        std::string item = Trim(extra.substr(start, comma - start));
        start = comma + 1;
        // The marker can share an item with what follows it: "DEFAULT_GENERATED on update
        // CURRENT_TIMESTAMP" sets the flag and leaves "on update CURRENT_TIMESTAMP" to be kept.
        // The position found in the lowered copy fits the item, as both have the same length.
        if (size_t at = Lower(item).find("default_generated"); at != std::string::npos) {
            result.defaultIsExpression = true;
            item = Trim(item.erase(at, std::string("default_generated").size()));
        }
        const std::string lower = Lower(item);
        // A column without attributes has an empty EXTRA, which still passes through the loop
        // once.
        if (item.empty())
            continue;
        if (lower == "auto_increment")
            result.autoIncrement = true;
        else if (lower == "virtual generated")
            generated = "VIRTUAL";
        else if (lower == "stored generated")
            generated = "STORED";
        else
            kept.push_back(item);
    }
    // "STORED GENERATED" with the expression `a` + 1 gives "AS (`a` + 1) STORED".
    if (!generated.empty())
        result.words = "AS (" + generationExpression + ") " + generated;
    for (const std::string& item : kept) {
        if (!result.words.empty())
            result.words += ' ';
        result.words += item;
    }
    return result;
}

// The default as the CREATE statement needs it. MariaDB lists defaults as SQL
// literals or expressions already; other servers list the bare value.
std::string DefaultClauseText(CDBSession& session, const std::string& value, bool isNull,
                              bool isExpression)
{
    // An empty text means no DEFAULT clause; a column that allows null then defaults to NULL by
    // itself.
    if (isNull)
        return {};
    if (session.IsMariaDB())
        return value;
    if (!isExpression)
        return session.EscapeString(value);
    // CURRENT_TIMESTAMP, also with a precision such as (6), may stand bare after DEFAULT. Other
    // expressions need parentheses: uuid() becomes (uuid()).
    if (Lower(value).rfind("current_timestamp", 0) == 0)
        return value;
    return "(" + value + ")";
}

// Column definitions, DROP and the primary key list take names from here, so a column is spelled
// alike in all of them.
std::string FieldName(const FieldInfo& field)
{
    return field.fromServer ? QuoteIdentifier(field.name) : field.name;
}

// name, tab, type, tab, then NOT NULL, DEFAULT and the carried attributes.
std::string ColumnDefinition(const FieldInfo& field, bool withAutoIncrement)
{
    // With withAutoIncrement a loaded id column gives "`id`", tab, "int", tab, "NOT NULL
    // auto_increment". CREATE TABLE passes false, since the server refuses auto_increment on a
    // column that has no key yet.
    std::string text = FieldName(field) + "\t" + field.type + "\t";
    if (!field.allowNull)
        text += "NOT NULL ";
    if (!field.defaultValue.empty())
        text += "DEFAULT " + field.defaultValue;
    std::string extra = field.extra;
    if (withAutoIncrement && field.autoIncrement)
        extra = extra.empty() ? "auto_increment" : "auto_increment " + extra;
    if (!extra.empty()) {
        // "NOT NULL " brings its own blank, so a separator is needed only after a default.
        if (!field.defaultValue.empty())
            text += ' ';
        text += extra;
    }
    return text;
}


// Runs a catalogue statement; a failure leaves its text in error.
bool QueryRows(CDBSession& session, const std::string& sql, CatalogueRows& rows, std::string& error)
{
    if (QueryCatalogueRows(session, sql, rows))
        return true;
    error = session.GetErrorText();
    return false;
}

// The value of one option of a CREATE_OPTIONS text (blank-separated name=value), or empty.
std::string CreateOption(const std::string& options, const std::string& name)
{
    // From "row_format=DYNAMIC stats_persistent=1" the name row_format gives DYNAMIC. The "=" must
    // stand right after the name, so a longer option with the same beginning does not match.
    size_t start = 0;
    while (start < options.size()) {
        size_t end = options.find(' ', start);
        if (end == std::string::npos)
            end = options.size();
        const std::string item = options.substr(start, end - start);
        if (item.size() > name.size() && item[name.size()] == '=' &&
            EqualsNoCase(item.substr(0, name.size()), name))
            return item.substr(name.size() + 1);
        start = end + 1;
    }
    return {};
}

// The table's options and AUTO_INCREMENT counter; found tells whether there is such a base table.
bool LoadTableOptions(CDBSession& session, const std::string& where, TableDefinition& table,
                      std::string& engine, std::string& error, bool& found)
{
    CatalogueRows rows;
    if (!QueryRows(session,
                   "SELECT IFNULL(t.ENGINE, ''), IFNULL(c.CHARACTER_SET_NAME, ''),"
                   " IFNULL(t.TABLE_COLLATION, ''), IFNULL(t.CREATE_OPTIONS, ''), t.TABLE_COMMENT,"
                   " IFNULL(t.AUTO_INCREMENT, 0) FROM INFORMATION_SCHEMA.TABLES t"
                   " LEFT JOIN INFORMATION_SCHEMA.COLLATIONS c ON c.COLLATION_NAME=t.TABLE_COLLATION"
                   " WHERE t.TABLE_TYPE='BASE TABLE' AND " + where + ";",
                   rows, error))
        return false;
    // A missing table, or a view, is not a failed query: the result is true with found false, and
    // the caller tells the two apart.
    found = rows.size() == 1 && rows[0].size() >= 6;
    if (!found)
        return true;
    const auto& cells = rows[0];
    // Handed on for LoadIndexRows, where the engine decides which index type goes without saying.
    engine = cells[0];
    std::string options;
    auto add = [&options](const std::string& text) {
        if (!options.empty())
            options += ' ';
        options += text;
    };
    if (!cells[0].empty())
        add("ENGINE=" + cells[0]);
    if (!cells[1].empty())
        add("DEFAULT CHARSET=" + cells[1]);
    if (!cells[2].empty())
        add("COLLATE=" + cells[2]);
    // Only a row format given when the table was made shows in its options.
    if (const std::string rowFormat = CreateOption(cells[3], "row_format"); !rowFormat.empty())
        add("ROW_FORMAT=" + rowFormat);
    if (!cells[4].empty())
        add("COMMENT=" + session.EscapeString(cells[4]));
    table.tableOptions = options;
    // 0 stands for no counter, and 1 is where a new table starts anyway; neither needs a
    // statement.
    if (std::atoll(cells[5].c_str()) > 1)
        table.autoIncrement = cells[5];
    return true;
}

// The cell numbers follow the select list in LoadColumns, 13 columns in all; a change to one must
// be made in the other.
void LoadColumnRows(CDBSession& session, const CatalogueRows& rows, TableDefinition& table)
{
    for (const auto& cells : rows) {
        if (cells.size() < 13)
            continue;
        FieldInfo field;
        field.fromServer = true;
        field.name = cells[0];
        // cells[9] is empty or begins with a blank, as in " CHARACTER SET latin1 COLLATE
        // latin1_bin", so it can be appended directly.
        field.type = cells[1] + cells[9];
        field.allowNull = EqualsNoCase(cells[2], "YES");
        // The position in PRIMARY, or 0 for a column outside it; the prefix and direction below
        // come from the same index row.
        field.keyPosition = std::atoi(cells[7].c_str());
        field.isKey = field.keyPosition > 0;
        field.keyPrefix = std::atoi(cells[10].c_str());
        field.keyDescending = cells[11] == "D";
        const ExtraAttributes extra = ReadExtra(cells[5], cells[6]);
        field.extra = extra.words;
        auto addExtra = [&field](const std::string& words) {
            if (!field.extra.empty())
                field.extra += ' ';
            field.extra += words;
        };
        if (!cells[8].empty())
            addExtra("COMMENT " + session.EscapeString(cells[8]));
        // The column's own CHECK, among them the json_valid() of a JSON column.
        if (!cells[12].empty())
            addExtra("CHECK (" + cells[12] + ")");
        field.autoIncrement = extra.autoIncrement;
        // A generated column takes its value from the expression and cannot have a DEFAULT as
        // well.
        if (cells[6].empty())
            field.defaultValue =
                DefaultClauseText(session, cells[4], cells[3] == "1", extra.defaultIsExpression);
        table.fields.push_back(std::move(field));
    }
}

// Secondary indexes in the server's key order, their columns in index order.
void LoadIndexRows(CDBSession& session, const CatalogueRows& rows, const std::string& engine,
                   TableDefinition& table)
{
    // These engines build hash indexes unless told otherwise, so USING is written only where the
    // type differs from the engine's habit: BTREE here, HASH elsewhere.
    const bool hashByDefault = EqualsNoCase(engine, "MEMORY") || EqualsNoCase(engine, "HEAP");
    // positions[i] holds the sorted SEQ_IN_INDEX values of table.indexes[i].parts, so an entry
    // must be added to both lists together.
    std::vector<std::vector<int>> positions; // of each index's parts
    for (const auto& cells : rows) {
        if (cells.size() < 9)
            continue;
        // The rows are not sorted by the query, so the index is looked up by name for every row.
        // Its kind and options come from the first row seen.
        auto found = std::find_if(table.indexes.begin(), table.indexes.end(),
                                  [&](const IndexInfo& index) { return index.name == cells[0]; });
        if (found == table.indexes.end()) {
            IndexInfo index;
            index.name = cells[0];
            const std::string& type = cells[6];
            // The type is tested before uniqueness. Each kind ends in a blank because BuildScript
            // puts INDEX directly after it; a plain index leaves it empty.
            if (EqualsNoCase(type, "FULLTEXT"))
                index.kind = "FULLTEXT ";
            else if (EqualsNoCase(type, "SPATIAL"))
                index.kind = "SPATIAL ";
            else if (cells[1] == "0")
                index.kind = "UNIQUE ";
            if (EqualsNoCase(type, "HASH") && !hashByDefault)
                index.options += " USING HASH";
            else if (EqualsNoCase(type, "BTREE") && hashByDefault)
                index.options += " USING BTREE";
            if (!cells[7].empty())
                index.options += " COMMENT " + session.EscapeString(cells[7]);
            if (cells[8] == "1")
                index.options += " IGNORED";
            table.indexes.push_back(std::move(index));
            positions.emplace_back();
            // push_back may have moved the elements, so the iterator is taken again.
            found = table.indexes.end() - 1;
        }
        IndexPart part;
        part.column = cells[3];
        part.prefix = std::atoi(cells[4].c_str());
        part.descending = cells[5] == "D";
        std::vector<int>& seen = positions[static_cast<size_t>(found - table.indexes.begin())];
        const int position = std::atoi(cells[2].c_str());
        // Parts arriving as 2, 1, 3 are put at offsets 0, 0 and 2, which leaves them as 1, 2, 3.
        // The same offset serves both lists and keeps them in step.
        const auto at = std::upper_bound(seen.begin(), seen.end(), position);
        found->parts.insert(found->parts.begin() + (at - seen.begin()), std::move(part));
        seen.insert(at, position);
    }
}

// Foreign keys in name order, their columns in key order.
void LoadForeignKeyRows(const CatalogueRows& rows, const std::string& database,
                        TableDefinition& table)
{
    for (const auto& cells : rows) {
        if (cells.size() < 7)
            continue;
        // Only the last key is compared, so this relies on rows sorted by constraint name;
        // otherwise one key would be split into several.
        if (table.foreignKeys.empty() || table.foreignKeys.back().name != cells[0]) {
            ForeignKeyInfo key;
            key.name = cells[0];
            // The database is named only when it is another one, so within the same database the
            // script does not depend on its name.
            key.referencedTable = (cells[2] == database ? std::string() : QuoteIdentifier(cells[2]) + ".") +
                                  QuoteIdentifier(cells[3]);
            // RESTRICT is what applies without a clause, so it is left out. cells[6] is the delete
            // rule and cells[5] the update rule.
            if (!EqualsNoCase(cells[6], "RESTRICT"))
                key.rules += " ON DELETE " + cells[6];
            if (!EqualsNoCase(cells[5], "RESTRICT"))
                key.rules += " ON UPDATE " + cells[5];
            table.foreignKeys.push_back(std::move(key));
        }
        table.foreignKeys.back().columns.push_back(cells[1]);
        table.foreignKeys.back().referencedColumns.push_back(cells[4]);
    }
}

// Quoted column names joined by commas.
std::string ColumnList(const std::vector<std::string>& columns)
{
    std::string list;
    for (const std::string& column : columns)
        list += (list.empty() ? "" : ",") + QuoteIdentifier(column);
    return list;
}

// A column of a key: its name as written, a prefix length, DESC.
std::string KeyPartText(const std::string& column, int prefix, bool descending)
{
    // A column `name` with prefix 10 and descending order gives "`name`(10) DESC"; prefix 0 means
    // the whole column.
    std::string text = column;
    if (prefix > 0)
        text += "(" + std::to_string(prefix) + ")";
    if (descending)
        text += " DESC";
    return text;
}

// Column names compare without regard to case.
bool HasField(const std::vector<FieldInfo>& fields, const std::string& column)
{
    return std::any_of(fields.begin(), fields.end(),
                       [&column](const FieldInfo& field) { return EqualsNoCase(field.name, column); });
}

// The backquoted names of an expression as the server writes it, string literals skipped.
std::vector<std::string> QuotedNames(std::string_view expression)
{
    std::vector<std::string> names;
    const size_t size = expression.size();
    // From `a` > 0 and `b` <> 'x`y' it collects a and b: the backquote inside the literal is
    // passed over.
    for (size_t i = 0; i < size; ++i) {
        if (expression[i] == '\'') {
            for (++i; i < size; ++i) {
                // An escaped quote does not end the literal, and neither does a doubled one in the
                // next branch.
                if (expression[i] == '\\')
                    ++i;
                else if (expression[i] == '\'' && i + 1 < size && expression[i + 1] == '\'')
                    ++i;
                else if (expression[i] == '\'')
                    break;
            }
        } else if (expression[i] == '`') {
            std::string name;
            for (++i; i < size; ++i) {
                // A doubled backquote inside a name stands for one: `a``b` is the name a`b.
                if (expression[i] == '`' && i + 1 < size && expression[i + 1] == '`')
                    name += expression[++i];
                else if (expression[i] == '`')
                    break;
                else
                    name += expression[i];
            }
            names.push_back(std::move(name));
        }
    }
    return names;
}

} // namespace

// existingName must be set before the call. A failed query gives Failed, an absent table Missing;
// both leave the fields and other loaded parts as they were, but alterMode is on from the start.
TableLoad TableDefinition::LoadColumns(CDBSession& session, std::string& error)
{
    alterMode = true;
    error.clear();
    const bool mariaDB = session.IsMariaDB();
    const std::string database = session.GetDatabase();
    const std::string schema = session.EscapeString(database);
    const std::string name = session.EscapeString(existingName);
    // Fits only statements that give their main table the alias t; the column query uses c and
    // spells out its own condition.
    const std::string where = "t.TABLE_SCHEMA=" + schema + " AND t.TABLE_NAME=" + name;
    auto query = [&](const std::string& sql, CatalogueRows& rows) {
        return QueryRows(session, sql, rows, error);
    };

    // Read into a copy: a table read in part would rebuild without the rest.
    TableDefinition read;
    std::string engine;
    bool found = false;
    if (!LoadTableOptions(session, where, read, engine, error, found))
        return TableLoad::Failed;
    if (!found) {
        error = "Table not found";
        return TableLoad::Missing;
    }

    CatalogueRows rows;
    // The left join keeps columns outside the primary key, with position 0. For a column without a
    // collation, such as a number, the comparison is NULL and IF yields the empty text.
    if (!query("SELECT c.COLUMN_NAME, c.COLUMN_TYPE, c.IS_NULLABLE, c.COLUMN_DEFAULT IS NULL,"
               " IFNULL(c.COLUMN_DEFAULT, ''), c.EXTRA, IFNULL(c.GENERATION_EXPRESSION, ''),"
               " IFNULL(k.SEQ_IN_INDEX, 0), c.COLUMN_COMMENT,"
               // A collation other than the database's default is kept: the rebuilt table takes that default.
               " IF(c.COLLATION_NAME <> s.DEFAULT_COLLATION_NAME,"
               " CONCAT(' CHARACTER SET ', c.CHARACTER_SET_NAME, ' COLLATE ', c.COLLATION_NAME), ''),"
               " IFNULL(k.SUB_PART, 0), IFNULL(k.COLLATION, ''), " +
                   std::string(mariaDB ? "IFNULL(cc.CHECK_CLAUSE, '')" : "''") +
                   " FROM INFORMATION_SCHEMA.COLUMNS c LEFT JOIN INFORMATION_SCHEMA.STATISTICS k"
                   " ON k.TABLE_SCHEMA=c.TABLE_SCHEMA AND k.TABLE_NAME=c.TABLE_NAME"
                   " AND k.COLUMN_NAME=c.COLUMN_NAME AND k.INDEX_NAME='PRIMARY'" +
                   // Column checks are listed apart on MariaDB only.
                   (mariaDB ? " LEFT JOIN INFORMATION_SCHEMA.CHECK_CONSTRAINTS cc"
                              " ON cc.CONSTRAINT_SCHEMA=c.TABLE_SCHEMA AND cc.TABLE_NAME=c.TABLE_NAME"
                              " AND cc.LEVEL='Column' AND cc.CONSTRAINT_NAME=c.COLUMN_NAME"
                            : "") +
                   " JOIN INFORMATION_SCHEMA.SCHEMATA s ON s.SCHEMA_NAME=c.TABLE_SCHEMA"
                   " WHERE c.TABLE_SCHEMA=" + schema + " AND c.TABLE_NAME=" + name +
                   " ORDER BY c.ORDINAL_POSITION;",
               rows))
        return TableLoad::Failed;
    LoadColumnRows(session, rows, read);

    // Rows come in the server's key order.
    if (!query("SELECT INDEX_NAME, NON_UNIQUE, SEQ_IN_INDEX, COLUMN_NAME, IFNULL(SUB_PART, 0),"
               " IFNULL(COLLATION, ''), INDEX_TYPE, INDEX_COMMENT, " +
                   std::string(mariaDB ? "IGNORED = 'YES'" : "0") +
                   " FROM INFORMATION_SCHEMA.STATISTICS t WHERE " + where +
                   " AND INDEX_NAME <> 'PRIMARY';",
               rows))
        return TableLoad::Failed;
    LoadIndexRows(session, rows, engine, read);

    // LEVEL='Table' leaves out the column checks, which were read with the columns and would
    // otherwise be written twice.
    if (mariaDB) {
        if (!query("SELECT CONSTRAINT_NAME, CHECK_CLAUSE FROM INFORMATION_SCHEMA.CHECK_CONSTRAINTS"
                   " WHERE CONSTRAINT_SCHEMA=" + schema + " AND TABLE_NAME=" + name +
                       " AND LEVEL='Table';",
                   rows))
            return TableLoad::Failed;
        for (const auto& cells : rows)
            if (cells.size() >= 2)
                read.checks.push_back({cells[0], cells[1]});
    }

    // KEY_COLUMN_USAGE also lists primary and unique keys; the NOT NULL test leaves them out.
    // LoadForeignKeyRows depends on this ORDER BY, both to group rows by key and to keep the
    // column order.
    if (!query("SELECT t.CONSTRAINT_NAME, t.COLUMN_NAME, t.REFERENCED_TABLE_SCHEMA,"
               " t.REFERENCED_TABLE_NAME, t.REFERENCED_COLUMN_NAME, r.UPDATE_RULE, r.DELETE_RULE"
               " FROM INFORMATION_SCHEMA.KEY_COLUMN_USAGE t"
               " JOIN INFORMATION_SCHEMA.REFERENTIAL_CONSTRAINTS r"
               " ON r.CONSTRAINT_SCHEMA=t.CONSTRAINT_SCHEMA AND r.CONSTRAINT_NAME=t.CONSTRAINT_NAME"
               " AND r.TABLE_NAME=t.TABLE_NAME WHERE " + where +
                   " AND t.REFERENCED_TABLE_NAME IS NOT NULL"
                   " ORDER BY t.CONSTRAINT_NAME, t.ORDINAL_POSITION;",
               rows))
        return TableLoad::Failed;
    LoadForeignKeyRows(rows, database, read);

    // Triggers go with the table and are not rebuilt, so only their names are read, for the
    // comment before the DROP.
    if (!query("SELECT TRIGGER_NAME FROM INFORMATION_SCHEMA.TRIGGERS WHERE EVENT_OBJECT_SCHEMA=" +
                   schema + " AND EVENT_OBJECT_TABLE=" + name + " ORDER BY TRIGGER_NAME;",
               rows))
        return TableLoad::Failed;
    for (const auto& cells : rows)
        if (!cells.empty())
            read.droppedAlong.push_back("trigger " + cells[0]);

    // Other tables' foreign keys on this one, those of this database first.
    if (!query("SELECT DISTINCT CONSTRAINT_NAME, TABLE_SCHEMA, TABLE_NAME, TABLE_SCHEMA<>" + schema +
                   " AS elsewhere FROM INFORMATION_SCHEMA.KEY_COLUMN_USAGE"
                   " WHERE REFERENCED_TABLE_SCHEMA=" + schema + " AND REFERENCED_TABLE_NAME=" + name +
                   " AND NOT (TABLE_SCHEMA=" + schema + " AND TABLE_NAME=" + name +
                   ") ORDER BY elsewhere, TABLE_SCHEMA, TABLE_NAME, CONSTRAINT_NAME;",
               rows))
        return TableLoad::Failed;
    // The table's own foreign keys were excluded by the query, because BuildScript restores those
    // itself. The database name is added only for a table elsewhere.
    for (const auto& cells : rows)
        if (cells.size() >= 3)
            read.droppedAlong.push_back("foreign key " + cells[0] + " on " +
                                        (cells[1] == database ? "" : cells[1] + ".") + cells[2]);

    // Reached only when all queries succeeded. Fields are appended to those already there while
    // the other parts are replaced, so a second load into the same object would list the columns
    // twice.
    fields.insert(fields.end(), read.fields.begin(), read.fields.end());
    tableOptions = std::move(read.tableOptions);
    indexes = std::move(read.indexes);
    checks = std::move(read.checks);
    foreignKeys = std::move(read.foreignKeys);
    autoIncrement = std::move(read.autoIncrement);
    droppedAlong = std::move(read.droppedAlong);
    return TableLoad::Loaded;
}

// The field joins the list in either mode, so a later switch to a rebuild still includes it.
void TableDefinition::AddField(const FieldInfo& field)
{
    fields.push_back(field);
    if (alterMode) {
        pendingAlterScript += "ALTER TABLE " + QuoteIdentifier(existingName) + "\r\n" +
                              "\tADD " + ColumnDefinition(field, true) + ";\r\n\r\n";
    }
}

// Changing a column always leads to a rebuild. Its name, key membership and carried attributes
// stay as they are; a bad index makes at() throw.
void TableDefinition::ReplaceField(size_t index, const std::string& type,
                                   const std::string& defaultValue, bool allowNull)
{
    alterMode = false;
    FieldInfo& field = fields.at(index);
    field.type = type;
    field.defaultValue = defaultValue;
    field.allowNull = allowNull;
}

void TableDefinition::DropField(size_t index)
{
    const FieldInfo& field = fields.at(index);
    if (alterMode) {
        // Dropping a key column changes the primary key too, so the table is rebuilt with a key
        // list made from the remaining fields.
        if (field.isKey)
            alterMode = false;
        else
            pendingAlterScript += "ALTER TABLE " + QuoteIdentifier(existingName) + "\r\n" +
                                  "\tDROP " + FieldName(field) + ";\r\n\r\n";
    }
    // Comes after the statement is built, because field refers to the element being erased.
    fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(index));
    // ALTER TABLE cannot drop a table's last column. Leaving alter mode makes BuildScript ask for
    // at least one field instead of handing out the queued statements.
    if (fields.empty())
        alterMode = false;
}

// keyPosition is left alone, so a server key column switched off and on again returns to its old
// place in the key.
void TableDefinition::ToggleKey(size_t index)
{
    alterMode = false;
    FieldInfo& field = fields.at(index);
    field.isKey = !field.isKey;
}

TableScript TableDefinition::BuildScript(const std::string& nameText) const
{
    TableScript result;
    // nameText plays no part here, as the queued statements already carry the existing name. An
    // empty queue gives a message and no script.
    if (alterMode) {
        if (pendingAlterScript.empty())
            result.messages.push_back("No changes is detected");
        else
            result.script = pendingAlterScript;
        return result;
    }

    // Set before the checks, so a refused rebuild also reports create mode and the note about
    // dropping.
    result.createMode = true;
    result.messages.push_back("Note, that previous table wiil be dropped.");
    if (nameText.empty()) {
        result.messages.push_back("Table name is required");
        return result;
    }
    if (fields.empty()) {
        result.messages.push_back("At least one field is required");
        return result;
    }

    // A table read from the server is named by its server name, quoted.
    const std::string name = existingName.empty() ? nameText : QuoteIdentifier(existingName);
    // Points into fields, which this const method leaves unchanged, so the pointers stay valid
    // through the sorting below.
    std::vector<const FieldInfo*> keys;
    for (const FieldInfo& field : fields) {
        if (!field.isKey)
            continue;
        if (field.allowNull) {
            result.messages.push_back("Key field must not allow null");
            return result;
        }
        keys.push_back(&field);
    }

    // What the table had on columns dropped since is not carried, as the server
    // would not keep it either; a check or foreign key lost so is named first.
    std::vector<std::string> lost = droppedAlong;
    // Collected now and written after the CREATE: lost must be complete before the comment above
    // the DROP is made.
    std::vector<std::string> restore;
    // An index keeps its remaining columns: one on (a, b) becomes one on (a) when b is gone, and
    // disappears when none is left.
    for (const IndexInfo& index : indexes) {
        std::string parts;
        for (const IndexPart& part : index.parts)
            if (HasField(fields, part.column))
                parts += (parts.empty() ? "" : ",") +
                         KeyPartText(QuoteIdentifier(part.column), part.prefix, part.descending);
        if (!parts.empty())
            restore.push_back("ADD " + index.kind + "INDEX " + QuoteIdentifier(index.name) + " (" +
                              parts + ")" + index.options);
    }
    for (const CheckInfo& check : checks) {
        const std::vector<std::string> names = QuotedNames(check.clause);
        // A check that names no column passes, since all_of is true for an empty list.
        if (std::all_of(names.begin(), names.end(),
                        [this](const std::string& column) { return HasField(fields, column); }))
            restore.push_back("ADD CONSTRAINT " + QuoteIdentifier(check.name) + " CHECK (" +
                              check.clause + ")");
        else
            lost.push_back("check " + check.name);
    }
    for (const ForeignKeyInfo& key : foreignKeys) {
        // Unlike an index, a foreign key is not cut down: its columns pair up with the referenced
        // ones, so losing one gives up the whole key.
        if (std::all_of(key.columns.begin(), key.columns.end(),
                        [this](const std::string& column) { return HasField(fields, column); }))
            restore.push_back("ADD CONSTRAINT " + QuoteIdentifier(key.name) + " FOREIGN KEY (" +
                              ColumnList(key.columns) + ") REFERENCES " + key.referencedTable + " (" +
                              ColumnList(key.referencedColumns) + ")" + key.rules);
        else
            lost.push_back("foreign key " + key.name);
    }

    std::string script;
    // A new table has no existing name, and so nothing to drop.
    if (!existingName.empty()) {
        if (!lost.empty()) {
            std::string list;
            for (const std::string& item : lost)
                list += (list.empty() ? "" : "; ") + item;
            // For example "-- Dropping this table also drops: trigger t1; check c1".
            script += CommentLine("Dropping this table also drops: " + list);
        }
        script += "DROP TABLE " + name + ";\r\n\r\n";
    }
    script += "CREATE TABLE " + name + "\r\n";
    for (size_t i = 0; i < fields.size(); ++i) {
        script += i == 0 ? "(\t" : "\t";
        script += ColumnDefinition(fields[i], false);
        if (i + 1 < fields.size())
            script += ",";
        script += "\r\n";
    }
    script += ");";

    auto alter = [&script, &name](const std::string& change) {
        // The CREATE ends in ");" without a line break and needs two; an earlier ALTER already
        // ends in one and needs one more. Either way one blank line separates the statements.
        script += script.ends_with("\r\n") ? "\r\n" : "\r\n\r\n";
        script += "ALTER TABLE " + name + "\r\n\t" + change + ";\r\n";
    };
    // The engine first: what the later statements may do depends on it.
    if (!tableOptions.empty())
        alter(tableOptions);
    if (!keys.empty()) {
        // Columns of the server's key keep their key order, ahead of new key columns.
        std::stable_sort(keys.begin(), keys.end(), [](const FieldInfo* a, const FieldInfo* b) {
            // Position 0 means not in the server's key and is moved to the end. With a at 2, b at
            // 0 and c at 1 the order is c, a, b; the stable sort keeps several new columns in
            // field order.
            const int pa = a->keyPosition > 0 ? a->keyPosition : INT_MAX;
            const int pb = b->keyPosition > 0 ? b->keyPosition : INT_MAX;
            return pa < pb;
        });
        std::string keyList;
        for (const FieldInfo* key : keys) {
            if (!keyList.empty())
                keyList += ",";
            // A key column from the server keeps its prefix length, without which a text column
            // could not be in the key.
            keyList += KeyPartText(FieldName(*key), key->keyPrefix, key->keyDescending);
        }
        alter("ADD PRIMARY KEY\r\n\t(" + keyList + ")");
    }
    // Indexes come before foreign keys in this list, so a key finds the index on its columns
    // already there.
    for (const std::string& change : restore)
        alter(change);
    // auto_increment needs its key to exist first, and resets the counter.
    for (const FieldInfo& field : fields)
        if (field.autoIncrement)
            alter("MODIFY " + ColumnDefinition(field, true));
    // Comes last so that the MODIFY statements above cannot undo it.
    if (!autoIncrement.empty())
        alter("AUTO_INCREMENT=" + autoIncrement);
    result.script = std::move(script);
    return result;
}
