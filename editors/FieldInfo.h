#pragma once
// One column of a table being designed.

#include <string>

struct FieldInfo
{
    // Column name. A name typed by the user is written verbatim; a name read
    // from the server (fromServer) is written as a quoted identifier.
    std::string name;
    // Column type as written into scripts, a length in parentheses included
    // (for a loaded column also a character set other than the database's).
    std::string type;
    // Default as written after DEFAULT (an SQL literal or expression); empty: no DEFAULT clause.
    std::string defaultValue;
    bool allowNull = false;
    bool isKey = false;
    // Column attributes written after the default, as read from the server
    // (on update ..., AS (...) VIRTUAL, INVISIBLE, COMMENT '...'); empty for typed fields.
    std::string extra;
    // The server's auto_increment attribute (set by a statement after the key).
    bool autoIncrement = false;
    // 1-based position in the server's primary key; 0 when not in it.
    int keyPosition = 0;
    // In the server's primary key: the prefix length (0: the whole column) and the order.
    int keyPrefix = 0;
    bool keyDescending = false;
    // True for a column loaded from the server.
    bool fromServer = false;
};
