/*
 * Reads, writes and replaces whole files, using only regular files that belong to the effective
 * user. OpenOwnFile and ReplaceFile both judge a file by NotOurOwn, and ReplaceFile writes its new
 * file through WriteAll. Failures come back as return values, with errno or a text giving the
 * reason.
 */
#include "config/FileIo.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The part after the last slash is not created: "/a/b/c.ini" makes "/a", then "/a/b". A path with
// no directory part, or directly under the root, needs nothing.
bool MakeParentDirectories(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return true;
    const std::string directory = path.substr(0, slash);
    for (size_t at = 1; at <= directory.size(); ++at) {
        if (at != directory.size() && directory[at] != '/')
            continue;
        if (mkdir(directory.substr(0, at).c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat info;
    // EEXIST was accepted above even for a plain file of that name, so the result is checked here.
    return stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// One read may return less than asked, so it repeats until size bytes or the end of the file; a
// signal's interruption is retried.
long ReadAll(int fd, void* buffer, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = read(fd, static_cast<char*>(buffer) + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return static_cast<long>(done);
}

bool WriteAll(int fd, const void* bytes, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, static_cast<const char*>(bytes) + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as failure, so the loop cannot spin without progress.
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string NotOurOwn(const struct stat& info, bool directory)
{
    // Only a status from lstat can show a link; stat and fstat describe its target.
    if (S_ISLNK(info.st_mode))
        return "it is a symbolic link";
    if (directory ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode))
        return directory ? "it is not a directory" : "it is not a regular file";
    if (info.st_uid != geteuid())
        return "it belongs to another user";
    return {};
}

int OpenOwnFile(const std::string& path, int flags, mode_t mode, std::string& problem)
{
    problem.clear();
    const int fd = open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0) {
        struct stat info;
        // ELOOP can also come from links in the directories above, so lstat finds out whether path
        // itself is one. Otherwise problem stays empty and errno holds the reason.
        if (errno == ELOOP && lstat(path.c_str(), &info) == 0)
            problem = NotOurOwn(info);
        return -1;
    }
    struct stat info;
    // The check is made on the open descriptor, so it concerns the very file the caller will use.
    if (fstat(fd, &info) != 0)
        problem = std::strerror(errno);
    else
        problem = NotOurOwn(info);
    if (problem.empty())
        return fd;
    close(fd);
    return -1;
}

std::string ReplaceFile(const std::string& path, const void* bytes, size_t size)
{
    struct stat old;
    if (lstat(path.c_str(), &old) == 0)
        if (std::string problem = NotOurOwn(old); !problem.empty())
            return problem;
    // "/a/b.ini" gives the directory "/a" and the template "/a/.b.ini.XXXXXX"; "b.ini" gives "."
    // and ".b.ini.XXXXXX". Staying in one directory lets rename replace the file in a single step.
    const size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    std::string temporary =
        (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "." +
        path.substr(slash == std::string::npos ? 0 : slash + 1) + ".XXXXXX";
    // Created with mode 0600: the file may hold the saved password.
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return std::strerror(errno);
    // Cleared so that a failure that sets no errno, such as a zero-byte write, is reported as EIO.
    errno = 0;
    int error = 0;
    if (fchmod(fd, 0600) != 0 || !WriteAll(fd, bytes, size) || fsync(fd) != 0)
        error = errno != 0 ? errno : EIO;
    // Closed even after a failure, but the first error is the one kept.
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && rename(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0) {
        unlink(temporary.c_str());
        return std::strerror(error);
    }
    // The rename itself reaches the disk with the directory.
    const int dir = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place, so a failure here is not reported.
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return {};
}
