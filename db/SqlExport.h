#pragma once
// Exports tables and views of one database as an SQL script that loads into
// an empty database: the tables' CREATE statements and rows, then the views'
// (a view after those it reads), with foreign key checks off throughout. It
// reads on a connection of its own in one consistent read-only transaction,
// and streams into a temporary file renamed at the end, as CResultExport does.

#include "db/CancellableSession.h"
#include "db/ResultExport.h"

#include <functional>
#include <string>
#include <vector>

struct CSqlExportRequest
{
    // login.database is the database the objects are in.
    CConnectParams login;
    std::string path;
    // Names of tables and views, in the order the tables are to come.
    std::vector<std::string> objects;
    bool definitions = true;
    bool data = true;
};

class CSqlExport
{
public:
    CExportOutcome Run(const CSqlExportRequest& request, const std::function<void(uint64_t)>& progress = {});
    // From any thread: Run ends soon after, as cancelled.
    void Cancel() { m_link.Cancel(); }

    // Sets a session up for reading what a script is to hold: utf8mb4, UTC,
    // no modes (names backquoted in the server's definitions, CHAR values as stored).
    static bool PrepareReading(CDBSession& session);
    // The columns of a table a script can give values for: those that are
    // not generated, in their order; false on the server's error.
    static bool InsertableColumns(CDBSession& session, const std::string& database, const std::string& table,
                                  std::vector<std::string>& names);
    // SHOW CREATE TABLE's (or VIEW's) statement; false on the server's error.
    static bool ShowCreate(CDBSession& session, const char* kind, const std::string& name, std::string& statement);

private:
    bool Export(const CSqlExportRequest& request, CExportStream& stream, std::string& error);
    bool ExportRows(const std::string& table, CExportStream& stream, std::string& error);

    CCancellableSession m_link;
};

// The views in an order that creates each after the other views its
// definition names (names as the server writes them: backquoted); a cycle
// keeps the order given.
std::vector<size_t> ViewOrder(const std::vector<std::string>& names, const std::vector<std::string>& definitions);
