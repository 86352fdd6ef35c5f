#pragma once
// The table editor's definition: its fields, its mode, and the table script.

#include "editors/FieldInfo.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class CDBSession;

// One column of a secondary index: prefix length 0 indexes the whole column.
struct IndexPart
{
    std::string column;
    int prefix = 0;
    bool descending = false;
};

// A secondary index as the server holds it.
struct IndexInfo
{
    std::string name;
    // "UNIQUE ", "FULLTEXT ", "SPATIAL " or empty: the words before INDEX.
    std::string kind;
    std::vector<IndexPart> parts;
    // What follows the column list: USING ..., COMMENT '...', IGNORED.
    std::string options;
};

// A table-level CHECK constraint; the clause as the server writes it.
struct CheckInfo
{
    std::string name;
    std::string clause;
};

// A foreign key of the table itself.
struct ForeignKeyInfo
{
    std::string name;
    std::vector<std::string> columns;
    // The referenced table as written (qualified when in another database), its columns.
    std::string referencedTable;
    std::vector<std::string> referencedColumns;
    // The ON DELETE and ON UPDATE rules other than the default RESTRICT.
    std::string rules;
};

// What loading a server table found.
enum class TableLoad { Loaded, Missing, Failed };

// Outcome of a build: messages to show in order, then at most one script to open.
struct TableScript
{
    std::vector<std::string> messages;
    std::optional<std::string> script;
    // The build ran in create mode (the editor clears its unsaved-changes flag
    // when such a build yields a script).
    bool createMode = false;
};

struct TableDefinition
{
    // Server table the editor was opened on; empty for a new table.
    std::string existingName;
    // Alter mode: the script is the collected ALTER statements. Only Load sets it.
    bool alterMode = false;
    // ALTER statements collected in alter mode, in the order made.
    std::string pendingAlterScript;
    std::vector<FieldInfo> fields;

    // Read with the columns of a server table: what a rebuild restores after its
    // CREATE (indexes and checks only on the columns still there).
    // ENGINE, DEFAULT CHARSET, COLLATE, ROW_FORMAT when set, COMMENT when there is one.
    std::string tableOptions;
    std::vector<IndexInfo> indexes;
    std::vector<CheckInfo> checks;
    std::vector<ForeignKeyInfo> foreignKeys;
    // The table's AUTO_INCREMENT counter when past 1; empty otherwise.
    std::string autoIncrement;
    // What the rebuild's DROP takes along, named in its leading comment
    // ("trigger t1", "foreign key fk on orders").
    std::vector<std::string> droppedAlong;

    // Enters alter mode and reads the table existingName from the server. On a
    // failed query its text is left in error, on a missing table "Table not
    // found" (empty when loaded); either way nothing is read.
    TableLoad LoadColumns(CDBSession& session, std::string& error);

    // Indexes are positions in fields and must be valid.
    void AddField(const FieldInfo& field);
    void ReplaceField(size_t index, const std::string& type, const std::string& defaultValue,
                      bool allowNull);
    void DropField(size_t index);
    void ToggleKey(size_t index);

    // Builds the script with the name-box text; changes nothing.
    TableScript BuildScript(const std::string& nameText) const;
};
