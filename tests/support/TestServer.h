#pragma once
// The private test server started by scripts/test, found through environment
// variables. Admin SQL goes through the C API directly, so fixtures do not
// depend on the code under test.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TestLogin
{
    std::string user;
    std::string password;
    std::string host;
    uint16_t port = 0;
};

namespace test_server {

// Every right, over TCP.
TestLogin Admin();
// Rights only on databases named limited_*, over TCP.
TestLogin Limited();
// The server's unix socket.
std::string Socket();

// A database name unique to this test process: prefix_<pid>.
std::string UniqueName(const std::string& prefix);

// Runs statements as admin (each may be a multi-statement text); fails the
// calling test on an error.
void Admin(const std::string& sql);
// Runs a SELECT as admin and returns its rows, cells joined by tabs (NULL as "null").
std::vector<std::string> AdminRows(const std::string& sql);
// The rows of a SELECT as admin, each cell's bytes exactly as stored
// (character_set_results binary), NULL as nullopt.
using Cells = std::vector<std::optional<std::string>>;
std::vector<Cells> AdminCells(const std::string& sql);
// Runs the SQL file through the command-line client `mariadb` as admin in the
// database (with further options such as --init-command); its exit status,
// and what it printed (errors included) into *output when given.
int RunClient(const std::string& database, const std::string& file, const std::string& options = {},
              std::string* output = nullptr);
// What mariadb-dump writes of the database as admin; empty when it fails.
std::string DumpDatabase(const std::string& database);
// Drops (when present) and creates a database, returning its name.
std::string FreshDatabase(const std::string& name);
void DropDatabase(const std::string& name);

} // namespace test_server
