#pragma once
// What the catalogue says about one stored routine of the current database,
// as named rows: its row of mysql.proc, or of INFORMATION_SCHEMA.ROUTINES
// with its parameters where mysql.proc cannot be read or holds the texts in
// another character set than the session's.

#include <string>
#include <vector>

class CDBSession;

// The routine's row of mysql.proc.
struct SProcRow
{
    // PROCEDURE or FUNCTION.
    std::string type;
    // YES or NO.
    std::string isDeterministic;
    std::string paramList;
    std::string returns;
    std::string body;
    // CONTAINS_SQL, NO_SQL, READS_SQL_DATA or MODIFIES_SQL_DATA.
    std::string sqlDataAccess;
    // DEFINER or INVOKER.
    std::string securityType;
    std::string comment;
    // NONE, or GROUP for an aggregate function.
    std::string aggregate;
    std::string sqlMode;
    // The character set of the connection that created the routine, and the session's.
    std::string characterSetClient;
    std::string sessionCharacterSetClient;
};

// The routine's row of INFORMATION_SCHEMA.ROUTINES.
struct SRoutineSchemaRow
{
    std::string type;
    std::string isDeterministic;
    // The return type (DTD_IDENTIFIER) with its character set and collation; empty for a procedure.
    std::string returnType;
    std::string returnCharset;
    std::string returnCollation;
    std::string definition;
    // CONTAINS SQL, NO SQL, READS SQL DATA or MODIFIES SQL DATA.
    std::string sqlDataAccess;
    std::string securityType;
    std::string comment;
    std::string sqlMode;
};

// One parameter of INFORMATION_SCHEMA.PARAMETERS, in order.
struct SParameterRow
{
    // IN, OUT or INOUT; empty for a function's.
    std::string mode;
    std::string name;
    std::string type;
    std::string charset;
    std::string collation;
};

struct SRoutineDescription
{
    // mysql.proc was read: proc holds the routine.
    bool fromProc = false;
    SProcRow proc;
    // The schema row and the parameters were read (mysql.proc could not be,
    // or holds its texts in another character set): the texts are theirs.
    bool fromSchema = false;
    SRoutineSchemaRow schema;
    std::vector<SParameterRow> parameters;
    // A function read without mysql.proc: the text of SHOW CREATE FUNCTION,
    // which alone tells an aggregate function.
    std::string showCreate;
};

// Reads the routine of that name in the current database. False when it is
// not found exactly once, or its definition is hidden (from users who neither
// own it nor may read mysql.proc); a failed query leaves its text in error
// (empty otherwise).
bool ReadRoutineDescription(CDBSession& session, const std::string& name, SRoutineDescription& description,
                            std::string& error);

// The type (PROCEDURE or FUNCTION) of the one routine of that name in the
// current database, read where ReadRoutineDescription reads. False when there
// is no such routine or several, or the query failed (its text is then in error).
bool ReadRoutineType(CDBSession& session, const std::string& name, std::string& type, std::string& error);
