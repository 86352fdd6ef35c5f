#pragma once
// The MySQL/MariaDB option files as the command-line client reads them: the
// groups [client], [client-server], [client-mariadb] and [tabulant] of
// /etc/my.cnf, /etc/mysql/my.cnf, $MARIADB_HOME/my.cnf (else
// $MYSQL_HOME/my.cnf) and ~/.my.cnf, in this order, a later value replacing
// an earlier one. "!include FILE" and "!includedir DIR" (its *.cnf files in
// name order) are followed. As the client library does, unknown options are
// kept and never looked at, and a file stops being read at a line it cannot
// make sense of (an option before any group, a group line without "]").

#include <map>
#include <optional>
#include <string>
#include <vector>

class COptionFiles
{
public:
    // Nothing read yet.
    COptionFiles() = default;

    // The default files of the running user.
    static COptionFiles ReadDefault();
    static std::vector<std::string> DefaultFiles();

    // Reads one file (missing files are skipped); values replace earlier ones.
    void ReadFile(const std::string& path);

    // The option's value ("-" and "_" in names are the same); an option
    // given without "=" has the value "".
    std::optional<std::string> Value(const std::string& name) const;

private:
    void ReadFile(const std::string& path, int depth);

    std::map<std::string, std::string> m_values;
};
