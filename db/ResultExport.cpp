/*
 * Creates the temporary file before connecting, so a target that cannot be written fails without
 * running the statement. Open connects, publishes the socket and starts the statement; Run then
 * formats row after row into a buffer and writes it out in chunks. Cancel, called from another
 * thread, sets a flag and cuts the published socket, which both sides reach under the mutex. The
 * connection is closed before the file is either committed or left to its destructor to remove.
 */
#include "db/ResultExport.h"

#include "db/ResultText.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Bytes gathered before each write.
constexpr size_t kWriteChunk = 1 << 20;

std::string ErrnoText(int error) { return std::strerror(error); }

// The file under a temporary name beside the target; removed unless committed.
class CTempFile
{
public:
    // After a failed Commit the descriptor is gone but the name is still set, so the file is still
    // removed; a successful Commit clears both.
    ~CTempFile()
    {
        if (m_fd >= 0)
            close(m_fd);
        if (!m_name.empty())
            unlink(m_name.c_str());
    }

    bool Create(const std::string& target, std::string& error)
    {
        struct stat status;
        if (stat(target.c_str(), &status) == 0) {
            if (S_ISDIR(status.st_mode)) {
                error = ErrnoText(EISDIR);
                return false;
            }
            // Renaming over a file needs no write permission on the file itself, so a read-only
            // target would be replaced without this test.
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
            // "out/a.csv" gives "out/.a.csv.part-N" and a bare "a.csv" gives "./.a.csv.part-N";
            // staying in the target's directory keeps the later rename within one file system.
            const std::string name = directory + (slash == std::string::npos ? "/." : ".") + base + ".part-" +
                                     std::to_string(random());
            m_fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd >= 0) {
                m_name = name;
                return true;
            }
            // Only a name already taken is worth another random number; other failures would
            // repeat.
            if (errno != EEXIST)
                break;
        }
        error = ErrnoText(errno);
        return false;
    }

    bool Write(const std::string& bytes, std::string& error)
    {
        const char* data = bytes.data();
        size_t left = bytes.size();
        while (left > 0) {
            // A write may take fewer bytes than asked, so the loop goes on from where the last one
            // stopped.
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

    // Closes the file and gives it the target's name.
    bool Commit(const std::string& target, std::string& error)
    {
        const int fd = m_fd;
        m_fd = -1;
        // close can report a delayed write error; rename is then not reached and an existing
        // target keeps its content.
        if (close(fd) != 0 || rename(m_name.c_str(), target.c_str()) != 0) {
            error = ErrnoText(errno);
            return false;
        }
        m_name.clear();
        return true;
    }

private:
    int m_fd = -1;
    std::string m_name;
};

} // namespace

void CResultExport::PublishSocket(int socket)
{
    std::lock_guard lock(m_mutex);
    m_socket = socket;
}

void CResultExport::Cancel()
{
    // Set before the lock is taken: if Open publishes its socket after this call, its own check of
    // the flag sees the cancel. Nothing resets the flag, so a later Run on this object ends as
    // cancelled too.
    m_cancel = true;
    std::lock_guard lock(m_mutex);
    // shutdown wakes a read blocked in Run, yet leaves the descriptor for the session to close.
    if (m_socket >= 0)
        shutdown(m_socket, SHUT_RDWR);
}

bool CResultExport::Open(CDBSession& session, const CExportRequest& request,
                         std::vector<CResultColumn>& columns, unsigned long& threadId, std::string& error)
{
    if (session.Connect(request.login)) {
        threadId = session.GetThreadId();
        PublishSocket(session.GetSocket());
        // A cancel that came before the socket was published had nothing to cut, so the flag is
        // tested before the first query.
        if (!Cancelled() && session.Query("START TRANSACTION READ ONLY") && session.UseResult() &&
            session.Query(request.statement) && session.UseResult()) {
            if (session.FetchColumns(columns))
                return true;
            error = "the statement gives no rows";
            return false;
        }
    }
    error = session.GetErrorText();
    return false;
}

CExportOutcome CResultExport::Run(const CExportRequest& request, const std::function<void(uint64_t)>& progress)
{
    CExportOutcome outcome;
    std::string error;
    CTempFile file;
    CDBSession session;
    std::vector<CResultColumn> columns;
    // Known as soon as connected: a cut connection closes the session.
    unsigned long threadId = 0;
    bool written = file.Create(request.path, error) && Open(session, request, columns, threadId, error);
    // The rows stopped coming before their end: by a cancel or a failed write.
    bool stopped = Cancelled();
    if (written) {
        std::string buffer;
        buffer.reserve(kWriteChunk + (kWriteChunk >> 2));
        if (request.format == EExportFormat::Csv)
            AppendCsvHeader(buffer, columns, request.separator);
        CResultRow row;
        while (session.ReadRow(&row)) {
            if (request.format == EExportFormat::Csv)
                AppendCsvRecord(buffer, columns, row, request.separator);
            else
                AppendJsonLine(buffer, columns, row);
            if (buffer.size() >= kWriteChunk) {
                if (!file.Write(buffer, error))
                    break;
                buffer.clear();
            }
            if (++outcome.rows % kProgressRows == 0 && progress)
                progress(outcome.rows);
            if (Cancelled())
                break;
        }
        // Settled before the session's error is taken over: when the server itself ended the rows
        // with an error, there is nothing left to cut.
        stopped = Cancelled() || !error.empty();
        // ReadRow returns false at the end and on an error alike; the error text tells them apart.
        if (error.empty())
            error = session.GetErrorText();
        written = error.empty() && file.Write(buffer, error);
    }
    // Rows still coming are not waited for: the connection is cut, and ended
    // on the server too, which may still be working on the statement or
    // waiting to send its rows.
    if (const int socket = session.GetSocket(); stopped && socket >= 0)
        shutdown(socket, SHUT_RDWR);
    // Withdrawn before Close, because the system may reuse the descriptor's number and a late
    // Cancel would then shut down an unrelated socket.
    PublishSocket(-1);
    session.Close();
    if (stopped && threadId != 0) {
        CDBSession killer;
        if (killer.Connect(request.login))
            killer.Query("KILL CONNECTION " + std::to_string(threadId));
    }

    // Tested before the commit, so a cancel seen here drops even a completely written file.
    if (Cancelled()) {
        outcome.end = CExportOutcome::EEnd::Cancelled;
    } else if (written && file.Commit(request.path, error)) {
        outcome.end = CExportOutcome::EEnd::Done;
        if (progress)
            progress(outcome.rows);
    } else {
        outcome.error = "Could not export to \"" + request.path + "\": " + error;
    }
    return outcome;
}
