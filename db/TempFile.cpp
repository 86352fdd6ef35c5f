/*
 * Writes a file under a random hidden name in the target's own directory and then renames it over
 * the target, which replaces the old file in one step. The calls go Create, Write as often as
 * needed, then Commit with the same target. Between them m_fd and m_name record what the
 * destructor still has to close and remove.
 */
#include "db/TempFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string ErrnoText(int error) { return std::strerror(error); }

} // namespace

CTempFile::~CTempFile()
{
    if (m_fd >= 0)
        close(m_fd);
    if (!m_name.empty())
        unlink(m_name.c_str());
}

bool CTempFile::Create(const std::string& target, std::string& error)
{
    struct stat status;
    // A target that cannot be found is taken as new; a missing directory shows up when the file is
    // opened.
    if (stat(target.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) {
            error = ErrnoText(EISDIR);
            return false;
        }
        if (access(target.c_str(), W_OK) != 0) {
            error = ErrnoText(errno);
            return false;
        }
    }
    const size_t slash = target.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // "out/a.sql" gives "out/.a.sql.part-" and "a.sql" gives "./.a.sql.part-", each followed
        // by the random number.
        const std::string name =
            directory + (slash == std::string::npos ? "/." : ".") + base + ".part-" + std::to_string(random());
        // O_EXCL refuses a name already in use, and the loop then tries another number.
        m_fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0) {
            m_name = name;
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    error = ErrnoText(errno);
    return false;
}

bool CTempFile::Write(std::string_view bytes, std::string& error)
{
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        // A write may take only part of the bytes; the loop sends the remainder.
        const ssize_t written = write(m_fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            error = ErrnoText(errno);
            return false;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

bool CTempFile::Commit(const std::string& target, std::string& error)
{
    const int fd = m_fd;
    // Given up before closing, so the destructor cannot close the same descriptor twice. If
    // closing or renaming fails, m_name is still set and the destructor removes the file.
    m_fd = -1;
    if (close(fd) != 0 || rename(m_name.c_str(), target.c_str()) != 0) {
        error = ErrnoText(errno);
        return false;
    }
    m_name.clear();
    return true;
}
