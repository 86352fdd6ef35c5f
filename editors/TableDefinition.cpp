#include "editors/TableDefinition.h"

#include "db/DBSession.h"
#include "db/SqlText.h"
#include "editors/CatalogueRows.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>

namespace {

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Attributes the server lists in EXTRA, turned into column-definition words.
struct ExtraAttributes
{
    std::string words;
    bool autoIncrement = false;
    bool defaultIsExpression = false;
};

std::string Trim(std::string text)
{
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
        if (size_t at = Lower(item).find("default_generated"); at != std::string::npos) {
            result.defaultIsExpression = true;
            item = Trim(item.erase(at, std::string("default_generated").size()));
        }
        const std::string lower = Lower(item);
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
    if (isNull)
        return {};
    if (session.IsMariaDB())
        return value;
    if (!isExpression)
        return session.EscapeString(value);
    if (Lower(value).rfind("current_timestamp", 0) == 0)
        return value;
    return "(" + value + ")";
}

std::string FieldName(const FieldInfo& field)
{
    return field.fromServer ? QuoteIdentifier(field.name) : field.name;
}

// name, tab, type, tab, then NOT NULL, DEFAULT and the carried attributes.
std::string ColumnDefinition(const FieldInfo& field, bool withAutoIncrement)
{
    std::string text = FieldName(field) + "\t" + field.type + "\t";
    if (!field.allowNull)
        text += "NOT NULL ";
    if (!field.defaultValue.empty())
        text += "DEFAULT " + field.defaultValue;
    std::string extra = field.extra;
    if (withAutoIncrement && field.autoIncrement)
        extra = extra.empty() ? "auto_increment" : "auto_increment " + extra;
    if (!extra.empty()) {
        if (!field.defaultValue.empty())
            text += ' ';
        text += extra;
    }
    return text;
}

} // namespace

bool TableDefinition::LoadColumns(CDBSession& session, std::string& error)
{
    alterMode = true;
    error.clear();
    const std::string sql =
        "SELECT c.COLUMN_NAME, c.COLUMN_TYPE, c.IS_NULLABLE, c.COLUMN_DEFAULT IS NULL,"
        " IFNULL(c.COLUMN_DEFAULT, ''), c.EXTRA, IFNULL(c.GENERATION_EXPRESSION, ''),"
        " IFNULL(k.SEQ_IN_INDEX, 0), c.COLUMN_COMMENT,"
        // A collation other than the database's default is kept: the rebuilt table takes that default.
        " IF(c.COLLATION_NAME <> s.DEFAULT_COLLATION_NAME,"
        " CONCAT(' CHARACTER SET ', c.CHARACTER_SET_NAME, ' COLLATE ', c.COLLATION_NAME), '')"
        " FROM INFORMATION_SCHEMA.COLUMNS c LEFT JOIN INFORMATION_SCHEMA.STATISTICS k"
        " ON k.TABLE_SCHEMA=c.TABLE_SCHEMA AND k.TABLE_NAME=c.TABLE_NAME"
        " AND k.COLUMN_NAME=c.COLUMN_NAME AND k.INDEX_NAME='PRIMARY'"
        " JOIN INFORMATION_SCHEMA.SCHEMATA s ON s.SCHEMA_NAME=c.TABLE_SCHEMA"
        " WHERE c.TABLE_SCHEMA=" + session.EscapeString(session.GetDatabase()) +
        " AND c.TABLE_NAME=" + session.EscapeString(existingName) +
        " ORDER BY c.ORDINAL_POSITION;";
    CatalogueRows rows;
    if (!QueryCatalogueRows(session, sql, rows)) {
        error = session.GetErrorText();
        return false;
    }
    for (const auto& cells : rows) {
        if (cells.size() < 10)
            continue;
        FieldInfo field;
        field.fromServer = true;
        field.name = cells[0];
        field.type = cells[1] + cells[9];
        field.allowNull = EqualsNoCase(cells[2], "YES");
        field.keyPosition = std::atoi(cells[7].c_str());
        field.isKey = field.keyPosition > 0;
        const ExtraAttributes extra = ReadExtra(cells[5], cells[6]);
        field.extra = extra.words;
        if (!cells[8].empty()) {
            if (!field.extra.empty())
                field.extra += ' ';
            field.extra += "COMMENT " + session.EscapeString(cells[8]);
        }
        field.autoIncrement = extra.autoIncrement;
        if (cells[6].empty())
            field.defaultValue =
                DefaultClauseText(session, cells[4], cells[3] == "1", extra.defaultIsExpression);
        fields.push_back(std::move(field));
    }
    return true;
}

void TableDefinition::AddField(const FieldInfo& field)
{
    fields.push_back(field);
    if (alterMode) {
        pendingAlterScript += "ALTER TABLE " + QuoteIdentifier(existingName) + "\r\n" +
                              "\tADD " + ColumnDefinition(field, true) + ";\r\n\r\n";
    }
}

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
        if (field.isKey)
            alterMode = false;
        else
            pendingAlterScript += "ALTER TABLE " + QuoteIdentifier(existingName) + "\r\n" +
                                  "\tDROP " + FieldName(field) + ";\r\n\r\n";
    }
    fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(index));
    if (fields.empty())
        alterMode = false;
}

void TableDefinition::ToggleKey(size_t index)
{
    alterMode = false;
    FieldInfo& field = fields.at(index);
    field.isKey = !field.isKey;
}

TableScript TableDefinition::BuildScript(const std::string& nameText) const
{
    TableScript result;
    if (alterMode) {
        if (pendingAlterScript.empty())
            result.messages.push_back("No changes is detected");
        else
            result.script = pendingAlterScript;
        return result;
    }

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
    std::string script;
    if (!existingName.empty())
        script += "DROP TABLE " + name + ";\r\n\r\n";
    script += "CREATE TABLE " + name + "\r\n";

    std::vector<const FieldInfo*> keys;
    for (size_t i = 0; i < fields.size(); ++i) {
        const FieldInfo& field = fields[i];
        if (field.isKey) {
            if (field.allowNull) {
                result.messages.push_back("Key field must not allow null");
                return result;
            }
            keys.push_back(&field);
        }
        script += i == 0 ? "(\t" : "\t";
        script += ColumnDefinition(field, false);
        if (i + 1 < fields.size())
            script += ",";
        script += "\r\n";
    }
    script += ");";

    if (!keys.empty()) {
        // Columns of the server's key keep their key order, ahead of new key columns.
        std::stable_sort(keys.begin(), keys.end(), [](const FieldInfo* a, const FieldInfo* b) {
            const int pa = a->keyPosition > 0 ? a->keyPosition : INT_MAX;
            const int pb = b->keyPosition > 0 ? b->keyPosition : INT_MAX;
            return pa < pb;
        });
        std::string keyList;
        for (const FieldInfo* key : keys) {
            if (!keyList.empty())
                keyList += ",";
            keyList += FieldName(*key);
        }
        script += "\r\n\r\nALTER TABLE " + name + "\r\n\tADD PRIMARY KEY\r\n\t(" + keyList + ");\r\n";
    }
    // auto_increment needs the key to exist first.
    for (const FieldInfo& field : fields) {
        if (!field.autoIncrement)
            continue;
        script += script.ends_with("\r\n") ? "\r\n" : "\r\n\r\n";
        script += "ALTER TABLE " + name + "\r\n\tMODIFY " + ColumnDefinition(field, true) +
                  ";\r\n";
    }
    result.script = std::move(script);
    return result;
}
