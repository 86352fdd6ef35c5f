#pragma once
// MySQL's and MariaDB's column types: the names the field dialog offers,
// what arguments each takes, and the reading and writing of type texts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class ETypeFamily
{
    Integer,
    Decimal,
    Float,
    Bit,
    Char,     // CHAR, VARCHAR
    Binary,   // BINARY, VARBINARY
    Text,     // TINYTEXT ... LONGTEXT
    Blob,     // TINYBLOB ... LONGBLOB
    Enum,
    Set,
    Date,
    Time,
    DateTime,
    Timestamp,
    Year,
    Json,
    Inet4,
    Inet6,
    Uuid,
    Geometry,
    Other,
};

// What goes in a type's parentheses.
enum class ETypeArguments
{
    None,
    Length,         // (n), may be left out
    LengthRequired, // VARCHAR(n), VARBINARY(n)
    PrecisionScale, // (p[,s]), may be left out
    Fraction,       // (fsp), fractional seconds
    Values,         // ('a','b')
};

struct STypeInfo
{
    std::string_view name;
    ETypeFamily family;
    ETypeArguments arguments;
    // UNSIGNED and ZEROFILL apply.
    bool numeric;
    // CHARACTER SET and COLLATE apply.
    bool character;
    // The biggest value in bytes (Text, Blob) or the widest integer.
    uint64_t capacity;
};

// The type of a name (any case), null for a name this list does not hold.
const STypeInfo* FindColumnType(std::string_view name);

// The names the type box lists, in order: MariaDB's own types (INET4, INET6,
// UUID) only for the MariaDB versions that have them.
std::vector<std::string> ColumnTypeNames(bool mariaDB, std::string_view serverVersion);

// A type text taken apart: int(10) unsigned zerofill, decimal(10,2), enum('a','b').
struct SColumnType
{
    // The name as written, in lower case (double precision stays two words).
    std::string name;
    // The first argument (length, precision, fractional digits); empty when none.
    std::string length;
    // The second argument (scale); empty when none.
    std::string scale;
    // ENUM and SET: the values as written between the parentheses.
    std::string values;
    bool isUnsigned = false;
    bool zerofill = false;
};

SColumnType ParseColumnType(std::string_view text);
// The type text: the name, (length[,scale]) or (values), then unsigned, zerofill.
std::string ColumnTypeText(const SColumnType& type);

// The text with ASCII letters in lower case (type names, keywords).
std::string Lower(std::string_view text);

// The family of a type text; Other for a name the list does not hold.
ETypeFamily TypeFamily(std::string_view typeText);

// ENUM and SET values as written between the parentheses ('a','b''c'), read
// into their texts; values typed bare (a, b) are taken as they stand.
std::vector<std::string> ReadTypeValues(std::string_view values, bool noBackslashEscapes);

// The smallest and biggest value of an integer type, as decimal texts; none
// for any other type.
struct SIntegerRange
{
    std::string min;
    std::string max;
};
std::optional<SIntegerRange> IntegerRange(const SColumnType& type);

// The most characters (Char, Text with a length) or bytes (Binary, Blob, Text)
// a value of the type holds; 0 when the type sets no limit this knows.
uint64_t TypeCapacity(const SColumnType& type);

// Whether a foreign key may join columns of these types: the same integer
// type and sign, the same decimal precision and scale, string types of one
// kind (CHAR or VARCHAR; BINARY or VARBINARY) in the same collation.
bool ForeignKeyTypesMatch(std::string_view typeA, std::string_view collationA, std::string_view typeB,
                          std::string_view collationB);
