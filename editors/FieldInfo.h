#pragma once
// One column of a table being designed.

#include <string>

struct FieldInfo
{
    // Column name, written quoted where it needs quotes.
    std::string name;
    // Column type as written into scripts: the name with its arguments and
    // attributes (varchar(20), int(10) unsigned zerofill, enum('a','b')).
    std::string type;
    // The default: a value written as a literal (none becomes 'none'), or,
    // with defaultIsExpression, SQL written as it stands (CURRENT_TIMESTAMP,
    // (expr)); empty: no DEFAULT clause.
    std::string defaultValue;
    bool defaultIsExpression = false;
    bool allowNull = false;
    bool isKey = false;
    // Empty: the table's default (columns read from the server carry theirs).
    std::string charset;
    std::string collation;
    // What ON UPDATE sets (current_timestamp()); empty: no ON UPDATE.
    std::string onUpdate;
    bool autoIncrement = false;
    // A generated column's expression, VIRTUAL or STORED; empty: not generated.
    std::string generated;
    bool stored = false;
    std::string comment;
    // MariaDB's INVISIBLE column.
    bool invisible = false;
    // The column's own CHECK expression; empty when none.
    std::string check;
    // Position in the primary key (1-based; 0 when not in it), prefix length
    // (0: the whole column) and order.
    int keyPosition = 0;
    int keyPrefix = 0;
    bool keyDescending = false;
    // The server's name of a column read from it; empty for an added field.
    std::string originalName;
};
