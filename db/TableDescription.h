#pragma once
// What the catalogue says about one base table of the current database: its
// options, columns, keys, checks, foreign keys (its own and those of other
// tables on it) and triggers, one named row per catalogue row.

#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <vector>

class CDBSession;

// The table's row of INFORMATION_SCHEMA.TABLES.
struct STableRow
{
    std::string engine;
    std::string charset;
    std::string collation;
    // CREATE_OPTIONS as the server lists them (row_format=..., ...).
    std::string createOptions;
    std::string comment;
    // The AUTO_INCREMENT counter; 0 when the table has none.
    uint64_t autoIncrement = 0;
};

// One column, in the table's column order.
struct SColumnRow
{
    std::string name;
    // COLUMN_TYPE: int(10) unsigned, varchar(20), enum('a','b').
    std::string type;
    bool nullable = false;
    // COLUMN_DEFAULT; hasDefault false when it is SQL NULL.
    bool hasDefault = false;
    std::string defaultText;
    // EXTRA: auto_increment, on update ..., VIRTUAL GENERATED, INVISIBLE, DEFAULT_GENERATED.
    std::string extra;
    std::string generationExpression;
    std::string comment;
    // Empty for columns without a character set.
    std::string charset;
    std::string collation;
    // The column's own CHECK (MariaDB lists it apart); empty when none.
    std::string check;
};

// One column of one index (PRIMARY among them), in the server's key order.
struct SIndexColumnRow
{
    std::string index;
    bool unique = false;
    // 1-based position in the index.
    int position = 0;
    std::string column;
    // Prefix length; 0 for the whole column.
    int prefix = 0;
    bool descending = false;
    // BTREE, HASH, FULLTEXT, SPATIAL.
    std::string type;
    std::string comment;
    bool ignored = false;
};

// A table-level CHECK constraint.
struct SCheckRow
{
    std::string name;
    std::string clause;
};

// One column pair of a foreign key, in key order: the table's own keys, or
// (for the references) the keys of other tables on this one.
struct SForeignKeyColumnRow
{
    std::string name;
    // The table that holds the key (for the table's own keys: the table itself).
    std::string schema;
    std::string table;
    std::string column;
    // Its column's type, character set and collation (for the references:
    // the other table's column).
    std::string columnType;
    std::string columnCollation;
    std::string referencedSchema;
    std::string referencedTable;
    std::string referencedColumn;
    // The referenced column's type and collation; empty when it is gone.
    std::string referencedColumnType;
    std::string referencedColumnCollation;
    std::string updateRule;
    std::string deleteRule;
};

struct STableDescription
{
    std::string database;
    std::string name;
    STableRow table;
    std::vector<SColumnRow> columns;
    std::vector<SIndexColumnRow> indexColumns;
    std::vector<SCheckRow> checks;
    std::vector<SForeignKeyColumnRow> foreignKeys;
    std::vector<SForeignKeyColumnRow> references;
    std::vector<std::string> triggers;
    // The server is MariaDB, and the version it reports (10.11.6-MariaDB).
    bool mariaDB = false;
    std::string serverVersion;
    // NO_BACKSLASH_ESCAPES in the reading session's mode.
    bool noBackslashEscapes = false;
    // When it was read (the local clock).
    std::time_t readAt = 0;
};

enum class ETableRead { Read, Missing, Failed };

// Reads the base table of the current database. A failed query leaves its
// text in error; a table that is not there (or is no base table) gives
// Missing and "Table not found". Nothing is kept of a read that failed half-way.
ETableRead ReadTableDescription(CDBSession& session, const std::string& table,
                                STableDescription& description, std::string& error);

// Runs a SELECT COUNT(*) (or any statement whose first cell is a whole number).
bool CountRows(CDBSession& session, const std::string& sql, uint64_t& count, std::string& error);

// The character sets of the server and their collations, the default first.
struct SCollationRow
{
    std::string charset;
    std::string collation;
    bool isDefault = false;
};
bool ReadCollations(CDBSession& session, std::vector<SCollationRow>& rows, std::string& error);

// A database's base tables, each with its columns in order.
using TableColumns = std::map<std::string, std::vector<std::string>>;

// The server's databases, each with its base tables (none for an empty one).
bool ReadTableColumns(CDBSession& session, std::map<std::string, TableColumns>& databases, std::string& error);
