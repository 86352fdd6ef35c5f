/*
 * Collects option values from the MySQL and MariaDB configuration files into one map. ReadFile
 * parses line by line and calls itself for the include directives, so an included file's values
 * land at the point of the directive. A later assignment replaces an earlier one, which makes the
 * order of files and lines decide the result. Value looks names up in the same normalized spelling
 * they were stored in.
 */
#include "config/OptionFiles.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sys/stat.h>

namespace {

// The first file has depth 0, so includes are followed ten levels down. This also ends the
// recursion of a file that includes itself.
constexpr int kMaxIncludeDepth = 10;
constexpr std::streamsize kMaxFileSize = 1 << 20;

const char* const kGroups[] = {"client", "client-server", "client-mariadb", "tabulant"};

std::string Trim(const std::string& text)
{
    // The set includes the carriage return, so files with CRLF line ends parse the same.
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string OptionName(std::string name)
{
    std::replace(name.begin(), name.end(), '_', '-');
    return name;
}

bool IsRegularFile(const std::string& path)
{
    // stat follows symbolic links, so a link to a regular file counts. A FIFO does not; opening
    // one could block.
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::vector<std::string> CnfFilesIn(const std::string& directory)
{
    std::vector<std::string> files;
    if (DIR* dir = opendir(directory.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            // The length test leaves out a file named just .cnf.
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".cnf") == 0)
                files.push_back(directory + "/" + name);
        }
        closedir(dir);
    }
    // readdir gives no fixed order, and the order decides which value wins.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

COptionFiles COptionFiles::ReadDefault()
{
    COptionFiles files;
    for (const std::string& path : DefaultFiles())
        files.ReadFile(path);
    return files;
}

std::vector<std::string> COptionFiles::DefaultFiles()
{
    std::vector<std::string> files = {"/etc/my.cnf", "/etc/mysql/my.cnf"};
    const char* home = std::getenv("MARIADB_HOME");
    // An empty MARIADB_HOME counts as unset. At most one of the two variables adds a file.
    if (!home || !*home)
        home = std::getenv("MYSQL_HOME");
    if (home && *home)
        files.push_back(std::string(home) + "/my.cnf");
    if (const char* user = std::getenv("HOME"); user && *user)
        files.push_back(std::string(user) + "/.my.cnf");
    return files;
}

void COptionFiles::ReadFile(const std::string& path) { ReadFile(path, 0); }

void COptionFiles::ReadFile(const std::string& path, int depth)
{
    if (depth > kMaxIncludeDepth || !IsRegularFile(path))
        return;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    // Group state and byte count belong to this call: an included file starts outside any group,
    // and the including file goes on in its own group afterwards.
    bool inGroup = false; // inside any group, ours or not
    bool ours = false;
    std::streamsize read = 0;
    while (std::getline(in, line)) {
        // The 1 adds back the newline getline removed. Past the limit reading stops, but the
        // values found so far stay.
        read += static_cast<std::streamsize>(line.size()) + 1;
        if (read > kMaxFileSize)
            return;
        line = Trim(line);
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        if (line[0] == '!') {
            const auto space = line.find_first_of(" \t");
            const std::string directive = line.substr(0, space);
            const std::string target = space == std::string::npos ? "" : Trim(line.substr(space));
            if (directive == "!include")
                ReadFile(target, depth + 1);
            else if (directive == "!includedir")
                for (const std::string& file : CnfFilesIn(target))
                    ReadFile(file, depth + 1);
            continue;
        }
        // Blanks inside the brackets are ignored, so [ client ] is the same group as [client].
        if (line[0] == '[') {
            if (line.back() != ']')
                return;
            const std::string group = Trim(line.substr(1, line.size() - 2));
            inGroup = true;
            ours = std::find(std::begin(kGroups), std::end(kGroups), group) != std::end(kGroups);
            continue;
        }
        if (!inGroup)
            return;
        if (!ours)
            continue;
        // A line like ssl_mode = REQUIRED is stored as ssl-mode with the value REQUIRED. Without
        // an equals sign the whole line is the name.
        const auto equals = line.find('=');
        const std::string name = OptionName(Trim(line.substr(0, equals)));
        if (name.empty())
            continue;
        std::string value = equals == std::string::npos ? "" : Trim(line.substr(equals + 1));
        // Quotes keep blanks at the ends of a value, as trimming is done before they are removed.
        // The size test stops a single quote character from counting as both ends.
        if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
            value = value.substr(1, value.size() - 2);
        m_values[name] = value;
    }
}

std::optional<std::string> COptionFiles::Value(const std::string& name) const
{
    const auto found = m_values.find(OptionName(name));
    if (found == m_values.end())
        return std::nullopt;
    return found->second;
}
