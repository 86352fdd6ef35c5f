#pragma once
// Routine definitions: the new-routine skeleton and the re-create script of a
// stored routine.

#include "editors/BuildOutcome.h"

#include <optional>
#include <string>
#include <vector>

class CDBSession;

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
};

// Reads a routine of the current database from mysql.proc, or from
// INFORMATION_SCHEMA when mysql.proc cannot be read. True when exactly one
// routine of that name was found; a failed query leaves its text in error.
bool LoadStoredRoutine(CDBSession& session, const std::string& name, StoredRoutine& routine,
                       std::string& error);

// The type (PROCEDURE or FUNCTION) of the one routine of that name in the
// current database, read as LoadStoredRoutine reads. False when there is no
// such routine or several, or the query failed (its text is then in error).
bool LookUpRoutineType(CDBSession& session, const std::string& name, std::string& type,
                       std::string& error);

// The script that re-creates a stored routine under the given name: CREATE OR
// REPLACE when createOrReplace, else DROP then CREATE, under the routine's
// sql_mode. The name is quoted.
std::string FormatRoutineRecreateScript(const std::string& name, const StoredRoutine& routine,
                                        bool createOrReplace);

// Loads the routine and formats its re-create script (CREATE OR REPLACE on
// MariaDB); nothing when it is not found exactly once (a failed query leaves
// its text in error).
std::optional<std::string> BuildRoutineRecreateScript(CDBSession& session, const std::string& name,
                                                      std::string& error);
