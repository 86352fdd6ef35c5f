#pragma once
// The MySQL/MariaDB option files as the command-line client reads them: the
// groups [client], [client-server], [client-mariadb] and [tabulant] of
// /etc/my.cnf, /etc/mysql/my.cnf, $MARIADB_HOME/my.cnf (else
// $MYSQL_HOME/my.cnf) and ~/.my.cnf, in this order, a later value replacing
// an earlier one. "!include FILE" and "!includedir DIR" (its *.cnf files in
// name order) are followed. As the client library does, unknown options are
// kept and never looked at, "#" outside quotes starts a comment, a value's
// quotes and backslash escapes are taken off, and a file stops being read at
// a line it cannot make sense of (an option before any group, a group line
// without "]").
//
// Reading is bounded: a file that is being read is not included again
// (compared by device and inode), includes nest at most 10 deep, a file is
// read up to 1 MiB and at most 256 files are read for one ReadFile.

#include <map>
#include <optional>
#include <string>
#include <vector>

// A value with the place it was given.
struct SOptionValue
{
    std::string value;
    std::string file;
    unsigned line = 0;
};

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
    // The same with the file and line that gave it; null when not given.
    const SOptionValue* Find(const std::string& name) const;

    // What was left unread and why (an include too deep, a file too large,
    // too many files), one sentence each naming the file and line.
    const std::vector<std::string>& Problems() const { return m_problems; }

private:
    struct SFileId
    {
        unsigned long long device;
        unsigned long long inode;
        bool operator==(const SFileId&) const = default;
    };

    void ReadFile(const std::string& path, int depth);
    void Include(const std::string& path, const std::string& from, unsigned line, int depth);

    std::map<std::string, SOptionValue> m_values;
    std::vector<std::string> m_problems;
    // The files being read, outermost first.
    std::vector<SFileId> m_reading;
    unsigned m_filesLeft = 0;
};
