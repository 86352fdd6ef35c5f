#pragma once
// Routine definitions: the new-routine skeleton and the re-create script of a
// stored routine, made from its catalogue rows.

#include "editors/BuildOutcome.h"

#include <optional>
#include <string>
#include <vector>

struct SRoutineDescription;

struct ParamInfo
{
    std::string name;
    // Type text, length in parentheses included.
    std::string type;
    // "IN", "OUT" or "INOUT" for a procedure; empty for a function.
    std::string mode;
};

struct RoutineDefinition
{
    // "PROCEDURE" or "FUNCTION" (compared ignoring case).
    std::string kind;
    std::vector<ParamInfo> params;
    std::string name;
    std::string returnType;
    std::string returnLength;
    bool deterministic = false;
};

// The CREATE skeleton of a new routine; names and types go in verbatim.
BuildOutcome BuildRoutineScript(const RoutineDefinition& routine);

// A stored routine's pieces as the server keeps them.
struct StoredRoutine
{
    std::string kind;           // PROCEDURE or FUNCTION
    bool deterministic = false;
    std::string paramList;      // copied verbatim
    std::string returns;        // empty for a procedure
    std::string body;           // copied verbatim
    std::string dataAccess;     // CONTAINS SQL, NO SQL, READS SQL DATA, MODIFIES SQL DATA
    bool securityInvoker = false;
    std::string commentLiteral; // COMMENT as an SQL string literal for sqlMode; empty when none
    bool aggregate = false;     // an AGGREGATE FUNCTION
    // The sql_mode the routine was created under; the script sets it around the
    // CREATE and restores the session's after it. Unknown: nothing set.
    std::optional<std::string> sqlMode;

    // The routine as its catalogue rows give it.
    void Load(const SRoutineDescription& description);
};

// The script that re-creates a stored routine under the given name: CREATE OR
// REPLACE when createOrReplace, else DROP then CREATE, under the routine's
// sql_mode. The name is quoted.
std::string FormatRoutineRecreateScript(const std::string& name, const StoredRoutine& routine,
                                        bool createOrReplace);

// The re-create script of the routine its catalogue rows describe (CREATE OR
// REPLACE on MariaDB).
std::string BuildRoutineRecreateScript(const std::string& name, const SRoutineDescription& description,
                                       bool mariaDB);
