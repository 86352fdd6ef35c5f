#pragma once
// The table editor's definition: the columns, keys, checks and options of a
// new table or of a server table as the user changes them, and the script
// that makes the server's table so. An existing table changes by ALTER
// TABLE, built from the difference to what was read; its rows stay.

#include "editors/BuildOutcome.h"
#include "editors/FieldInfo.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct STableDescription;

// One column of an index: prefix length 0 indexes the whole column.
struct IndexPart
{
    std::string column;
    int prefix = 0;
    bool descending = false;
};

enum class EIndexKind { Index, Unique, Fulltext, Spatial };

// A secondary index (the primary key is the fields' isKey).
struct IndexInfo
{
    std::string name;
    EIndexKind kind = EIndexKind::Index;
    std::vector<IndexPart> parts;
    // USING BTREE or HASH where it differs from the engine's own; empty otherwise.
    std::string algorithm;
    std::string comment;
    // MariaDB's IGNORED index.
    bool ignored = false;
    // The server's name of an index read from it; empty for an added one.
    std::string originalName;
};

// A table-level CHECK constraint.
struct CheckInfo
{
    std::string name;
    std::string clause;
    std::string originalName;
};

// A foreign key of the table itself.
struct ForeignKeyInfo
{
    std::string name;
    std::vector<std::string> columns;
    // The referenced table: its database (empty: the table's own) and name, and its columns.
    std::string referencedDatabase;
    std::string referencedTable;
    std::vector<std::string> referencedColumns;
    // RESTRICT, CASCADE, SET NULL, NO ACTION, SET DEFAULT.
    std::string onDelete = "RESTRICT";
    std::string onUpdate = "RESTRICT";
    // The types and collations of the referenced columns, as read (for the
    // type checks of a changed column); empty for a key added here.
    std::vector<std::string> referencedTypes;
    std::vector<std::string> referencedCollations;
    std::string originalName;
};

// Another table's foreign key on this one, as read.
struct ReferenceInfo
{
    std::string name;
    std::string database;
    std::string table;
    std::vector<std::string> columns;
    std::vector<std::string> columnTypes;
    std::vector<std::string> columnCollations;
    // This table's columns, by their server names.
    std::vector<std::string> referencedColumns;
    std::string onDelete;
    std::string onUpdate;
};

struct TableOptions
{
    std::string engine;
    std::string charset;
    std::string collation;
    std::string rowFormat;
    std::string comment;
    // The AUTO_INCREMENT counter as typed; empty: not set.
    std::string autoIncrement;
};

// What a table is made of; the editor holds one as the user changes it and
// one as it was read.
struct TableShape
{
    std::vector<FieldInfo> fields;
    std::vector<IndexInfo> indexes;
    std::vector<ForeignKeyInfo> foreignKeys;
    std::vector<CheckInfo> checks;
    TableOptions options;
};

// Reads a count from the server: true with the count, false with the reason.
using RowCounter = std::function<bool(const std::string& sql, uint64_t& count, std::string& error)>;

struct TableDefinition : TableShape
{
    // Server table the editor was opened on; empty for a new table.
    std::string existingName;
    // The table as read from the server (empty until read), and when.
    TableShape read;
    bool loaded = false;
    std::time_t readAt = 0;
    std::string database;
    // Other tables' foreign keys on this table, and its triggers, as read.
    std::vector<ReferenceInfo> references;
    std::vector<std::string> triggers;
    // The server: MariaDB or MySQL, its version, and whether string literals
    // are read without backslash escapes.
    bool mariaDB = true;
    std::string serverVersion;
    bool noBackslashEscapes = false;

    // Takes the table as the catalogue describes it: both the shape to edit
    // and the shape read.
    void Load(const STableDescription& description);

    // Indexes are positions in fields and must be valid.
    void AddField(const FieldInfo& field);
    // Replaces the field's definition; a new name renames it, and the keys,
    // checks and expressions that name it follow. The key flags stay.
    void ReplaceField(size_t index, const FieldInfo& field);
    // Removes the field, and with it its place in indexes (an index left
    // without columns goes), the foreign keys and the checks that use it.
    void DropField(size_t index);
    void ToggleKey(size_t index);
    // Moves the field one place up (-1) or down (+1); false at either end.
    bool MoveField(size_t index, int step);
    // The primary key's columns in key order.
    std::vector<IndexPart> PrimaryKey() const;
    // Sets the primary key's columns (empty: no primary key).
    void SetPrimaryKey(const std::vector<IndexPart>& parts);

    // Builds the script with the name-box text; changes nothing. The counter
    // reads, for a change that can lose values, how many it would; without
    // one nothing is counted.
    BuildOutcome BuildScript(const std::string& nameText, const RowCounter& counter = {}) const;
};

// The DEFAULT clause's SQL for a field: a value as a literal (numbers, NULL
// and literals typed with their quotes stay as they are), an expression as it stands.
std::string DefaultSql(const FieldInfo& field, bool noBackslashEscapes);
