/*
 * Turns a table design into SQL by comparing two shapes of the table. Load builds one shape from
 * the catalogue rows and keeps it twice: as the working copy, which the editing methods change,
 * and as read, which they leave alone. A field, index, check or key is matched between the two by
 * its originalName, and an empty one marks an addition. BuildScript writes CREATE statements when
 * existingName is empty. Otherwise PlanChanges gathers refusals, clauses and possible losses, and
 * BuildScript lays them out as one ALTER TABLE with statements around it, or as a copy into a new
 * table when ALTER cannot keep a column's values.
 */
#include "editors/TableDefinition.h"

#include "db/SqlText.h"
#include "db/TableDescription.h"
#include "editors/ColumnType.h"
#include "editors/CommentLine.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <map>
#include <string_view>

namespace {

// Strips blanks only, not tabs or line breaks. A text of nothing but blanks gives an empty one.
std::string Trim(std::string_view text)
{
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return {};
    return std::string(text.substr(start, text.find_last_not_of(' ') - start + 1));
}

// Compares whole names and ignores case, as the server does for column names.
bool UsesName(std::string_view expression, std::string_view column)
{
    const auto names = ExpressionNames(expression);
    return std::any_of(names.begin(), names.end(),
                       [&](const SSqlNameAt& name) { return EqualsNoCase(name.name, column); });
}

// The expression with every use of a column's name written as the new name.
std::string RenameInExpression(const std::string& expression, const std::string& from, const std::string& to)
{
    // Copies the stretch before each matching name, then the new name quoted, and moves at past
    // the old one. This needs the names in the order they stand in the text, since each copy
    // begins where the last match ended. Names that do not match are copied along with the text
    // around them.
    std::string renamed;
    size_t at = 0;
    for (const SSqlNameAt& name : ExpressionNames(expression)) {
        if (!EqualsNoCase(name.name, from))
            continue;
        renamed += expression.substr(at, name.start - at) + QuoteIdentifier(to);
        at = name.end;
    }
    return renamed + expression.substr(at);
}

// Takes an optional sign, digits and at most one point: -5, .5 and 5. pass. An empty text, a lone
// sign, a lone point and 1e5 do not, because at least one digit is required and no exponent is
// read.
bool IsNumber(std::string_view text)
{
    size_t i = text.starts_with('-') || text.starts_with('+') ? 1 : 0;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(text[i])))
            digits = true;
        else if (text[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

// A literal typed with its quotes: 'it''s'.
bool IsQuotedLiteral(std::string_view text, bool noBackslashEscapes)
{
    if (text.size() < 2 || text.front() != '\'' || text.back() != '\'')
        return false;
    // Looks only at what lies between the outer quotes. A doubled quote counts as a pair when both
    // halves lie inside, which i + 2 < size checks. For three quotes in a row, i = 1 finds a
    // partner that is the closing quote, so the text is refused.
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == '\\' && !noBackslashEscapes)
            ++i;
        else if (text[i] == '\'' && text[i + 1] == '\'' && i + 2 < text.size())
            ++i;
        else if (text[i] == '\'')
            return false;
    }
    return true;
}

// The separator is skipped while the text is still empty, so empty items at the front leave no
// stray separator.
std::string Join(const std::vector<std::string>& items, const char* separator)
{
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : separator) + item;
    return text;
}

// The words end in a blank because IndexDefinition puts INDEX straight after them; a plain index
// adds nothing.
std::string KindWords(EIndexKind kind)
{
    switch (kind) {
    case EIndexKind::Unique: return "UNIQUE ";
    case EIndexKind::Fulltext: return "FULLTEXT ";
    case EIndexKind::Spatial: return "SPATIAL ";
    case EIndexKind::Index: break;
    }
    return {};
}

// How a script writes names: every name quoted for a server table, a new
// table's typed names only where they need it.
struct CNames
{
    bool quoteAll;
    std::string operator()(std::string_view name) const { return quoteAll ? QuoteIdentifier(name) : SqlName(name); }
    std::string List(const std::vector<std::string>& names) const
    {
        std::vector<std::string> quoted;
        for (const std::string& name : names)
            quoted.push_back((*this)(name));
        return Join(quoted, ",");
    }
};

// A column of a key: its name, a prefix length, DESC.
std::string KeyPartText(const std::string& column, int prefix, bool descending)
{
    // A prefix of 10 with descending order gives name(10) DESC; prefix 0 means the whole column.
    // PlanChanges also compares these texts to see whether the primary key changed, so whatever
    // tells two key parts apart has to show here.
    std::string text = column;
    if (prefix > 0)
        text += "(" + std::to_string(prefix) + ")";
    if (descending)
        text += " DESC";
    return text;
}

std::string Literal(const TableDefinition& table, std::string_view text)
{
    return SqlStringLiteral(text, table.noBackslashEscapes);
}

// name, tab, type, tab, then NOT NULL, DEFAULT and the other attributes.
std::string ColumnDefinition(const TableDefinition& table, const FieldInfo& field, const CNames& names,
                             bool withAutoIncrement)
{
    // Character set and collation belong to the type and so stand before NOT NULL and DEFAULT. The
    // text is built in two stages: NOT NULL and DEFAULT go straight into it, the later attributes
    // are gathered in words and joined at the end.
    std::string type = field.type;
    if (!field.charset.empty())
        type += " CHARACTER SET " + field.charset;
    if (!field.collation.empty())
        type += " COLLATE " + field.collation;
    std::string text = names(field.name) + "\t" + type + "\t";
    std::vector<std::string> words;
    // A generated column gets its expression in place of NOT NULL, DEFAULT, ON UPDATE and
    // AUTO_INCREMENT, even when the field still holds values for them.
    if (!field.generated.empty()) {
        words.push_back("AS (" + field.generated + ") " + (field.stored ? "STORED" : "VIRTUAL"));
    } else {
        if (!field.allowNull)
            text += "NOT NULL ";
        const std::string defaultSql = DefaultSql(field, table.noBackslashEscapes);
        if (!defaultSql.empty())
            text += "DEFAULT " + defaultSql;
        if (!field.onUpdate.empty())
            words.push_back("ON UPDATE " + field.onUpdate);
        // CreateScript passes false at first, since the key that AUTO_INCREMENT needs is added by
        // a later statement.
        if (withAutoIncrement && field.autoIncrement)
            words.push_back("AUTO_INCREMENT");
    }
    if (field.invisible)
        words.push_back("INVISIBLE");
    if (!field.comment.empty())
        words.push_back("COMMENT " + Literal(table, field.comment));
    if (!field.check.empty())
        words.push_back("CHECK (" + field.check + ")");
    // The text already ends in a tab or in the blank after NOT NULL unless a DEFAULT was written.
    // So "NOT NULL " is followed directly by AUTO_INCREMENT, while "DEFAULT 5" gets a blank before
    // COMMENT.
    if (!words.empty()) {
        if (!text.ends_with(' ') && !text.ends_with('\t'))
            text += ' ';
        text += Join(words, " ");
    }
    return text;
}

std::string IndexDefinition(const IndexInfo& index, const CNames& names)
{
    std::vector<std::string> parts;
    for (const IndexPart& part : index.parts)
        parts.push_back(KeyPartText(names(part.column), part.prefix, part.descending));
    return std::string(KindWords(index.kind)) + "INDEX " + names(index.name) + " (" + Join(parts, ",") + ")";
}

// Each option begins with a blank, so the result can be put right behind the closing parenthesis
// of IndexDefinition, and an index without options adds nothing.
std::string IndexOptions(const TableDefinition& table, const IndexInfo& index)
{
    std::string text;
    if (!index.algorithm.empty())
        text += " USING " + index.algorithm;
    if (!index.comment.empty())
        text += " COMMENT " + Literal(table, index.comment);
    if (index.ignored)
        text += " IGNORED";
    return text;
}

// The database is written only when it differs from the table's own. Load leaves
// referencedDatabase empty for a key within the same database, so both forms end up unqualified.
std::string ReferencedTable(const TableDefinition& table, const ForeignKeyInfo& key, const CNames& names)
{
    const bool elsewhere = !key.referencedDatabase.empty() && key.referencedDatabase != table.database;
    return (elsewhere ? names(key.referencedDatabase) + "." : std::string()) + names(key.referencedTable);
}

// RESTRICT is what the server does without a rule, so it is left out, as an empty rule is.
// CASCADE, SET NULL and NO ACTION are written.
std::string Rules(const std::string& onDelete, const std::string& onUpdate)
{
    std::string text;
    if (!onDelete.empty() && !EqualsNoCase(onDelete, "RESTRICT"))
        text += " ON DELETE " + onDelete;
    if (!onUpdate.empty() && !EqualsNoCase(onUpdate, "RESTRICT"))
        text += " ON UPDATE " + onUpdate;
    return text;
}

std::string ForeignKeyDefinition(const TableDefinition& table, const ForeignKeyInfo& key, const CNames& names)
{
    return "CONSTRAINT " + names(key.name) + " FOREIGN KEY (" + names.List(key.columns) + ") REFERENCES " +
           ReferencedTable(table, key, names) + " (" + names.List(key.referencedColumns) + ")" +
           Rules(key.onDelete, key.onUpdate);
}

std::string CheckDefinition(const CheckInfo& check, const CNames& names)
{
    return "CONSTRAINT " + names(check.name) + " CHECK (" + check.clause + ")";
}

// The table options as ALTER TABLE and CREATE TABLE write them; only those
// that differ from before when before is given.
std::vector<std::string> OptionWords(const TableDefinition& table, const TableOptions& options,
                                     const TableOptions* before)
{
    std::vector<std::string> words;
    // An empty option is not written, with or without a before: clearing the engine or collation
    // means leaving it as it is, not resetting it. Otherwise the comparison ignores case, so
    // innodb against InnoDB is no change. The table comment has its own test below, because there
    // an empty text is a real value.
    auto changed = [before](const std::string TableOptions::*member, const TableOptions& now) {
        return !(now.*member).empty() && (!before || !EqualsNoCase(before->*member, now.*member));
    };
    if (changed(&TableOptions::engine, options))
        words.push_back("ENGINE=" + options.engine);
    if (changed(&TableOptions::charset, options))
        words.push_back("DEFAULT CHARSET=" + options.charset);
    if (changed(&TableOptions::collation, options))
        words.push_back("COLLATE=" + options.collation);
    if (changed(&TableOptions::rowFormat, options))
        words.push_back("ROW_FORMAT=" + options.rowFormat);
    // A comment may be emptied.
    if (before ? before->comment != options.comment : !options.comment.empty())
        words.push_back("COMMENT=" + Literal(table, options.comment));
    return words;
}

// The primary key's fields in key order: the server's key order first, then
// fields keyed since, in field order.
std::vector<const FieldInfo*> KeyFields(const std::vector<FieldInfo>& fields)
{
    // The pointers lead into the vector passed in, so they must be used before it is changed.
    // AutoIncrementKeyed relies on them being the very elements of that vector, as it compares
    // addresses.
    std::vector<const FieldInfo*> keys;
    for (const FieldInfo& field : fields)
        if (field.isKey)
            keys.push_back(&field);
    // A field keyed in the editor may have position 0, which is treated as INT_MAX and sorts last.
    // The sort has to be stable to keep such fields in field order. Positions 2, 0, 1 give the
    // third field, then the first, then the second.
    std::stable_sort(keys.begin(), keys.end(), [](const FieldInfo* a, const FieldInfo* b) {
        const int pa = a->keyPosition > 0 ? a->keyPosition : INT_MAX;
        const int pb = b->keyPosition > 0 ? b->keyPosition : INT_MAX;
        return pa < pb;
    });
    return keys;
}

std::string PrimaryKeyList(const std::vector<FieldInfo>& fields, const CNames& names)
{
    std::vector<std::string> parts;
    for (const FieldInfo* key : KeyFields(fields))
        parts.push_back(KeyPartText(names(key->name), key->keyPrefix, key->keyDescending));
    return Join(parts, ",");
}

// The CREATE TABLE script of a shape under a name, then one ALTER TABLE for
// each of the options, the primary key, the indexes, checks and foreign keys.
std::string CreateScript(const TableDefinition& table, const TableShape& shape, const std::string& name,
                         const CNames& names, bool withForeignKeys)
{
    std::string script = "CREATE TABLE " + name + "\r\n";
    for (size_t i = 0; i < shape.fields.size(); ++i) {
        script += i == 0 ? "(\t" : "\t";
        // Passing false leaves AUTO_INCREMENT out of the CREATE; the MODIFY statements near the
        // end add it once the keys exist.
        script += ColumnDefinition(table, shape.fields[i], names, false);
        if (i + 1 < shape.fields.size())
            script += ",";
        script += "\r\n";
    }
    script += ");";

    // Keeps one blank line between statements. After the CREATE the script ends in ");" and needs
    // two line breaks; after an earlier ALTER it already ends in one and needs only one more.
    auto alter = [&script, &name](const std::string& change) {
        script += script.ends_with("\r\n") ? "\r\n" : "\r\n\r\n";
        script += "ALTER TABLE " + name + "\r\n\t" + change + ";\r\n";
    };
    // The engine first: what the later statements may do depends on it.
    if (const auto options = OptionWords(table, shape.options, nullptr); !options.empty())
        alter(Join(options, " "));
    if (const std::string keys = PrimaryKeyList(shape.fields, names); !keys.empty())
        alter("ADD PRIMARY KEY\r\n\t(" + keys + ")");
    for (const IndexInfo& index : shape.indexes)
        alter("ADD " + IndexDefinition(index, names) + IndexOptions(table, index));
    for (const CheckInfo& check : shape.checks)
        alter("ADD " + CheckDefinition(check, names));
    // The rebuild in BuildScript passes false: foreign key names are unique within a database, and
    // the old table still holds them while the copy is being made.
    if (withForeignKeys)
        for (const ForeignKeyInfo& key : shape.foreignKeys)
            alter("ADD " + ForeignKeyDefinition(table, key, names));
    // auto_increment needs its key to exist first, and resets the counter.
    for (const FieldInfo& field : shape.fields)
        if (field.autoIncrement)
            alter("MODIFY " + ColumnDefinition(table, field, names, true));
    if (!shape.options.autoIncrement.empty())
        alter("AUTO_INCREMENT=" + shape.options.autoIncrement);
    // With no ALTER added the script ends in ");" without a line break, so a caller that appends
    // more has to add it.
    return script;
}

// A local time written by strftime's format.
std::string LocalTime(std::time_t when, const char* format)
{
    // 32 bytes hold both formats used here, which come to 19 and 15 characters. A longer format
    // has to enlarge the buffer: strftime leaves its content undefined when the text does not fit.
    // localtime_r fills the caller's own tm, so no static buffer is shared between threads.
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

// The definition of a column as its ALTER compares it.
bool SameColumn(const TableDefinition& table, const FieldInfo& a, const FieldInfo& b)
{
    // Defaults are compared as the SQL they would produce, so 5 typed for a varchar column equals
    // a stored '5'. Key membership and position in the table are not compared here; PlanChanges
    // handles both on their own.
    return a.name == b.name && EqualsNoCase(a.type, b.type) && a.allowNull == b.allowNull &&
           DefaultSql(a, table.noBackslashEscapes) == DefaultSql(b, table.noBackslashEscapes) &&
           EqualsNoCase(a.charset, b.charset) && EqualsNoCase(a.collation, b.collation) &&
           EqualsNoCase(a.onUpdate, b.onUpdate) && a.autoIncrement == b.autoIncrement &&
           a.generated == b.generated && a.stored == b.stored && a.comment == b.comment &&
           a.invisible == b.invisible && a.check == b.check;
}

// The type of a column, for a foreign key: type text, character set, collation.
bool SameStoredType(const FieldInfo& a, const FieldInfo& b)
{
    return EqualsNoCase(a.type, b.type) && EqualsNoCase(a.charset, b.charset) &&
           EqualsNoCase(a.collation, b.collation);
}

// Indexes of the longest increasing run of the numbers: the columns that keep their place.
std::vector<bool> LongestRun(const std::vector<int>& order)
{
    // length[i] is the longest rising run ending at i, and previous[i] the element before it, with
    // SIZE_MAX for none. For a first column moved to the end the order is 1, 2, 3, 0: the lengths
    // are 1, 2, 3, 1, the run is traced back from the third element, and only the last one is not
    // kept. With no numbers, best stays SIZE_MAX and the trace does not start.
    const size_t n = order.size();
    std::vector<size_t> length(n, 1), previous(n, SIZE_MAX);
    size_t best = SIZE_MAX;
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < i; ++j)
            if (order[j] < order[i] && length[j] + 1 > length[i]) {
                length[i] = length[j] + 1;
                previous[i] = j;
            }
        if (best == SIZE_MAX || length[i] > length[best])
            best = i;
    }
    std::vector<bool> kept(n, false);
    for (size_t i = best; i != SIZE_MAX; i = previous[i])
        kept[i] = true;
    return kept;
}

// A change that may lose values, and how to count them.
struct SLoss
{
    std::string column;
    // An SQL condition on the table as it stands before the change, so it uses the column's old
    // name.
    std::string where;
    // Has to open with one of the phrases in Singular's list, or a count of one reads as a plural.
    std::string what; // "values are longer than 10 characters and will be cut"
};

// Made as text because a decimal can have more digits than an integer type holds. Power10(3) is
// 1000, and a zero or negative exponent gives 1.
std::string Power10(int exponent)
{
    std::string text(static_cast<size_t>(std::max(exponent, 0)) + 1, '0');
    text[0] = '1';
    return text;
}

// An argument left out takes the given default, which is how decimal without parentheses becomes
// precision 10 and scale 0.
int Number(const std::string& text, int otherwise)
{
    return text.empty() ? otherwise : std::atoi(text.c_str());
}

// The counts a changed column needs: what its old values may lose in the new definition.
void ColumnLosses(const TableDefinition& table, const FieldInfo& before, const FieldInfo& after,
                  std::vector<SLoss>& losses)
{
    // The counts run against the table before it is altered, so every condition names the column
    // as the server still knows it.
    const std::string c = QuoteIdentifier(before.originalName);
    auto add = [&](const std::string& where, const std::string& what) {
        losses.push_back({before.originalName, where, what});
    };
    // The server computes a generated column itself, so old values matter only when the column was
    // an ordinary one. The <=> operator treats NULL as a value, so a NULL against a computed
    // result counts as a difference instead of dropping out. None of the later checks applies,
    // hence the return.
    if (!after.generated.empty()) {
        if (before.generated.empty())
            add("NOT (" + c + " <=> (" + RenameInExpression(after.generated, after.name, before.originalName) +
                    "))",
                "values differ from the expression and will be replaced");
        return;
    }
    // Stands before the type comparison because NOT NULL can be turned on while the type stays the
    // same.
    if (before.allowNull && !after.allowNull)
        add(c + " IS NULL", "values are NULL and NOT NULL will not take them");
    if (SameStoredType(before, after))
        return;

    const SColumnType oldType = ParseColumnType(before.type);
    const SColumnType newType = ParseColumnType(after.type);
    const STypeInfo* oldInfo = FindColumnType(oldType.name);
    const STypeInfo* newInfo = FindColumnType(newType.name);
    // Without an entry for the new type there is no range or length to count against, so no loss
    // is listed.
    if (!newInfo)
        return;
    const ETypeFamily oldFamily = oldInfo ? oldInfo->family : ETypeFamily::Other;
    const bool oldNumeric = oldFamily == ETypeFamily::Integer || oldFamily == ETypeFamily::Decimal ||
                            oldFamily == ETypeFamily::Float || oldFamily == ETypeFamily::Bit ||
                            oldFamily == ETypeFamily::Year;
    // An old type the list does not hold becomes Other and is treated as text, the most cautious
    // reading, since text may hold anything. Dates and times belong to neither group, so the
    // numeric cases below add no counts for them.
    const bool oldString = oldFamily == ETypeFamily::Char || oldFamily == ETypeFamily::Text ||
                           oldFamily == ETypeFamily::Enum || oldFamily == ETypeFamily::Set ||
                           oldFamily == ETypeFamily::Binary || oldFamily == ETypeFamily::Blob ||
                           oldFamily == ETypeFamily::Json || oldFamily == ETypeFamily::Other;
    // Takes a signed number with an optional fraction and exponent and blanks around it: -1.5e3,
    // 5. and .5 match, an empty text does not. The point is written [.] rather than with a
    // backslash, so the pattern reads the same whether or not backslashes are escapes in the
    // session.
    const std::string numberPattern = "'^[[:space:]]*[-+]?([0-9]+[.]?[0-9]*|[.][0-9]+)([eE][-+]?[0-9]+)?[[:space:]]*$'";

    switch (newInfo->family) {
    case ETypeFamily::Char:
    case ETypeFamily::Binary:
    case ETypeFamily::Text:
    case ETypeFamily::Blob: {
        const uint64_t capacity = TypeCapacity(newType);
        const bool characters = newInfo->family == ETypeFamily::Char;
        // An old capacity counts only within the same family; otherwise it is 0, meaning unknown,
        // and the values are counted. varchar(20) to varchar(10) gives CHAR_LENGTH > 10, while
        // varchar(10) to varchar(20) adds nothing. Char is measured in characters and the other
        // families in bytes. A new capacity of 0 means no known limit and adds no length check.
        const uint64_t oldCapacity = oldInfo && oldInfo->family == newInfo->family ? TypeCapacity(oldType) : 0;
        if (capacity > 0 && (oldCapacity == 0 || oldCapacity > capacity))
            add(std::string(characters ? "CHAR_LENGTH(" : "LENGTH(") + c + ") > " + std::to_string(capacity),
                "values are longer than " + std::to_string(capacity) + (characters ? " characters" : " bytes") +
                    " and will be cut");
        // Characters the new character set lacks.
        if (newInfo->character && !after.charset.empty() && !before.charset.empty() &&
            !EqualsNoCase(before.charset, after.charset))
            add("BINARY CONVERT(CONVERT(" + c + " USING " + after.charset + ") USING " + before.charset +
                    ") <> BINARY " + c,
                "values hold characters that " + after.charset + " lacks and will be changed");
        break;
    }
    case ETypeFamily::Integer: {
        const auto range = IntegerRange(newType);
        if (!range)
            break;
        const auto oldRange = IntegerRange(oldType);
        // An integer that keeps its sign and does not get smaller, such as smallint to int, loses
        // nothing, so no count is made.
        if (oldRange && oldType.isUnsigned == newType.isUnsigned &&
            TypeCapacity(oldType) == 0 && oldInfo && newInfo->capacity >= oldInfo->capacity)
            break;
        const std::string span = range->min + " to " + range->max;
        if (oldNumeric) {
            // int to int unsigned keeps its width but not its range: negative values fall outside
            // 0 to 4294967295, so a change of sign is counted as well as a narrowing. oldInfo can
            // be used without a check because oldNumeric is true only when the old type was found.
            if (!oldRange || oldInfo->capacity > newInfo->capacity || oldType.isUnsigned != newType.isUnsigned)
                add(c + " NOT BETWEEN " + range->min + " AND " + range->max,
                    "values are outside " + span + " and will be cut");
            if (oldFamily == ETypeFamily::Decimal || oldFamily == ETypeFamily::Float)
                add(c + " <> ROUND(" + c + ")", "values have decimals and will be rounded");
        } else if (oldString) {
            // The pattern must hold and the number must lie in the range. The cast goes to
            // DECIMAL(65,0) so that values beyond the 64-bit range are still compared exactly. For
            // a NULL the whole condition is NULL, so it is not counted.
            add("NOT (" + c + " REGEXP '^[[:space:]]*[-+]?[0-9]+[[:space:]]*$' AND CAST(" + c +
                    " AS DECIMAL(65,0)) BETWEEN " + range->min + " AND " + range->max + ")",
                "values are not whole numbers from " + span + " and will be cut");
        }
        break;
    }
    case ETypeFamily::Decimal: {
        const int precision = Number(newType.length, 10);
        const int scale = Number(newType.scale, 0);
        const bool oldDecimal = oldFamily == ETypeFamily::Decimal;
        const int oldPrecision = Number(oldType.length, 10);
        const int oldScale = Number(oldType.scale, 0);
        // What has to fit is the number of digits before the point. decimal(10,2) to decimal(6,2)
        // leaves 4 of 8, so the limit is 10000 and values with ABS(c) >= 10000 are counted.
        const std::string limit = Power10(precision - scale);
        if (oldNumeric) {
            if (!oldDecimal || oldPrecision - oldScale > precision - scale)
                add("ABS(" + c + ") >= " + limit,
                    "values do not fit " + ColumnTypeText(newType) + " and will be cut");
            // Rounding is looked for when the old scale is larger, as in decimal(10,3) to
            // decimal(10,2), or when the old type is numeric but neither decimal nor integer.
            // Integers have no decimals to lose.
            if ((!oldDecimal && oldFamily != ETypeFamily::Integer) || (oldDecimal && oldScale > scale))
                add(c + " <> ROUND(" + c + ", " + std::to_string(scale) + ")",
                    "values have more than " + std::to_string(scale) + " decimals and will be rounded");
        } else if (oldString) {
            add("NOT (" + c + " REGEXP " + numberPattern + " AND ABS(" + c + ") < " + limit + ")",
                "values are not numbers that fit " + ColumnTypeText(newType) + " and will be cut");
        }
        break;
    }
    case ETypeFamily::Float:
        if (oldString)
            add("NOT (" + c + " REGEXP " + numberPattern + ")", "values are not numbers and will be cut");
        break;
    case ETypeFamily::Enum:
    case ETypeFamily::Set: {
        // The values are read into plain texts and written again as literals, so the way they were
        // quoted in the type text makes no difference.
        const std::vector<std::string> values = ReadTypeValues(newType.values, table.noBackslashEscapes);
        std::vector<std::string> literals;
        for (const std::string& value : values)
            literals.push_back(Literal(table, value));
        if (newInfo->family == ETypeFamily::Enum) {
            add(c + " NOT IN (" + Join(literals, ", ") + ")",
                "values are not among the new values and will be cut");
        } else if (oldFamily == ETypeFamily::Set) {
            // A set value may hold several members, so each removed member is searched for on its
            // own. set('a','b','c') to set('a','c') yields one test, FIND_IN_SET of 'b' > 0;
            // several tests are joined by OR, so a row that loses two members counts once.
            std::vector<std::string> removed;
            for (const std::string& value : ReadTypeValues(oldType.values, table.noBackslashEscapes))
                if (std::find(values.begin(), values.end(), value) == values.end())
                    removed.push_back("FIND_IN_SET(" + Literal(table, value) + ", " + c + ") > 0");
            if (!removed.empty())
                add(Join(removed, " OR "), "values hold members no longer listed and will lose them");
        }
        break;
    }
    case ETypeFamily::Date:
    case ETypeFamily::DateTime:
    case ETypeFamily::Timestamp:
    case ETypeFamily::Time: {
        const bool oldTemporal = oldFamily == ETypeFamily::Date || oldFamily == ETypeFamily::DateTime ||
                                 oldFamily == ETypeFamily::Timestamp || oldFamily == ETypeFamily::Time;
        if (oldString) {
            // The cast yields NULL for a text that is no time. Testing for IS NOT NULL first keeps
            // rows that were NULL all along out of the count.
            add(c + " IS NOT NULL AND CAST(" + c + " AS " +
                    (newInfo->family == ETypeFamily::Time ? "TIME" : "DATETIME(6)") + ") IS NULL",
                "values are not times and will be cut");
            break;
        }
        if (!oldTemporal)
            break;
        if (newInfo->family == ETypeFamily::Date &&
            (oldFamily == ETypeFamily::DateTime || oldFamily == ETypeFamily::Timestamp))
            add("TIME(" + c + ") <> '00:00:00'", "values have a time of day and will lose it");
        if (newInfo->family == ETypeFamily::Timestamp && oldFamily != ETypeFamily::Timestamp &&
            oldFamily != ETypeFamily::Time)
            add(c + " NOT BETWEEN '1970-01-01 00:00:01' AND '2038-01-19 03:14:07'",
                "values are outside the range of timestamp and will be cut");
        // The fraction is tested in microseconds. datetime(6) to datetime(3) uses Power10(3), so
        // 123456 MOD 1000 leaves 456 and is counted, while 123000 leaves 0 and is not. A date on
        // either side has no fraction to compare.
        const int fraction = Number(newType.length, 0);
        if (newInfo->family != ETypeFamily::Date && oldFamily != ETypeFamily::Date &&
            Number(oldType.length, 0) > fraction)
            add("MICROSECOND(" + c + ") MOD " + Power10(6 - fraction) + " <> 0",
                "values have more than " + std::to_string(fraction) + " fractional digits and will be rounded");
        break;
    }
    default:
        break;
    }
}

// Whether an index (or the primary key) of the shape starts with the columns.
bool HasIndexOn(const TableShape& shape, const std::vector<std::string>& columns)
{
    // The columns must match the front of the key in the same order: a key on a, b, c serves a, b
    // but not b, a. Names are compared ignoring case.
    auto starts = [&columns](const std::vector<std::string>& parts) {
        if (parts.size() < columns.size())
            return false;
        for (size_t i = 0; i < columns.size(); ++i)
            if (!EqualsNoCase(parts[i], columns[i]))
                return false;
        return true;
    };
    std::vector<std::string> key;
    for (const FieldInfo* field : KeyFields(shape.fields))
        key.push_back(field->name);
    if (starts(key))
        return true;
    for (const IndexInfo& index : shape.indexes) {
        // Fulltext and spatial indexes cannot carry a foreign key, so they do not count even when
        // their columns match.
        if (index.kind == EIndexKind::Fulltext || index.kind == EIndexKind::Spatial)
            continue;
        std::vector<std::string> parts;
        for (const IndexPart& part : index.parts)
            parts.push_back(part.column);
        if (starts(parts))
            return true;
    }
    return false;
}

// Engines that let AUTO_INCREMENT stand on a later column of a key.
bool AutoIncrementAnywhereInKey(const std::string& engine)
{
    return EqualsNoCase(engine, "MyISAM") || EqualsNoCase(engine, "Aria");
}

// Whether the field is the first column of a key (any column of one, where the engine allows).
bool AutoIncrementKeyed(const TableShape& shape, const FieldInfo& field, const std::string& engine)
{
    const bool anywhere = AutoIncrementAnywhereInKey(engine);
    const auto keys = KeyFields(shape.fields);
    // Compares addresses, so field has to be an element of shape.fields and not a copy. With the
    // key a, id the field id stands at i = 1, which is enough for MyISAM and Aria only.
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == &field && (i == 0 || anywhere))
            return true;
    for (const IndexInfo& index : shape.indexes) {
        if (index.kind == EIndexKind::Fulltext || index.kind == EIndexKind::Spatial)
            continue;
        for (size_t i = 0; i < index.parts.size(); ++i)
            if (EqualsNoCase(index.parts[i].column, field.name) && (i == 0 || anywhere))
                return true;
    }
    return false;
}

// What an ALTER script is built of.
struct SPlan
{
    // Why nothing can be prepared.
    std::vector<std::string> refusals;
    // The columns whose change ALTER TABLE cannot make keeping their values.
    std::vector<std::string> rebuildFor;
    // Statements to run ahead of the ALTER: they drop other tables' foreign keys on columns whose
    // type changes.
    std::vector<std::string> before;
    // The clauses of the one ALTER TABLE, in the order they are written. BuildScript joins them
    // with commas, so no clause may hold a closing semicolon.
    std::vector<std::string> clauses;
    // Statements to run after the ALTER: first the table's own foreign keys that return under
    // their old names, then those of other tables.
    std::vector<std::string> after;
    // Lines for the comment at the head of the script.
    std::vector<std::string> notes;
    // Changes whose values LossLines counts before the script is shown.
    std::vector<SLoss> losses;
    // The ALTER changes existing columns' values: it runs in strict mode.
    bool strict = false;
};

} // namespace

std::string DefaultSql(const FieldInfo& field, bool noBackslashEscapes)
{
    // Decides between SQL taken as it stands and text that needs quotes. An expression, NULL in
    // any case and a text already typed with its quotes go through unchanged. For the rest the
    // column type decides: 5 stays 5 for an int column but becomes '5' for a varchar one, and abc
    // becomes 'abc' for both.
    const std::string& value = field.defaultValue;
    if (value.empty())
        return {};
    if (field.defaultIsExpression || EqualsNoCase(value, "NULL") || IsQuotedLiteral(value, noBackslashEscapes))
        return value;
    // A number stays a number for a numeric column only: '007' is no 7.
    const ETypeFamily family = TypeFamily(field.type);
    const bool numeric = family == ETypeFamily::Integer || family == ETypeFamily::Decimal ||
                         family == ETypeFamily::Float || family == ETypeFamily::Year;
    if (numeric && IsNumber(value))
        return value;
    return SqlStringLiteral(value, noBackslashEscapes);
}

// Builds everything in a local shape and hands it over at the end. The columns come before the
// indexes, because the rows of the primary key are stored in the fields. existingName is not set
// here, although BuildScript and the checks for self-references depend on it.
void TableDefinition::Load(const STableDescription& description)
{
    TableShape shape;
    const STableRow& row = description.table;
    shape.options.engine = row.engine;
    shape.options.charset = row.charset;
    shape.options.collation = row.collation;
    // Only a row format given when the table was made shows in its options.
    for (size_t start = 0; start < row.createOptions.size();) {
        size_t end = row.createOptions.find(' ', start);
        if (end == std::string::npos)
            end = row.createOptions.size();
        // "row_format=" is 11 characters long, so an item has to be longer than that to carry a
        // value: row_format=COMPRESSED gives COMPRESSED.
        const std::string item = row.createOptions.substr(start, end - start);
        if (item.size() > 11 && EqualsNoCase(item.substr(0, 11), "row_format="))
            shape.options.rowFormat = item.substr(11);
        start = end + 1;
    }
    shape.options.comment = row.comment;
    // A counter of 1 is where a new table starts anyway, so it is not kept as an option.
    if (row.autoIncrement > 1)
        shape.options.autoIncrement = std::to_string(row.autoIncrement);

    for (const SColumnRow& column : description.columns) {
        FieldInfo field;
        // The same name goes into both places: name may change in the editor, while originalName
        // stays the link to the server's column.
        field.name = field.originalName = column.name;
        field.type = column.type;
        field.allowNull = column.nullable;
        field.charset = column.charset;
        field.collation = column.collation;
        field.comment = column.comment;
        field.check = column.check;
        // MariaDB's JSON is a LONGTEXT that checks itself.
        if (EqualsNoCase(column.type, "longtext") &&
            column.check == "json_valid(" + QuoteIdentifier(column.name) + ")") {
            // The character set, collation and check are cleared because the server supplies them
            // itself for json; kept here, they would be written out again after the type.
            field.type = "json";
            field.charset.clear();
            field.collation.clear();
            field.check.clear();
        }
        bool defaultIsExpression = false;
        // EXTRA lists its items separated by commas (MariaDB) or blanks (MySQL).
        std::string extra = Lower(column.extra);
        // Reports whether the word is there and removes it, so a later search does not meet it
        // again.
        auto take = [&extra](const std::string& word) {
            const size_t at = extra.find(word);
            if (at == std::string::npos)
                return false;
            extra.erase(at, word.size());
            return true;
        };
        defaultIsExpression = take("default_generated");
        if (take("virtual generated"))
            field.generated = column.generationExpression;
        // PERSISTENT is MariaDB's older word for STORED, so both set the same flag.
        if (take("stored generated") || take("persistent generated")) {
            field.generated = column.generationExpression;
            field.stored = true;
        }
        field.autoIncrement = take("auto_increment");
        field.invisible = take("invisible");
        if (const size_t at = extra.find("on update "); at != std::string::npos) {
            const size_t end = std::min(extra.find(',', at), extra.size());
            field.onUpdate = Trim(column.extra.substr(at + 10, end - at - 10));
        }
        // A default of NULL is not recorded, since a nullable column without a DEFAULT clause has
        // it anyway. A generated column has none.
        if (column.hasDefault && field.generated.empty() && !EqualsNoCase(column.defaultText, "NULL")) {
            const std::string& text = column.defaultText;
            if (description.mariaDB) {
                // MariaDB lists a default as SQL: a quoted literal, a number or an expression.
                field.defaultValue = text;
                field.defaultIsExpression = !(text.size() >= 2 && text.front() == '\'' && text.back() == '\'') &&
                                            !IsNumber(text);
            } else if (defaultIsExpression || Lower(text).rfind("current_timestamp", 0) == 0) {
                // MySQL lists the bare value and marks expressions.
                field.defaultIsExpression = true;
                // MySQL wants an expression default in parentheses, so uuid() is stored as
                // (uuid()); CURRENT_TIMESTAMP is the exception and stands bare.
                field.defaultValue = Lower(text).rfind("current_timestamp", 0) == 0 ? text : "(" + text + ")";
            } else {
                // Stored with its quotes: abc becomes 'abc', which DefaultSql later recognises as
                // a finished literal and does not quote a second time.
                field.defaultValue = SqlStringLiteral(text, description.noBackslashEscapes);
            }
        }
        shape.fields.push_back(std::move(field));
    }

    // MEMORY tables use HASH when no algorithm is named, other engines BTREE. Only an algorithm
    // that differs from this is recorded, so scripts do not carry a USING clause that nobody asked
    // for.
    const bool hashByDefault = EqualsNoCase(row.engine, "MEMORY") || EqualsNoCase(row.engine, "HEAP");
    std::vector<std::vector<int>> positions; // of each index's parts
    for (const SIndexColumnRow& part : description.indexColumns) {
        // The primary key has no entry among the indexes; it is kept in its fields as position,
        // prefix and order, which KeyFields reads back.
        if (part.index == "PRIMARY") {
            for (FieldInfo& field : shape.fields)
                if (field.name == part.column) {
                    field.isKey = true;
                    field.keyPosition = part.position;
                    field.keyPrefix = part.prefix;
                    field.keyDescending = part.descending;
                }
            continue;
        }
        auto found = std::find_if(shape.indexes.begin(), shape.indexes.end(),
                                  [&](const IndexInfo& index) { return index.name == part.index; });
        if (found == shape.indexes.end()) {
            IndexInfo index;
            index.name = index.originalName = part.index;
            if (EqualsNoCase(part.type, "FULLTEXT"))
                index.kind = EIndexKind::Fulltext;
            else if (EqualsNoCase(part.type, "SPATIAL"))
                index.kind = EIndexKind::Spatial;
            else if (part.unique)
                index.kind = EIndexKind::Unique;
            if (EqualsNoCase(part.type, "HASH") && !hashByDefault)
                index.algorithm = "HASH";
            else if (EqualsNoCase(part.type, "BTREE") && hashByDefault)
                index.algorithm = "BTREE";
            index.comment = part.comment;
            index.ignored = part.ignored;
            shape.indexes.push_back(std::move(index));
            positions.emplace_back();
            // The push_back may have moved the indexes in memory, so the iterator is taken anew.
            found = shape.indexes.end() - 1;
        }
        // positions runs parallel to shape.indexes, one list for each index, and puts the parts in
        // key order whatever order the rows arrive in. If part 2 came first, part 1 finds its
        // place at the front of seen and is inserted at the front of parts as well. The part goes
        // in before seen changes, because the insert into seen ends the life of at.
        std::vector<int>& seen = positions[static_cast<size_t>(found - shape.indexes.begin())];
        const auto at = std::upper_bound(seen.begin(), seen.end(), part.position);
        found->parts.insert(found->parts.begin() + (at - seen.begin()),
                            IndexPart{part.column, part.prefix, part.descending});
        seen.insert(at, part.position);
    }

    for (const SCheckRow& check : description.checks)
        shape.checks.push_back({check.name, check.clause, check.name});

    for (const SForeignKeyColumnRow& part : description.foreignKeys) {
        // A new key starts when the name differs from the last one, so the rows of one key have to
        // follow each other, in column order.
        if (shape.foreignKeys.empty() || shape.foreignKeys.back().name != part.name) {
            ForeignKeyInfo key;
            key.name = key.originalName = part.name;
            // Left empty for a key within the same database; ReferencedTable and the tests for
            // self-references read an empty name that way.
            if (part.referencedSchema != description.database)
                key.referencedDatabase = part.referencedSchema;
            key.referencedTable = part.referencedTable;
            key.onDelete = part.deleteRule;
            key.onUpdate = part.updateRule;
            shape.foreignKeys.push_back(std::move(key));
        }
        // The four lists grow together, so index i describes one pair of columns in each of them.
        // PlanChanges reads the types and collations by that index.
        ForeignKeyInfo& key = shape.foreignKeys.back();
        key.columns.push_back(part.column);
        key.referencedColumns.push_back(part.referencedColumn);
        key.referencedTypes.push_back(part.referencedColumnType);
        key.referencedCollations.push_back(part.referencedColumnCollation);
    }

    references.clear();
    for (const SForeignKeyColumnRow& part : description.references) {
        // The name alone is not enough here: constraint names are unique only within a database,
        // and these rows may come from several.
        if (references.empty() || references.back().name != part.name || references.back().table != part.table ||
            references.back().database != part.schema)
            references.push_back({part.name, part.schema, part.table, {}, {}, {}, {}, part.deleteRule,
                                  part.updateRule});
        ReferenceInfo& reference = references.back();
        reference.columns.push_back(part.column);
        reference.columnTypes.push_back(part.columnType);
        reference.columnCollations.push_back(part.columnCollation);
        reference.referencedColumns.push_back(part.referencedColumn);
    }
    triggers = description.triggers;
    database = description.database;
    mariaDB = description.mariaDB;
    serverVersion = description.serverVersion;
    noBackslashEscapes = description.noBackslashEscapes;
    readAt = description.readAt;
    // The copy into the working shape has to come before the move, which empties the local one.
    // From here on read stays as it is, and PlanChanges measures every edit against it.
    static_cast<TableShape&>(*this) = shape;
    read = std::move(shape);
    loaded = true;
}

// Clearing originalName makes PlanChanges treat the field as new even when it was copied from an
// existing one. Key membership is not taken over from the argument; it goes through ToggleKey or
// SetPrimaryKey.
void TableDefinition::AddField(const FieldInfo& field)
{
    fields.push_back(field);
    fields.back().originalName.clear();
    fields.back().isKey = false;
    fields.back().keyPosition = 0;
}

// Takes the new definition but keeps the field's identity and its place in the primary key,
// whatever the argument says about them. If the name changed, the new one is carried into indexes,
// foreign keys, checks and generated expressions, so nothing in the working shape still points at
// the old name. The old name is copied first, because the assignment overwrites it.
void TableDefinition::ReplaceField(size_t index, const FieldInfo& field)
{
    FieldInfo& target = fields.at(index);
    const std::string from = target.name;
    FieldInfo replaced = field;
    replaced.originalName = target.originalName;
    replaced.isKey = target.isKey;
    replaced.keyPosition = target.keyPosition;
    replaced.keyPrefix = target.keyPrefix;
    replaced.keyDescending = target.keyDescending;
    target = std::move(replaced);
    const std::string& to = target.name;
    // Compared exactly, so a change in case alone is also carried through.
    if (from == to)
        return;
    for (IndexInfo& key : indexes)
        for (IndexPart& part : key.parts)
            if (EqualsNoCase(part.column, from))
                part.column = to;
    for (ForeignKeyInfo& key : foreignKeys) {
        for (std::string& column : key.columns)
            if (EqualsNoCase(column, from))
                column = to;
        // In a key that refers back to this same table the referenced columns are this table's too
        // and have to follow the rename.
        const bool self = key.referencedTable == existingName &&
                          (key.referencedDatabase.empty() || key.referencedDatabase == database);
        if (self)
            for (std::string& column : key.referencedColumns)
                if (EqualsNoCase(column, from))
                    column = to;
    }
    for (CheckInfo& check : checks)
        check.clause = RenameInExpression(check.clause, from, to);
    // Runs over the replaced field as well, since its own check may name it. Only expressions are
    // changed here, so to, which refers to that field's name, stays valid.
    for (FieldInfo& other : fields) {
        if (!other.generated.empty())
            other.generated = RenameInExpression(other.generated, from, to);
        if (!other.check.empty())
            other.check = RenameInExpression(other.check, from, to);
    }
}

// Takes along what cannot stand without the field. An index on a, b shrinks to b when a goes, and
// disappears once no part is left; a foreign key or check that uses the field is removed whole.
// Generated fields that use it stay, and PlanChanges then refuses the change with a message. The
// name is copied before the erase because the expressions below still need it.
void TableDefinition::DropField(size_t index)
{
    const std::string name = fields.at(index).name;
    fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(index));
    for (IndexInfo& key : indexes)
        std::erase_if(key.parts, [&name](const IndexPart& part) { return EqualsNoCase(part.column, name); });
    std::erase_if(indexes, [](const IndexInfo& key) { return key.parts.empty(); });
    std::erase_if(foreignKeys, [&name](const ForeignKeyInfo& key) {
        return std::any_of(key.columns.begin(), key.columns.end(),
                           [&name](const std::string& column) { return EqualsNoCase(column, name); });
    });
    std::erase_if(checks, [&name](const CheckInfo& check) { return UsesName(check.clause, name); });
}

// Works on the whole key through PrimaryKey and SetPrimaryKey, so the positions are numbered anew
// each time. Taking a out of the key a, b leaves b at position 1, and toggling a again puts it
// behind: b, a. allowNull is not touched; BuildScript refuses a key field that allows NULL.
void TableDefinition::ToggleKey(size_t index)
{
    FieldInfo& field = fields.at(index);
    if (field.isKey) {
        SetPrimaryKey([&] {
            std::vector<IndexPart> parts = PrimaryKey();
            std::erase_if(parts, [&field](const IndexPart& part) { return part.column == field.name; });
            return parts;
        }());
        return;
    }
    std::vector<IndexPart> parts = PrimaryKey();
    parts.push_back({field.name, 0, false});
    SetPrimaryKey(parts);
}

bool TableDefinition::MoveField(size_t index, int step)
{
    // Counts in signed numbers, so a step of -1 from index 0 gives -1 and is refused instead of
    // wrapping round to a huge index. The two fields trade places, which for a step of 1 or -1 is
    // a move by one.
    const auto target = static_cast<std::ptrdiff_t>(index) + step;
    if (index >= fields.size() || target < 0 || target >= static_cast<std::ptrdiff_t>(fields.size()))
        return false;
    std::swap(fields[index], fields[static_cast<size_t>(target)]);
    return true;
}

std::vector<IndexPart> TableDefinition::PrimaryKey() const
{
    std::vector<IndexPart> parts;
    for (const FieldInfo* field : KeyFields(fields))
        parts.push_back({field->name, field->keyPrefix, field->keyDescending});
    return parts;
}

// Rewrites the key marks of every field, so a field missing from parts leaves the key. Positions
// start at 1 because 0 stands for no place in the key. Names are compared exactly and a part
// naming no field is ignored.
void TableDefinition::SetPrimaryKey(const std::vector<IndexPart>& parts)
{
    for (FieldInfo& field : fields) {
        field.isKey = false;
        field.keyPosition = 0;
        field.keyPrefix = 0;
        field.keyDescending = false;
        for (size_t i = 0; i < parts.size(); ++i)
            if (parts[i].column == field.name) {
                field.isKey = true;
                field.keyPosition = static_cast<int>(i) + 1;
                field.keyPrefix = parts[i].prefix;
                field.keyDescending = parts[i].descending;
            }
    }
}

namespace {

// The ALTER statements that turn the table as read into the table as edited.
SPlan PlanChanges(const TableDefinition& table)
{
    // Works in a fixed order. Refusals come first and end the work early; then foreign keys,
    // options, checks, indexes, the primary key and columns each add their clauses. Drops are
    // written before the column changes and additions after them, since an added key may name a
    // new or renamed column. Comparisons first put the new column names into the old definition,
    // so a plain rename, which the server carries into keys itself, does not look like a changed
    // key.
    SPlan plan;
    const CNames names{true};
    const TableShape& read = table.read;
    const std::string tableName = QuoteIdentifier(table.existingName);

    // Columns as read, by their server names, and what became of them.
    std::map<std::string, const FieldInfo*> now;
    for (const FieldInfo& field : table.fields)
        if (!field.originalName.empty())
            now[field.originalName] = &field;
    auto current = [&now](const std::string& originalName) -> const FieldInfo* {
        const auto found = now.find(originalName);
        return found == now.end() ? nullptr : found->second;
    };
    auto readField = [&read](const std::string& originalName) -> const FieldInfo* {
        for (const FieldInfo& field : read.fields)
            if (field.originalName == originalName)
                return &field;
        return nullptr;
    };
    // A column's type changes as a foreign key sees it.
    auto retyped = [&](const std::string& originalName) {
        // False for a column that was dropped or that the table as read does not have, since there
        // is no pair of types to compare.
        const FieldInfo* before = readField(originalName);
        const FieldInfo* after = current(originalName);
        return before && after && !SameStoredType(*before, *after);
    };
    // The column of the table as read that a current name stands for.
    auto originalOf = [&table](const std::string& name) -> std::string {
        for (const FieldInfo& field : table.fields)
            if (EqualsNoCase(field.name, name))
                return field.originalName;
        return {};
    };
    auto renamed = [&](const std::string& originalName) {
        // A dropped column keeps its old name, so a definition that used it still differs from the
        // edited one and counts as changed.
        const FieldInfo* after = current(originalName);
        return after ? after->name : originalName;
    };

    // What the server cannot do, said before anything is prepared.
    for (const FieldInfo& field : table.fields) {
        // DropField leaves generated fields alone, so an expression may still name a column that
        // is gone. It is searched for under its server name.
        if (!field.generated.empty())
            for (const FieldInfo& gone : read.fields)
                if (!current(gone.originalName) && UsesName(field.generated, gone.originalName))
                    plan.refusals.push_back("Field " + gone.originalName + " is used by the generated field " +
                                            field.name + ": change or drop " + field.name + " first");
    }
    for (const ReferenceInfo& reference : table.references) {
        const std::string other = (reference.database == table.database ? "" : reference.database + ".") +
                                  reference.table;
        // Collects the current names of the referenced columns. If one was dropped the list stays
        // shorter than the key's, and the index test below is skipped, because that key already
        // has its refusal.
        std::vector<std::string> columns;
        for (size_t i = 0; i < reference.referencedColumns.size(); ++i) {
            const std::string& column = reference.referencedColumns[i];
            const FieldInfo* after = current(column);
            if (!after) {
                plan.refusals.push_back("Field " + column + " is used by the foreign key " + reference.name +
                                        " of " + other + ": drop that key first");
                continue;
            }
            columns.push_back(after->name);
            // Only a column whose type was changed is tested, so a pair the server already accepts
            // is not refused on this program's own reading of the rules.
            if (retyped(column) &&
                !ForeignKeyTypesMatch(after->type, after->collation, reference.columnTypes[i],
                                      reference.columnCollations[i]))
                plan.refusals.push_back("The foreign key " + reference.name + " of " + other + " joins " +
                                        reference.columns[i] + " (" + reference.columnTypes[i] + ") to " +
                                        after->name + ", which " + after->type + " would no longer match");
        }
        if (columns.size() == reference.referencedColumns.size() && !HasIndexOn(table, columns))
            plan.refusals.push_back("The foreign key " + reference.name + " of " + other +
                                    " needs a key that starts with " + Join(columns, ", "));
    }
    for (const ForeignKeyInfo& key : table.foreignKeys) {
        const bool self = key.referencedTable == table.existingName &&
                          (key.referencedDatabase.empty() || key.referencedDatabase == table.database);
        for (size_t i = 0; i < key.columns.size() && i < key.referencedColumns.size(); ++i) {
            const FieldInfo* local = nullptr;
            for (const FieldInfo& field : table.fields)
                if (EqualsNoCase(field.name, key.columns[i]))
                    local = &field;
            const std::string original = local ? local->originalName : std::string();
            std::string type, collation;
            // For a key within the table the other side is taken from the edited fields, as both
            // sides may change together. For another table the types read by Load are used; a key
            // without them leaves type empty and is not checked.
            if (self) {
                for (const FieldInfo& field : table.fields)
                    if (EqualsNoCase(field.name, key.referencedColumns[i])) {
                        type = field.type;
                        collation = field.collation;
                    }
            } else if (i < key.referencedTypes.size()) {
                type = key.referencedTypes[i];
                collation = key.referencedCollations[i];
            }
            // A pair is looked at only if its local column existed before and one side got another
            // type. Changing both sides of a self-referencing key from int to bigint passes,
            // because the new types match each other; changing one of them is refused.
            const bool changed = !original.empty() && (retyped(original) ||
                                                       (self && retyped(originalOf(key.referencedColumns[i]))));
            if (local && changed && !type.empty() && !ForeignKeyTypesMatch(local->type, local->collation, type, collation))
                plan.refusals.push_back("The foreign key " + key.name + " joins " + local->name + " to " +
                                        key.referencedTable + "." + key.referencedColumns[i] + " (" + type +
                                        "), which " + local->type + " would no longer match");
        }
    }
    // AUTO_INCREMENT needs a key, and on most engines one that starts with it.
    const std::string& engine = table.options.engine.empty() ? read.options.engine : table.options.engine;
    for (const FieldInfo& field : table.fields)
        if (field.autoIncrement && !AutoIncrementKeyed(table, field, engine))
            plan.refusals.push_back("The AUTO_INCREMENT field " + field.name +
                                    " needs a key that starts with it: keep one, or clear AUTO_INCREMENT first");
    // Indexes the table's own foreign keys stand on.
    for (const ForeignKeyInfo& key : table.foreignKeys) {
        const auto before = std::find_if(read.foreignKeys.begin(), read.foreignKeys.end(),
                                         [&key](const ForeignKeyInfo& old) { return old.name == key.originalName; });
        if (before == read.foreignKeys.end() || key.originalName.empty())
            continue;
        // The refusal is given only if the table as read had a fitting index and the edited one
        // has not. Each side is tested with its own column names, so renaming a column together
        // with its index and key is no reason to refuse.
        if (!HasIndexOn(table, key.columns) && HasIndexOn(read, before->columns))
            plan.refusals.push_back("The foreign key " + key.name + " needs a key that starts with " +
                                    Join(key.columns, ", "));
    }
    if (!table.mariaDB)
        for (const FieldInfo& field : table.fields) {
            if (field.originalName.empty() || field.originalName == field.name)
                continue;
            // The checks and generated columns as read hold the server's names, so the search uses
            // originalName. Dropping the check in the editor does not lift this refusal, because
            // the test looks at the table as the server has it.
            for (const CheckInfo& check : read.checks)
                if (UsesName(check.clause, field.originalName))
                    plan.refusals.push_back("MySQL does not rename field " + field.originalName +
                                            ", which the check " + check.name + " uses");
            for (const FieldInfo& other : read.fields)
                if (UsesName(other.generated, field.originalName))
                    plan.refusals.push_back("MySQL does not rename field " + field.originalName +
                                            ", which the generated field " + other.name + " uses");
        }
    if (!plan.refusals.empty())
        return plan;

    // Own foreign keys: those gone or changed are dropped; a changed one (or
    // one on a column whose type changes) is added again after the columns
    // change, since a key cannot be dropped and added under one name at once.
    std::vector<const ForeignKeyInfo*> addAfter, addNow;
    std::vector<std::string> dropKeys;
    for (const ForeignKeyInfo& old : read.foreignKeys) {
        const auto found = std::find_if(table.foreignKeys.begin(), table.foreignKeys.end(),
                                        [&old](const ForeignKeyInfo& key) { return key.originalName == old.name; });
        bool keyRetyped = false;
        for (const std::string& column : old.columns)
            keyRetyped = keyRetyped || retyped(column);
        const bool self = old.referencedTable == table.existingName &&
                          (old.referencedDatabase.empty() || old.referencedDatabase == table.database);
        if (self)
            for (const std::string& column : old.referencedColumns)
                keyRetyped = keyRetyped || retyped(column);
        if (found == table.foreignKeys.end()) {
            dropKeys.push_back(old.name);
            continue;
        }
        // The old key with the new column names put in is what the server has after a rename. If
        // only column a became b, it equals the edited key and the key is neither dropped nor
        // added.
        ForeignKeyInfo mapped = old;
        for (std::string& column : mapped.columns)
            column = renamed(column);
        if (self)
            for (std::string& column : mapped.referencedColumns)
                column = renamed(column);
        const bool same = mapped.name == found->name && mapped.columns == found->columns &&
                          mapped.referencedDatabase == found->referencedDatabase &&
                          mapped.referencedTable == found->referencedTable &&
                          mapped.referencedColumns == found->referencedColumns &&
                          EqualsNoCase(mapped.onDelete, found->onDelete) &&
                          EqualsNoCase(mapped.onUpdate, found->onUpdate);
        if (same && !keyRetyped)
            continue;
        // A key that keeps its name is added again by a statement after the ALTER; one that got a
        // new name can return within the same ALTER.
        dropKeys.push_back(old.name);
        (found->name == old.name ? addAfter : addNow).push_back(&*found);
    }
    for (const ForeignKeyInfo& key : table.foreignKeys)
        if (key.originalName.empty())
            addNow.push_back(&key);

    // Other tables' keys on columns whose type changes: dropped first, added again last.
    std::vector<const ReferenceInfo*> moved;
    for (const ReferenceInfo& reference : table.references) {
        bool keyRetyped = false;
        for (const std::string& column : reference.referencedColumns)
            keyRetyped = keyRetyped || retyped(column);
        if (keyRetyped)
            moved.push_back(&reference);
    }
    std::vector<std::string> movedNames;
    for (const ReferenceInfo* reference : moved) {
        const std::string other = (reference->database == table.database ? std::string()
                                                                          : QuoteIdentifier(reference->database) + ".") +
                                  QuoteIdentifier(reference->table);
        plan.before.push_back("ALTER TABLE " + other + "\r\n\tDROP FOREIGN KEY " + QuoteIdentifier(reference->name));
        std::vector<std::string> columns;
        // These statements run after the ALTER, so they name this table's columns by their new
        // names, while the other table's columns are written as read.
        for (const std::string& column : reference->referencedColumns)
            columns.push_back(renamed(column));
        plan.after.push_back("ALTER TABLE " + other + "\r\n\tADD CONSTRAINT " + QuoteIdentifier(reference->name) +
                             " FOREIGN KEY (" + names.List(reference->columns) + ") REFERENCES " + tableName + " (" +
                             names.List(columns) + ")" + Rules(reference->onDelete, reference->onUpdate));
        movedNames.push_back(reference->name + " on " +
                             (reference->database == table.database ? "" : reference->database + ".") +
                             reference->table);
    }
    if (!movedNames.empty())
        plan.notes.push_back("Foreign keys of other tables on changed fields are dropped first and added again"
                             " at the end: " + Join(movedNames, "; "));

    std::vector<std::string>& clauses = plan.clauses;
    for (const std::string& word : OptionWords(table, table.options, &read.options))
        clauses.push_back(word);
    // The counter is kept out of OptionWords because CREATE writes it last. Here it is sent only
    // when it was edited, and an empty box leaves it alone.
    if (!table.options.autoIncrement.empty() && table.options.autoIncrement != read.options.autoIncrement)
        clauses.push_back("AUTO_INCREMENT=" + table.options.autoIncrement);
    for (const std::string& key : dropKeys)
        clauses.push_back("DROP FOREIGN KEY " + QuoteIdentifier(key));

    // Checks: the changed ones are dropped and added again.
    std::vector<const CheckInfo*> addChecks;
    for (const CheckInfo& old : read.checks) {
        const auto found = std::find_if(table.checks.begin(), table.checks.end(),
                                        [&old](const CheckInfo& check) { return check.originalName == old.name; });
        // A check counts as unchanged if its clause equals the one read, or the one read with the
        // renames applied, which is the form ReplaceField leaves in the edited shape.
        std::string clause = old.clause;
        for (const FieldInfo& field : table.fields)
            if (!field.originalName.empty() && field.originalName != field.name)
                clause = RenameInExpression(clause, field.originalName, field.name);
        if (found != table.checks.end() && found->name == old.name &&
            (found->clause == old.clause || found->clause == clause))
            continue;
        clauses.push_back("DROP CONSTRAINT " + QuoteIdentifier(old.name));
        if (found != table.checks.end())
            addChecks.push_back(&*found);
    }
    for (const CheckInfo& check : table.checks)
        if (check.originalName.empty())
            addChecks.push_back(&check);

    // Columns that change between generated and not, or how they are
    // generated, are dropped and added again: except a virtual column that
    // stops being generated, whose values only a copy keeps.
    std::vector<std::string> readded;
    for (const FieldInfo& before : read.fields) {
        const FieldInfo* after = current(before.originalName);
        if (!after)
            continue;
        const bool wasVirtual = !before.generated.empty() && !before.stored;
        if (wasVirtual && after->generated.empty())
            plan.rebuildFor.push_back(before.originalName);
        else if ((before.generated.empty() != after->generated.empty()) ||
                 (!before.generated.empty() && before.stored != after->stored))
            readded.push_back(before.originalName);
    }
    auto isReadded = [&readded](const std::string& originalName) {
        return std::find(readded.begin(), readded.end(), originalName) != readded.end();
    };

    // Indexes: the changed ones (and those on re-added columns) are dropped and added again.
    std::vector<const IndexInfo*> addIndexes;
    for (const IndexInfo& old : read.indexes) {
        const auto found = std::find_if(table.indexes.begin(), table.indexes.end(),
                                        [&old](const IndexInfo& index) { return index.originalName == old.name; });
        IndexInfo mapped = old;
        bool onReadded = false;
        for (IndexPart& part : mapped.parts) {
            // The question has to be asked before the name is replaced, since the list of re-added
            // columns holds server names.
            onReadded = onReadded || isReadded(part.column);
            part.column = renamed(part.column);
        }
        auto sameParts = [](const std::vector<IndexPart>& a, const std::vector<IndexPart>& b) {
            return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const IndexPart& x, const IndexPart& y) {
                       return x.column == y.column && x.prefix == y.prefix && x.descending == y.descending;
                   });
        };
        // Any difference in name, kind, parts, algorithm, comment or the ignored flag leads to a
        // drop and a new index, because no clause here changes an index in place.
        if (found != table.indexes.end() && !onReadded && found->name == old.name && found->kind == old.kind &&
            sameParts(found->parts, mapped.parts) && EqualsNoCase(found->algorithm, old.algorithm) &&
            found->comment == old.comment && found->ignored == old.ignored)
            continue;
        // An index whose columns are all dropped goes with them.
        const bool columnsGone = std::none_of(old.parts.begin(), old.parts.end(),
                                              [&](const IndexPart& part) { return current(part.column); });
        if (!columnsGone)
            clauses.push_back("DROP INDEX " + QuoteIdentifier(old.name));
        if (found != table.indexes.end())
            addIndexes.push_back(&*found);
    }
    for (const IndexInfo& index : table.indexes)
        if (index.originalName.empty())
            addIndexes.push_back(&index);

    // The primary key.
    std::vector<std::string> oldKey, newKey;
    // The old key is written with the new names, so renaming a key column leaves both lists equal
    // and the key is not rebuilt. Prefix, direction and order are part of the texts, so changing
    // one of them does count.
    for (const FieldInfo* field : KeyFields(read.fields))
        oldKey.push_back(KeyPartText(renamed(field->originalName), field->keyPrefix, field->keyDescending));
    for (const FieldInfo* field : KeyFields(table.fields))
        newKey.push_back(KeyPartText(field->name, field->keyPrefix, field->keyDescending));
    // A key column that is dropped and added again takes the key apart even when both lists agree,
    // so the key has to be dropped and rebuilt as well.
    bool keyOnReadded = false;
    for (const FieldInfo* field : KeyFields(read.fields))
        keyOnReadded = keyOnReadded || isReadded(field->originalName);
    const bool keyChanged = oldKey != newKey || keyOnReadded;
    if (keyChanged && !oldKey.empty())
        clauses.push_back("DROP PRIMARY KEY");

    for (const FieldInfo& before : read.fields)
        if (!current(before.originalName) || isReadded(before.originalName))
            clauses.push_back("DROP COLUMN " + QuoteIdentifier(before.originalName));

    // Columns in their new order: the longest run of columns that keep their
    // order stays where it is; every other column is placed after the one
    // before it.
    std::vector<int> order;
    // surviving and order run in step: the first holds a field's place in the edited table, the
    // second its place in the table as read. For A B C D edited to B C D A, order is 1, 2, 3, 0,
    // so B, C and D stay and only A gets a position, AFTER D.
    std::vector<size_t> surviving;
    for (size_t i = 0; i < table.fields.size(); ++i) {
        const FieldInfo& field = table.fields[i];
        if (field.originalName.empty() || isReadded(field.originalName))
            continue;
        for (size_t j = 0; j < read.fields.size(); ++j)
            if (read.fields[j].originalName == field.originalName)
                order.push_back(static_cast<int>(j));
        surviving.push_back(i);
    }
    const std::vector<bool> kept = LongestRun(order);
    std::vector<bool> stays(table.fields.size(), false);
    for (size_t k = 0; k < surviving.size(); ++k)
        stays[surviving[k]] = kept[k];
    // The last field that keeps its place: a field added after it needs no position.
    size_t lastKept = SIZE_MAX;
    for (size_t i = 0; i < stays.size(); ++i)
        if (stays[i])
            lastKept = i;
    for (size_t i = 0; i < table.fields.size(); ++i) {
        const FieldInfo& field = table.fields[i];
        // Names the field before it by its new name.
        const std::string position = i == 0 ? " FIRST" : " AFTER " + QuoteIdentifier(table.fields[i - 1].name);
        const bool added = field.originalName.empty() || isReadded(field.originalName);
        if (added) {
            // An added field behind the last one that stays goes to the end, where ADD COLUMN puts
            // it without a position. If no field stays, that holds only when no old field survives
            // at all.
            const bool appended = lastKept == SIZE_MAX ? surviving.empty() : i > lastKept;
            clauses.push_back("ADD COLUMN " + ColumnDefinition(table, field, names, true) +
                              (appended && !isReadded(field.originalName) ? "" : position));
            if (isReadded(field.originalName))
                if (const FieldInfo* before = readField(field.originalName))
                    ColumnLosses(table, *before, field, plan.losses);
            continue;
        }
        const FieldInfo* before = readField(field.originalName);
        const bool changed = !before || !SameColumn(table, *before, field);
        // A field that is the same and keeps its place needs no clause, so an edit to one column
        // leaves the others out of the ALTER.
        if (!changed && stays[i])
            continue;
        const std::string definition = ColumnDefinition(table, field, names, true);
        // MODIFY cannot rename, so a new name takes CHANGE COLUMN with the old name in front.
        if (field.name != field.originalName)
            clauses.push_back("CHANGE COLUMN " + QuoteIdentifier(field.originalName) + " " + definition +
                              (stays[i] ? "" : position));
        else
            clauses.push_back("MODIFY COLUMN " + definition + (stays[i] ? "" : position));
        // A field that was only moved keeps its definition and has no values to lose.
        if (before && changed) {
            const size_t count = plan.losses.size();
            ColumnLosses(table, *before, field, plan.losses);
            // Strict mode is asked for more widely than losses are listed: a changed type or a new
            // NOT NULL is enough, since ColumnLosses has no count for some conversions, such as
            // one to a type the list does not hold.
            plan.strict = plan.strict || plan.losses.size() > count || !SameStoredType(*before, field) ||
                          (before->allowNull && !field.allowNull);
        }
    }
    // Covers the columns that are dropped and added again, whose losses were noted without setting
    // the flag.
    if (!plan.losses.empty())
        plan.strict = true;

    if (keyChanged && !newKey.empty())
        clauses.push_back("ADD PRIMARY KEY (" + PrimaryKeyList(table.fields, names) + ")");
    for (const IndexInfo* index : addIndexes)
        clauses.push_back("ADD " + IndexDefinition(*index, names) + IndexOptions(table, *index));
    for (const CheckInfo* check : addChecks)
        clauses.push_back("ADD " + CheckDefinition(*check, names));
    for (const ForeignKeyInfo* key : addNow)
        clauses.push_back("ADD " + ForeignKeyDefinition(table, *key, names));
    // Ahead of other tables' keys, which may need this table's keys in place.
    std::vector<std::string> readd;
    for (const ForeignKeyInfo* key : addAfter)
        readd.push_back("ALTER TABLE " + tableName + "\r\n\tADD " + ForeignKeyDefinition(table, *key, names));
    // The table's own keys were gathered last but have to go in front of the statements already in
    // after.
    plan.after.insert(plan.after.begin(), readd.begin(), readd.end());
    return plan;
}

// Strict mode for what changes values: on MariaDB for the one statement
// (SET STATEMENT), so a refused change leaves the session's mode as it was;
// on MySQL set and restored around the statements.
const char kStrictMode[] = "CONCAT_WS(',', NULLIF(@@SESSION.sql_mode, ''), 'STRICT_ALL_TABLES')";
// CONCAT_WS skips NULL, and NULLIF turns an empty mode into NULL, so no comma is left at the
// front. NO_AUTO_VALUE_ON_ZERO lets the copy keep a 0 stored in an AUTO_INCREMENT column; without
// it the server would give that row a new number.
const char kStrictCopyMode[] =
    "CONCAT_WS(',', NULLIF(@@SESSION.sql_mode, ''), 'STRICT_ALL_TABLES', 'NO_AUTO_VALUE_ON_ZERO')";

std::string StrictOn(const TableDefinition& table, const char* mode)
{
    if (table.mariaDB)
        return {};
    // The mode is an SQL expression and goes in without quotes, for the server to work out when
    // the script runs. StrictOff has to follow in the same script, as it restores from the
    // variable set here.
    return std::string("SET @tabulant_sql_mode = @@SESSION.sql_mode;\r\nSET SESSION sql_mode = ") + mode + ";\r\n";
}

std::string StrictStatement(const TableDefinition& table, const char* mode, const std::string& statement)
{
    return table.mariaDB ? std::string("SET STATEMENT sql_mode = ") + mode + " FOR\r\n" + statement : statement;
}

std::string StrictOff(const TableDefinition& table)
{
    return table.mariaDB ? std::string() : "SET SESSION sql_mode = @tabulant_sql_mode;\r\n";
}

// "values are ..." said of one value.
std::string Singular(const std::string& what)
{
    // Only the opening is replaced: "values are NULL and ..." becomes "value is NULL and ...". A
    // text with another opening comes back unchanged.
    static const std::pair<const char*, const char*> kWords[] = {
        {"values are ", "value is "}, {"values have ", "value has "}, {"values do ", "value does "},
        {"values differ ", "value differs "}, {"values hold ", "value holds "}};
    for (const auto& [many, one] : kWords)
        if (what.rfind(many, 0) == 0)
            return one + what.substr(std::string_view(many).size());
    return what;
}

// The leading comment's lines on values a change may lose, with their counts.
std::string LossLines(const TableDefinition& table, const std::vector<SLoss>& losses, const RowCounter& counter)
{
    std::string lines;
    // Without a counter nothing can be said about the rows, so the script gets no lines on losses.
    if (!counter)
        return lines;
    bool flagged = false;
    for (const SLoss& loss : losses) {
        uint64_t count = 0;
        std::string error;
        const std::string sql = "SELECT COUNT(*) FROM " + QuoteIdentifier(table.existingName) + " WHERE " +
                                loss.where + ";";
        // A count that fails is reported with the server's error rather than passed over, and it
        // also brings in the note on strict mode. A count of 0 writes nothing. Three long values
        // in a column give the column's name and "3 values are longer than 10 characters and will
        // be cut".
        if (!counter(sql, count, error)) {
            lines += CommentLine(QuoteIdentifier(loss.column) + ": could not count the values that " + loss.what +
                                 ": " + error);
            flagged = true;
        } else if (count > 0) {
            lines += CommentLine(QuoteIdentifier(loss.column) + ": " + std::to_string(count) + " " +
                                 (count == 1 ? Singular(loss.what) : loss.what));
            flagged = true;
        }
    }
    if (flagged)
        lines += CommentLine("The script runs in strict mode: the server refuses a change that would cut or lose"
                             " values, and the table stays as it is.");
    return lines;
}

std::string Statement(const std::string& text) { return text + ";\r\n"; }

} // namespace

// Runs its checks first and returns with a message and no script at the first that fails. After
// them come three ways to a script: CREATE for a new table, a copy and a swap of names when a
// virtual column must keep its values, and ALTER for the rest. The counter's queries run while the
// script is being built, not when it is executed.
BuildOutcome TableDefinition::BuildScript(const std::string& nameText, const RowCounter& counter) const
{
    BuildOutcome result;
    if (existingName.empty()) {
        result.createMode = true;
        if (nameText.empty()) {
            result.messages.push_back("Table name is required");
            return result;
        }
    }
    if (!existingName.empty()) {
        // Nothing changed: the shapes are the same.
        const SPlan plan = PlanChanges(*this);
        // Looked at before the other checks, so a table nobody edited gets this message and no
        // complaint about its keys. A plan with refusals also has no clauses, so it is let through
        // here and reported further down.
        if (plan.refusals.empty() && plan.clauses.empty() && plan.before.empty() && plan.after.empty() &&
            plan.rebuildFor.empty()) {
            result.messages.push_back("No changes is detected");
            return result;
        }
    }
    if (fields.empty()) {
        result.messages.push_back("At least one field is required");
        return result;
    }
    for (const FieldInfo* key : KeyFields(fields))
        if (key->allowNull) {
            // The primary key would force NOT NULL on the column, so the designer has to say so
            // first.
            result.messages.push_back("Key field must not allow null");
            return result;
        }

    if (existingName.empty()) {
        result.script = CreateScript(*this, *this, SqlName(nameText), CNames{false}, true);
        return result;
    }

    const SPlan plan = PlanChanges(*this);
    if (!plan.refusals.empty()) {
        result.messages = plan.refusals;
        return result;
    }
    const std::string name = QuoteIdentifier(existingName);
    const std::string when = LocalTime(readAt, "%Y-%m-%d %H:%M:%S");
    std::string script;

    if (!plan.rebuildFor.empty()) {
        // Triggers stay with the table they were made on. After the swap they would sit on the
        // backup, so the rebuild is refused and the triggers are named.
        if (!triggers.empty()) {
            result.messages.push_back("Field " + Join(plan.rebuildFor, ", ") +
                                      " keeps its values only in a copy of the table, which its triggers would not"
                                      " follow: " + Join(triggers, ", "));
            return result;
        }
        result.createMode = true;
        result.messages.push_back("Note, that previous table wiil be dropped.");
        const std::string suffix = LocalTime(std::time(nullptr), "%Y%m%d_%H%M%S");
        // A name may have 64 characters. 40 from the table, 8 for _backup_ and 15 for the time
        // make 63, so the longer of the two names still fits.
        const std::string base = existingName.substr(0, 40);
        const std::string backup = base + "_backup_" + suffix;
        const std::string copy = base + "_new_" + suffix;
        script += CommentLine("Rebuilds table " + name + " as read at " + when + ": ALTER TABLE cannot keep the" +
                              " values of " + Join(plan.rebuildFor, ", ") + " once it is no longer generated.");
        script += CommentLine("The rows are copied into " + QuoteIdentifier(copy) +
                              ", which then takes the table's name; the old table stays as " +
                              QuoteIdentifier(backup) + ".");
        std::vector<SLoss> losses;
        for (const FieldInfo& field : fields)
            for (const FieldInfo& before : read.fields)
                if (!field.originalName.empty() && before.originalName == field.originalName &&
                    !SameColumn(*this, before, field))
                    ColumnLosses(*this, before, field, losses);
        script += LossLines(*this, losses, counter);
        script += StrictOn(*this, kStrictCopyMode);
        // Keys of other tables on this one would follow the old table to its new name.
        std::vector<std::string> again;
        for (const ReferenceInfo& reference : references) {
            const std::string other = (reference.database == database ? std::string()
                                                                       : QuoteIdentifier(reference.database) + ".") +
                                      QuoteIdentifier(reference.table);
            std::vector<std::string> columns;
            // Gives the referenced columns their new names. Each one is found, because dropping a
            // column another table refers to was refused above.
            for (const std::string& column : reference.referencedColumns)
                for (const FieldInfo& field : fields)
                    if (field.originalName == column)
                        columns.push_back(field.name);
            // The keys are dropped now, and their ADD statements wait in again until the new table
            // has taken over the name.
            script += Statement("ALTER TABLE " + other + " DROP FOREIGN KEY " + QuoteIdentifier(reference.name));
            again.push_back("ALTER TABLE " + other + " ADD CONSTRAINT " + QuoteIdentifier(reference.name) +
                            " FOREIGN KEY (" + CNames{true}.List(reference.columns) + ") REFERENCES " + name +
                            " (" + CNames{true}.List(columns) + ")" + Rules(reference.onDelete, reference.onUpdate));
        }
        script += CreateScript(*this, *this, QuoteIdentifier(copy), CNames{true}, false);
        // A table without options, keys or indexes leaves the script at ");" and the INSERT would
        // follow on the same line.
        if (!script.ends_with("\r\n"))
            script += "\r\n";
        std::vector<std::string> into, from;
        for (const FieldInfo& field : fields) {
            // Added fields have no old values and take their defaults; generated ones are computed
            // by the server and accept none. A field that stops being generated passes this test,
            // so its computed values are selected from the old table and stored as ordinary ones,
            // which is what the copy is made for.
            if (field.originalName.empty() || !field.generated.empty())
                continue;
            into.push_back(QuoteIdentifier(field.name));
            from.push_back(QuoteIdentifier(field.originalName));
        }
        script += Statement(StrictStatement(*this, kStrictCopyMode,
                                            "INSERT INTO " + QuoteIdentifier(copy) + " (" + Join(into, ", ") +
                                                ")\r\n\tSELECT " + Join(from, ", ") + " FROM " + name));
        // Both renames stand in one statement, so other sessions do not find the name missing
        // between them.
        script += Statement("RENAME TABLE " + name + " TO " + QuoteIdentifier(backup) + ", " + QuoteIdentifier(copy) +
                            " TO " + name);
        // Foreign key names belong to the database: the backup gives its own up.
        for (const ForeignKeyInfo& key : read.foreignKeys)
            script += Statement("ALTER TABLE " + QuoteIdentifier(backup) + " DROP FOREIGN KEY " +
                                QuoteIdentifier(key.name));
        // Added under the table's real name and only after the backup has let go of the constraint
        // names. Other tables' keys come last, since they refer to the table that now bears the
        // name.
        for (const ForeignKeyInfo& key : foreignKeys)
            script += Statement("ALTER TABLE " + name + " ADD " + ForeignKeyDefinition(*this, key, CNames{true}));
        for (const std::string& statement : again)
            script += Statement(statement);
        script += StrictOff(*this);
        result.script = std::move(script);
        return result;
    }

    // The layout follows what depends on what: comments, the strict mode, the drops of other
    // tables' keys, the ALTER, the keys added again, and last the session's mode restored.
    script += CommentLine("Changes table " + name + " as read at " + when + "; its rows stay.");
    for (const std::string& note : plan.notes)
        script += CommentLine(note);
    script += LossLines(*this, plan.losses, counter);
    if (plan.strict)
        script += StrictOn(*this, kStrictMode);
    for (const std::string& statement : plan.before)
        script += Statement(statement);
    // All clauses go into one statement, so the server takes or refuses them together and the
    // table is copied at most once. On MariaDB only this statement carries the strict mode; the
    // statements before and after it run in the session's own.
    if (!plan.clauses.empty()) {
        const std::string alter = "ALTER TABLE " + name + "\r\n\t" + Join(plan.clauses, ",\r\n\t");
        script += Statement(plan.strict ? StrictStatement(*this, kStrictMode, alter) : alter);
    }
    for (const std::string& statement : plan.after)
        script += Statement(statement);
    if (plan.strict)
        script += StrictOff(*this);
    result.script = std::move(script);
    return result;
}
