/*
 * Opens the state database in a private directory and, if asked, replaces a damaged file with a
 * fresh one. Open checks the directory, then OpenFile checks the files, connects and creates the
 * tables, sorting the outcome into ready, damaged or failed. Only damage leads to MoveAside and a
 * second OpenFile; other failures leave the file where it is. The reason for a failure is kept in
 * m_error, and the new name of a replaced file in m_movedAside.
 */
#include "journal/StateStore.h"

#include "config/FileIo.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// This runs at each opening, so each statement must do no harm when its table exists. A table
// already there keeps its columns: adding one to this text does not add it to existing databases.
const char kSchema[] =
    "CREATE TABLE IF NOT EXISTS sessions("
    "  id TEXT PRIMARY KEY, pid INTEGER NOT NULL, start_ticks INTEGER NOT NULL,"
    "  started_at INTEGER NOT NULL, ended INTEGER NOT NULL DEFAULT 0, declined INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE IF NOT EXISTS tabs("
    "  session TEXT NOT NULL, tab INTEGER NOT NULL, position INTEGER NOT NULL, caption TEXT NOT NULL,"
    "  text BLOB NOT NULL, file TEXT NOT NULL, differs INTEGER NOT NULL, modified INTEGER NOT NULL,"
    "  cursor INTEGER NOT NULL, written_at INTEGER NOT NULL, PRIMARY KEY(session, tab));"
    "CREATE TABLE IF NOT EXISTS closed_tabs("
    "  id INTEGER PRIMARY KEY, closed_at INTEGER NOT NULL, caption TEXT NOT NULL, file TEXT NOT NULL,"
    "  text BLOB NOT NULL);"
    "CREATE TABLE IF NOT EXISTS history("
    "  id INTEGER PRIMARY KEY, at INTEGER NOT NULL, server TEXT NOT NULL, database TEXT NOT NULL,"
    "  duration_ms INTEGER NOT NULL, rows INTEGER, error TEXT, statement BLOB NOT NULL);";

// Reads errno, so it must be called straight after the call that failed.
std::string Errno(const char* what, const std::string& path)
{
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

} // namespace

std::string CStateStore::DefaultPath()
{
    // A relative XDG_STATE_HOME is passed over in favour of HOME; with neither usable the path is
    // empty, which Open reports as an error.
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && *state == '/')
        return std::string(state) + "/tabulant/state.db";
    const char* home = std::getenv("HOME");
    if (!home || !*home)
        return {};
    return std::string(home) + "/.local/state/tabulant/state.db";
}

bool CStateStore::Open(const std::string& path, bool repair)
{
    m_path = path;
    m_error.clear();
    m_movedAside.clear();
    if (path.empty()) {
        m_error = "no state directory (neither XDG_STATE_HOME nor HOME is set)";
        return false;
    }
    if (!MakeParentDirectories(path)) {
        m_error = Errno("cannot create the directory of", path);
        return false;
    }
    // The directory is our own, never a link: only then is it made private.
    const std::string directory = path.substr(0, path.rfind('/'));
    // The checks and the change of rights go through this descriptor, so they concern the same
    // directory even if the path is changed meanwhile. A mode of 0755 has 055 left under the mask
    // 077 and is set to 0700.
    const int dir = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info;
    std::string problem;
    // A link or a plain file cannot be opened with these flags; lstat looks at the entry itself,
    // so the message can say what is wrong with it.
    if (dir < 0 && (errno == ELOOP || errno == ENOTDIR) && lstat(directory.c_str(), &info) == 0)
        problem = NotOurOwn(info, true);
    else if (dir < 0 || fstat(dir, &info) != 0)
        problem = std::strerror(errno);
    else if (problem = NotOurOwn(info, true); problem.empty() && (info.st_mode & 077) != 0)
        fchmod(dir, 0700);
    if (dir >= 0)
        close(dir);
    if (!problem.empty()) {
        m_error = "cannot use " + directory + ": " + problem;
        return false;
    }

    EOpen opened = OpenFile();
    if (opened == EOpen::Ready && repair && !LooksSound())
        opened = EOpen::Damaged;
    if (opened != EOpen::Damaged)
        return opened == EOpen::Ready;
    // The connection is closed before the file is renamed under it. Without repair a damaged file
    // is only reported, with the error OpenFile left.
    m_db.Close();
    if (!repair || !MoveAside())
        return false;
    return OpenFile() == EOpen::Ready;
}

CStateStore::EOpen CStateStore::OpenFile()
{
    // The file is made before SQLite sees it, so it never exists with wider
    // rights; SQLite gives its -wal and -shm files the same. Neither it nor
    // its logs may be a link or anything but our own regular file.
    std::string problem;
    const int fd = OpenOwnFile(m_path, O_RDWR | O_CREAT, 0600, problem);
    if (fd < 0) {
        m_error = problem.empty() ? Errno("cannot open", m_path) : "cannot use " + m_path + ": " + problem;
        return EOpen::Failed;
    }
    // The mode given above applies only to a file being created; this narrows one that already
    // existed.
    fchmod(fd, 0600);
    close(fd);
    for (const char* suffix : {"-wal", "-shm"}) {
        struct stat info;
        const std::string log = m_path + suffix;
        // A log that is not there is fine: SQLite makes it when needed.
        if (lstat(log.c_str(), &info) == 0)
            if (problem = NotOurOwn(info); !problem.empty()) {
                m_error = "cannot use " + log + ": " + problem;
                return EOpen::Failed;
            }
    }
    // The timeout comes first, so that the statements after it wait up to five seconds for another
    // connection's lock instead of failing at once.
    if (m_db.Open(m_path) && m_db.Exec("PRAGMA busy_timeout = 5000") &&
        m_db.Exec("PRAGMA journal_mode = WAL") && m_db.Exec("PRAGMA synchronous = FULL") &&
        m_db.Exec(kSchema))
        return EOpen::Ready;
    m_error = m_db.Error();
    // Only these two codes speak of the file's content. A lock or a full disk must not count as
    // damage, or a good database would be moved away.
    const bool damaged = m_db.ErrorCode() == SQLITE_CORRUPT || m_db.ErrorCode() == SQLITE_NOTADB;
    m_db.Close();
    return damaged ? EOpen::Damaged : EOpen::Failed;
}

bool CStateStore::LooksSound()
{
    // Every page is checked only after a session that did not end (it
    // crashed, or its window is still open): one that ended left nothing half
    // written, and the check reads the whole file.
    CSqliteDb::CStatement unended(m_db, "SELECT 1 FROM sessions WHERE ended = 0 LIMIT 1");
    // If the sessions cannot even be read, that is a reason to check as well.
    const bool check = unended.Step() || unended.Failed();
    return !check || PassesCheck();
}

bool CStateStore::PassesCheck()
{
    // quick_check answers with the single row "ok" or with rows naming the problems; a check that
    // cannot run counts as not passed.
    CSqliteDb::CStatement check(m_db, "PRAGMA quick_check");
    return check.Step() && check.Text(0) == "ok";
}

bool CStateStore::MoveAside()
{
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    std::string target = m_path + ".corrupt-" + stamp;
    // rename would silently replace an existing file, so a second copy within the same second gets
    // "-2", the next "-3".
    for (int n = 2; access(target.c_str(), F_OK) == 0; ++n)
        target = m_path + ".corrupt-" + stamp + "-" + std::to_string(n);
    if (rename(m_path.c_str(), target.c_str()) != 0) {
        m_error = Errno("cannot move aside the damaged", m_path);
        return false;
    }
    // The old log must not be replayed into the fresh file.
    for (const char* suffix : {"-wal", "-shm"}) {
        // SQLite finds a log by the database's name plus the suffix, so the logs take the new name
        // too and stay usable with the moved file. One that cannot be renamed is deleted.
        const std::string from = m_path + suffix;
        if (access(from.c_str(), F_OK) == 0 && rename(from.c_str(), (target + suffix).c_str()) != 0)
            unlink(from.c_str());
    }
    // Set only once the move has worked. The error text about the damage is dropped, since opening
    // goes on with a new file.
    m_movedAside = target;
    m_error.clear();
    return true;
}
