/*
 * Parses option files into one map from option name to value and place. The public ReadFile sets
 * the file budget and starts the private one at depth 0; that one parses line by line and goes
 * through Include for each directive, which checks the limits and calls it again. The recursion
 * shares m_values, m_problems, m_reading and m_filesLeft, while the group state is local to each
 * file. Values are stored as their lines are met, so whatever is read later replaces what came
 * before, across files too.
 */
#include "config/OptionFiles.h"

#include "config/FileIo.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The outermost file has depth 0, so an include at depth 10 is still read and one at 11 is
// reported.
constexpr int kMaxIncludeDepth = 10;
constexpr size_t kMaxFileSize = 1 << 20;
// The outermost file counts as well, which leaves 255 for its includes.
constexpr unsigned kMaxFiles = 256;

const char* const kGroups[] = {"client", "client-server", "client-mariadb", "tabulant"};

// A fixed set, where isspace would depend on the locale and need an unsigned char.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string Trim(const std::string& text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && IsBlank(text[first]))
        ++first;
    while (last > first && IsBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// Applied both when storing and when looking up, so "ssl_mode" in a file is found as "ssl-mode".
std::string OptionName(std::string name)
{
    std::replace(name.begin(), name.end(), '_', '-');
    return name;
}

// The line up to a "#" outside quotes; a backslash inside quotes protects
// the next character.
std::string WithoutComment(const std::string& line)
{
    char quote = 0;
    bool escaped = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // The other kind of quote inside a quoted part is ordinary text: in "it's" the apostrophe
        // opens nothing.
        if ((c == '\'' || c == '"') && !escaped) {
            if (!quote)
                quote = c;
            else if (quote == c)
                quote = 0;
        }
        if (!quote && c == '#')
            return line.substr(0, i);
        // A backslash that is itself escaped does not escape: in "a\\" the second one leaves the
        // closing quote in force.
        escaped = quote && c == '\\' && !escaped;
    }
    return line;
}

// A value without its enclosing quotes, its escapes turned into what they stand for.
std::string Unquote(std::string value)
{
    // The size test keeps a lone quote character from counting as both the opening and the closing
    // one.
    if (value.size() > 1 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        value = value.substr(1, value.size() - 2);
    std::string plain;
    for (size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and stays as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            plain += value[i];
            continue;
        }
        switch (const char next = value[++i]) {
        case 'n': plain += '\n'; break;
        case 't': plain += '\t'; break;
        case 'r': plain += '\r'; break;
        case 'b': plain += '\b'; break;
        case 's': plain += ' '; break;
        case '"':
        case '\'':
        case '\\': plain += next; break;
        default:
            // Unknown escapes keep their backslash: C:\dir is unchanged, whereas C:\new gets a
            // line feed.
            plain += '\\';
            plain += next;
        }
    }
    return plain;
}

// A directory that cannot be opened gives an empty list and no problem entry.
std::vector<std::string> CnfFilesIn(const std::string& directory)
{
    std::vector<std::string> files;
    if (DIR* dir = opendir(directory.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".cnf") == 0)
                files.push_back(directory + "/" + name);
        }
        closedir(dir);
    }
    // readdir returns names in no set order; sorting decides which file's value wins, so b.cnf
    // overrides a.cnf.
    std::sort(files.begin(), files.end());
    return files;
}

std::string Place(const std::string& file, unsigned line) { return file + ", line " + std::to_string(line); }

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
    // MYSQL_HOME is consulted when MARIADB_HOME is unset or empty, so at most one of the two adds
    // a file.
    if (!home || !*home)
        home = std::getenv("MYSQL_HOME");
    if (home && *home)
        files.push_back(std::string(home) + "/my.cnf");
    if (const char* user = std::getenv("HOME"); user && *user)
        files.push_back(std::string(user) + "/.my.cnf");
    return files;
}

void COptionFiles::ReadFile(const std::string& path)
{
    // The budget starts afresh for each outermost file, while values and problems accumulate over
    // calls.
    m_filesLeft = kMaxFiles;
    ReadFile(path, 0);
}

// The limits are tested before the file is opened, so a refused include is reported whether or not
// it exists.
void COptionFiles::Include(const std::string& path, const std::string& from, unsigned line, int depth)
{
    if (depth > kMaxIncludeDepth)
        m_problems.push_back(Place(from, line) + ": \"" + path + "\" was not read: includes nest more than " +
                             std::to_string(kMaxIncludeDepth) + " deep");
    else if (m_filesLeft == 0)
        m_problems.push_back(Place(from, line) + ": \"" + path + "\" was not read: more than " +
                             std::to_string(kMaxFiles) + " files are included");
    else
        ReadFile(path, depth);
}

void COptionFiles::ReadFile(const std::string& path, int depth)
{
    // Never blocks on a FIFO or a device: only a regular file is read.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return;
    struct stat info;
    const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    const SFileId id{static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino)};
    // Catches a file that includes itself, directly or through others, and skips it silently. A
    // file already finished is no longer in m_reading and may be read again.
    if (!regular || std::find(m_reading.begin(), m_reading.end(), id) != m_reading.end()) {
        close(fd);
        return;
    }
    // Counted only here, so missing, irregular or circular files use up none of the budget.
    --m_filesLeft;
    // Read in pieces, never more than a byte past the limit.
    std::string text;
    // got starts at 1 just to enter the loop. It ends at end of file, on an error, or once the
    // text is one byte over the limit; after an error the earlier pieces are kept.
    for (long got = 1; got > 0 && text.size() <= kMaxFileSize;) {
        const size_t at = text.size();
        text.resize(std::min(at + (64 << 10), kMaxFileSize + 1));
        got = ReadAll(fd, text.data() + at, text.size() - at);
        text.resize(at + static_cast<size_t>(std::max(got, 0L)));
    }
    close(fd);
    // That extra byte tells a larger file from one of exactly 1 MiB, which is parsed whole.
    if (text.size() > kMaxFileSize) {
        // Only the whole lines of the first MiB.
        const size_t end = text.rfind('\n', kMaxFileSize - 1);
        // Drops the line cut in half, so no truncated value is stored; without any newline nothing
        // remains.
        text.resize(end == std::string::npos ? 0 : end + 1);
        m_problems.push_back("\"" + path + "\" is larger than 1 MiB: only its first " +
                             std::to_string(std::count(text.begin(), text.end(), '\n')) + " lines were read");
    }

    // Must be matched by the pop_back at the end; the parse loop therefore stops with break, not
    // return.
    m_reading.push_back(id);
    bool inGroup = false; // inside any group, ours or not
    bool ours = false;
    unsigned number = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        // Trimming also removes the carriage return of a CRLF line.
        const std::string line = Trim(text.substr(start, end - start));
        start = end + 1;
        ++number;
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        // Handled before the group checks, so directives are followed in foreign groups and ahead
        // of any group.
        if (line[0] == '!') {
            const auto space = line.find_first_of(" \t");
            const std::string directive = line.substr(0, space);
            const std::string target = space == std::string::npos ? "" : Trim(line.substr(space));
            if (directive == "!include")
                Include(target, path, number, depth + 1);
            else if (directive == "!includedir")
                for (const std::string& file : CnfFilesIn(target))
                    Include(file, path, number, depth + 1);
            continue;
        }
        if (line[0] == '[') {
            const auto close = line.find(']');
            if (close == std::string::npos)
                break;
            const std::string group = Trim(line.substr(1, close - 1));
            inGroup = true;
            ours = std::find(std::begin(kGroups), std::end(kGroups), group) != std::end(kGroups);
            continue;
        }
        if (!inGroup)
            break;
        if (!ours)
            continue;
        // The comment goes before the split, while the quotes are still there to protect a "#" in
        // the value.
        const std::string option = WithoutComment(line);
        // The first "=" separates, so password=a=b has the value a=b.
        const auto equals = option.find('=');
        const std::string name = OptionName(Trim(option.substr(0, equals)));
        if (name.empty())
            continue;
        const std::string value = equals == std::string::npos ? "" : Unquote(Trim(option.substr(equals + 1)));
        // Replaces the place together with the value, so a message names the line that took
        // effect.
        m_values[name] = SOptionValue{value, path, number};
    }
    m_reading.pop_back();
}

std::optional<std::string> COptionFiles::Value(const std::string& name) const
{
    if (const SOptionValue* found = Find(name))
        return found->value;
    return std::nullopt;
}

// The pointer leads into m_values: it lasts as long as this object keeps the entry, and a later
// ReadFile may change what it shows.
const SOptionValue* COptionFiles::Find(const std::string& name) const
{
    const auto found = m_values.find(OptionName(name));
    return found == m_values.end() ? nullptr : &found->second;
}
