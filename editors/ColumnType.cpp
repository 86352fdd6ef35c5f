/*
 * Takes the text of a column type apart, puts it together again and answers questions about it
 * from one table of known types. ParseColumnType splits the text into name, arguments and
 * attributes and keeps names it does not know. TypeFamily, IntegerRange, TypeCapacity and
 * ForeignKeyTypesMatch look the name up with FindColumnType and decide by the family found there,
 * so a type new to the table takes part in them through its row.
 */
#include "editors/ColumnType.h"

#include "db/SqlText.h"

#include <algorithm>
#include <cctype>

namespace {

// The largest unsigned values of 1, 2, 3, 4 and 8 bytes. In the table they stand as the last cell,
// the capacity, which TypeCapacity hands out for text and blob types: 255 for tinytext, 65535 for
// text.
constexpr uint64_t k8 = 0xff, k16 = 0xffff, k24 = 0xffffff, k32 = 0xffffffffULL, k64 = ~0ULL;

using F = ETypeFamily;
using A = ETypeArguments;

// In the order the type box lists them; the described SQL-92 names among them.
constexpr STypeInfo kTypes[] = {
    {"tinyint", F::Integer, A::Length, true, false, k8},
    {"smallint", F::Integer, A::Length, true, false, k16},
    {"mediumint", F::Integer, A::Length, true, false, k24},
    {"int", F::Integer, A::Length, true, false, k32},
    {"integer", F::Integer, A::Length, true, false, k32},
    {"bigint", F::Integer, A::Length, true, false, k64},
    {"boolean", F::Integer, A::None, false, false, k8},
    {"decimal", F::Decimal, A::PrecisionScale, true, false, 0},
    {"numeric", F::Decimal, A::PrecisionScale, true, false, 0},
    {"float", F::Float, A::PrecisionScale, true, false, 0},
    {"double", F::Float, A::PrecisionScale, true, false, 0},
    {"real", F::Float, A::PrecisionScale, true, false, 0},
    {"bit", F::Bit, A::Length, false, false, 0},
    {"char", F::Char, A::Length, false, true, 0},
    {"character", F::Char, A::Length, false, true, 0},
    {"varchar", F::Char, A::LengthRequired, false, true, 0},
    {"binary", F::Binary, A::Length, false, false, 0},
    {"varbinary", F::Binary, A::LengthRequired, false, false, 0},
    {"tinytext", F::Text, A::None, false, true, k8},
    {"text", F::Text, A::Length, false, true, k16},
    {"mediumtext", F::Text, A::None, false, true, k24},
    {"longtext", F::Text, A::None, false, true, k32},
    {"tinyblob", F::Blob, A::None, false, false, k8},
    {"blob", F::Blob, A::Length, false, false, k16},
    {"mediumblob", F::Blob, A::None, false, false, k24},
    {"longblob", F::Blob, A::None, false, false, k32},
    {"enum", F::Enum, A::Values, false, true, 0},
    {"set", F::Set, A::Values, false, true, 0},
    {"date", F::Date, A::None, false, false, 0},
    {"time", F::Time, A::Fraction, false, false, 0},
    {"datetime", F::DateTime, A::Fraction, false, false, 0},
    {"timestamp", F::Timestamp, A::Fraction, false, false, 0},
    {"year", F::Year, A::None, false, false, 0},
    {"json", F::Json, A::None, false, false, k32},
    {"inet4", F::Inet4, A::None, false, false, 0},
    {"inet6", F::Inet6, A::None, false, false, 0},
    {"uuid", F::Uuid, A::None, false, false, 0},
    {"geometry", F::Geometry, A::None, false, false, 0},
    {"point", F::Geometry, A::None, false, false, 0},
    {"linestring", F::Geometry, A::None, false, false, 0},
    {"polygon", F::Geometry, A::None, false, false, 0},
    {"multipoint", F::Geometry, A::None, false, false, 0},
    {"multilinestring", F::Geometry, A::None, false, false, 0},
    {"multipolygon", F::Geometry, A::None, false, false, 0},
    {"geometrycollection", F::Geometry, A::None, false, false, 0},
};

std::string Trim(std::string_view text)
{
    const size_t start = text.find_first_not_of(" \t\r\n");
    // Blank text gives an empty string; past this test at least one other character exists, so the
    // search from the end must succeed.
    if (start == std::string_view::npos)
        return {};
    const size_t end = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(start, end - start + 1));
}

// The integer types by width, for their ranges.
int IntegerBytes(std::string_view name)
{
    if (name == "tinyint" || name == "boolean")
        return 1;
    if (name == "smallint")
        return 2;
    if (name == "mediumint")
        return 3;
    if (name == "bigint")
        return 8;
    // Stands for int and integer. Names of other families would land here too, so callers check
    // for the Integer family first.
    return 4;
}

} // namespace

std::string Lower(std::string_view text)
{
    std::string lower(text);
    // The cast matters: std::tolower is undefined for negative values, which bytes above 127 are
    // where char is signed.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

const STypeInfo* FindColumnType(std::string_view name)
{
    // Kept in a named variable because key is only a view of it. The pointer returned leads into
    // the static table, so it stays valid and is not to be freed; an unknown name gives nullptr.
    const std::string lower = Lower(name);
    // MySQL's other spellings of the listed types.
    std::string_view key = lower;
    if (key == "bool")
        key = "boolean";
    else if (key == "double precision")
        key = "double";
    else if (key == "dec" || key == "fixed")
        key = "decimal";
    else if (key == "character varying")
        key = "varchar";
    for (const STypeInfo& type : kTypes)
        if (type.name == key)
            return &type;
    return nullptr;
}

std::vector<std::string> ColumnTypeNames(bool mariaDB, std::string_view serverVersion)
{
    std::vector<std::string> names;
    for (const STypeInfo& type : kTypes) {
        // MariaDB got INET6 in 10.5, UUID in 10.7 and INET4 in 10.10; MySQL has none of them. Only
        // this list is filtered: FindColumnType knows the three whatever the server.
        if (type.family == F::Inet4 && !(mariaDB && VersionAtLeast(serverVersion, 10, 10)))
            continue;
        if (type.family == F::Inet6 && !(mariaDB && VersionAtLeast(serverVersion, 10, 5)))
            continue;
        if (type.family == F::Uuid && !(mariaDB && VersionAtLeast(serverVersion, 10, 7)))
            continue;
        names.emplace_back(type.name);
    }
    return names;
}

SColumnType ParseColumnType(std::string_view text)
{
    SColumnType type;
    size_t i = 0;
    const size_t size = text.size();
    // The name: words up to the parenthesis or the attributes.
    std::string name;
    // Collects names of several words, such as "double precision". At a parenthesis or the end of
    // the text the word comes out empty and ends the loop. An attribute ends it as well, with i
    // still at the word's start, so that the search for attributes below can see it.
    while (i < size) {
        while (i < size && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        size_t end = i;
        while (end < size && !std::isspace(static_cast<unsigned char>(text[end])) && text[end] != '(')
            ++end;
        const std::string word = Lower(text.substr(i, end - i));
        if (word.empty() || word == "unsigned" || word == "signed" || word == "zerofill")
            break;
        name += (name.empty() ? "" : " ") + word;
        i = end;
    }
    type.name = name;
    while (i < size && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i < size && text[i] == '(') {
        // To the closing parenthesis, quoted values passed over.
        size_t end = ++i;
        // Holds the quote character while inside a quoted value, where a parenthesis is plain
        // text. In enum('a)','it''s') the first ")" is passed over, the doubled quote does not end
        // the second value, and the last ")" closes the list.
        char quote = 0;
        for (; end < size; ++end) {
            const char c = text[end];
            if (quote) {
                if (c == '\\' && end + 1 < size)
                    ++end;
                else if (c == quote && end + 1 < size && text[end + 1] == quote)
                    ++end;
                else if (c == quote)
                    quote = 0;
            } else if (c == '\'' || c == '"') {
                quote = c;
            } else if (c == ')') {
                break;
            }
        }
        const std::string_view inside = text.substr(i, end - i);
        const STypeInfo* info = FindColumnType(type.name);
        // The values stay raw, quotes included, since a comma among them does not separate length
        // from scale; ReadTypeValues splits them. For other types decimal(10, 2) gives length "10"
        // and scale "2".
        if (info && info->arguments == A::Values) {
            type.values = std::string(inside);
        } else if (const size_t comma = inside.find(','); comma != std::string_view::npos) {
            type.length = Trim(inside.substr(0, comma));
            type.scale = Trim(inside.substr(comma + 1));
        } else {
            type.length = Trim(inside);
        }
        // Without a closing parenthesis the arguments run to the end of the text: "varchar(20"
        // still gives length "20", and no attributes are left to find.
        i = end < size ? end + 1 : size;
    }
    const std::string rest = Lower(text.substr(i));
    type.isUnsigned = ContainsNoCase(rest, "UNSIGNED");
    type.zerofill = ContainsNoCase(rest, "ZEROFILL");
    return type;
}

// The reverse of ParseColumnType: name decimal, length 10, scale 2 and unsigned give
// "decimal(10,2) unsigned". Values take precedence over a length, and a scale is written only
// along with a length.
std::string ColumnTypeText(const SColumnType& type)
{
    std::string text = type.name;
    if (!type.values.empty())
        text += "(" + type.values + ")";
    else if (!type.length.empty())
        text += "(" + type.length + (type.scale.empty() ? "" : "," + type.scale) + ")";
    if (type.isUnsigned)
        text += " unsigned";
    if (type.zerofill)
        text += " zerofill";
    return text;
}

ETypeFamily TypeFamily(std::string_view typeText)
{
    const STypeInfo* info = FindColumnType(ParseColumnType(typeText).name);
    // The name alone decides, so "INT(10) unsigned" is Integer; a name missing from the table
    // gives Other.
    return info ? info->family : F::Other;
}

// Splits the raw list of an enum or set into plain texts: 'a','it''s' gives a and it's. Pass the
// mode of the server the text came from, as it decides whether a backslash escapes.
std::vector<std::string> ReadTypeValues(std::string_view values, bool noBackslashEscapes)
{
    std::vector<std::string> texts;
    size_t i = 0;
    const size_t size = values.size();
    while (i < size) {
        // Runs of commas and blanks are skipped together, so a,,b gives two values, while a quoted
        // '' still gives an empty one.
        while (i < size && (std::isspace(static_cast<unsigned char>(values[i])) || values[i] == ','))
            ++i;
        if (i >= size)
            break;
        std::string value;
        const char quote = values[i];
        if (quote == '\'' || quote == '"') {
            for (++i; i < size; ++i) {
                const char c = values[i];
                if (c == '\\' && !noBackslashEscapes && i + 1 < size) {
                    const char next = values[++i];
                    // Only n, r, t and 0 have a special meaning; any other character stands for
                    // itself, so \' becomes a quote. With noBackslashEscapes the backslash is kept
                    // as an ordinary character.
                    value += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next == '0' ? '\0' : next;
                } else if (c == quote && i + 1 < size && values[i + 1] == quote) {
                    value += values[++i];
                } else if (c == quote) {
                    ++i;
                    break;
                } else {
                    value += c;
                }
            }
            // Whatever stands between the closing quote and the next comma is dropped.
            while (i < size && values[i] != ',')
                ++i;
        } else {
            // An unquoted value runs to the next comma or the end. Since npos is the largest size,
            // the minimum turns "not found" into the end of the text.
            const size_t comma = std::min(values.find(',', i), size);
            value = Trim(values.substr(i, comma - i));
            i = comma;
        }
        texts.push_back(std::move(value));
    }
    return texts;
}

// The bounds are texts because no single 64-bit type holds both -9223372036854775808 and
// 18446744073709551615. Types outside the Integer family have no range.
std::optional<SIntegerRange> IntegerRange(const SColumnType& type)
{
    const STypeInfo* info = FindColumnType(type.name);
    if (!info || info->family != F::Integer)
        return std::nullopt;
    static const char* const kSigned[][2] = {{"-128", "127"},
                                            {"-32768", "32767"},
                                            {"-8388608", "8388607"},
                                            {"-2147483648", "2147483647"},
                                            {"-9223372036854775808", "9223372036854775807"}};
    static const char* const kUnsigned[] = {"255", "65535", "16777215", "4294967295", "18446744073709551615"};
    const int bytes = IntegerBytes(info->name);
    // Widths of 1 to 4 bytes use rows 0 to 3, and 8 bytes use row 4: mediumint is 3 bytes, row 2,
    // so -8388608 to 8388607.
    const int row = bytes == 8 ? 4 : bytes - 1;
    // ZEROFILL makes a column unsigned even when the word is not written.
    if (type.isUnsigned || type.zerofill)
        return SIntegerRange{"0", kUnsigned[row]};
    return SIntegerRange{kSigned[row][0], kSigned[row][1]};
}

// The unit depends on the type: characters for char and varchar, bytes for binary, text and blob
// types. 0 means that no capacity is known here, as for numbers, dates and unknown names, and not
// that nothing fits.
uint64_t TypeCapacity(const SColumnType& type)
{
    const STypeInfo* info = FindColumnType(type.name);
    if (!info)
        return 0;
    const uint64_t length = std::strtoull(type.length.c_str(), nullptr, 10);
    switch (info->family) {
    case F::Char:
    case F::Binary:
        // CHAR and BINARY without a length hold one.
        return type.length.empty() ? 1 : length;
    case F::Text:
    case F::Blob:
        return info->capacity;
    default:
        return 0;
    }
}

// Takes full type texts as the catalogue gives them. The collations count only for the character
// and text families.
bool ForeignKeyTypesMatch(std::string_view typeA, std::string_view collationA, std::string_view typeB,
                          std::string_view collationB)
{
    const SColumnType a = ParseColumnType(typeA);
    const SColumnType b = ParseColumnType(typeB);
    const STypeInfo* infoA = FindColumnType(a.name);
    const STypeInfo* infoB = FindColumnType(b.name);
    // With a type missing from the table there is no family to compare, so name, length and scale
    // have to agree as written.
    if (!infoA || !infoB)
        return EqualsNoCase(a.name, b.name) && a.length == b.length && a.scale == b.scale;
    if (infoA->family != infoB->family)
        return false;
    switch (infoA->family) {
    case F::Integer:
        // The number in parentheses is only a display width and is ignored: int(10) matches
        // integer, but int does not match int unsigned.
        return IntegerBytes(infoA->name) == IntegerBytes(infoB->name) &&
               (a.isUnsigned || a.zerofill) == (b.isUnsigned || b.zerofill);
    case F::Decimal:
        // A bare decimal means decimal(10,0), so it matches decimal(10) but not decimal(10,2).
        return (a.length.empty() ? "10" : a.length) == (b.length.empty() ? "10" : b.length) &&
               (a.scale.empty() ? "0" : a.scale) == (b.scale.empty() ? "0" : b.scale);
    case F::Char:
    case F::Text:
        // Lengths may differ: char(10) matches varchar(20) under the same collation. Varchar
        // against text has already failed on the family.
        return EqualsNoCase(collationA, collationB);
    case F::Binary:
        return true;
    case F::Float:
        // Double and real match each other, while float matches only float.
        return (infoA->name == "float") == (infoB->name == "float");
    default:
        // The families are known to be equal by now, so the names matter only for geometry: point
        // does not match polygon, whereas datetime matches datetime(3).
        return infoA->name == infoB->name || (infoA->family == infoB->family && infoA->family != F::Geometry);
    }
}
