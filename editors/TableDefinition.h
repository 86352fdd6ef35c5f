#pragma once
// The table editor's definition: its fields, its mode, and the table script.

#include "editors/FieldInfo.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class CDBSession;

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

    // Enters alter mode and reads the columns of existingName from the server.
    // On a failed query its text is in error and no field is added; the
    // result tells whether the columns were read.
    bool LoadColumns(CDBSession& session, std::string& error);

    // Indexes are positions in fields and must be valid.
    void AddField(const FieldInfo& field);
    void ReplaceField(size_t index, const std::string& type, const std::string& defaultValue,
                      bool allowNull);
    void DropField(size_t index);
    void ToggleKey(size_t index);

    // Builds the script with the name-box text; changes nothing.
    TableScript BuildScript(const std::string& nameText) const;
};
