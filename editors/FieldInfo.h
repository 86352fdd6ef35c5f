#pragma once
// One column of a table being designed.

#include <string>

struct FieldInfo
{
    // Column name. A name typed by the user is written verbatim; a name read
    // from the server (fromServer) is written as a quoted identifier.
    std::string name;
    // Column type as written into scripts, a length in parentheses included.
    std::string type;
    // Default as written after DEFAULT (an SQL literal or expression); empty: no DEFAULT clause.
    std::string defaultValue;
    bool allowNull = false;
    bool isKey = false;
    // Column attributes written after the default, as read from the server
    // (auto_increment, on update ..., AS (...) VIRTUAL); empty for typed fields.
    std::string extra;
    // True for a column loaded from the server.
    bool fromServer = false;
};
