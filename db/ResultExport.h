#pragma once
// Exports a statement's whole result to a file: the statement runs again on a
// connection of its own, in a read-only transaction, and its rows stream from
// the server into the file as CSV or JSON lines, so memory stays flat however
// many rows come. The file is written under a temporary name beside the
// target and renamed at the end: a cancelled or failed export leaves nothing
// with the target's name.

#include "db/DBSession.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

enum class EExportFormat
{
    Csv,
    JsonLines,
};

struct CExportRequest
{
    CConnectParams login;
    std::string statement;
    std::string path;
    EExportFormat format = EExportFormat::Csv;
    char separator = ',';
};

struct CExportOutcome
{
    enum class EEnd
    {
        Done,
        Cancelled,
        Failed,
    };
    EEnd end = EEnd::Failed;
    uint64_t rows = 0;
    // For a failure: "Could not export to "<path>": " and the reason.
    std::string error;
};

class CResultExport
{
public:
    // Rows written between two progress calls.
    static constexpr uint64_t kProgressRows = 16384;

    // Runs the export on the calling thread; progress hears the rows written so far.
    CExportOutcome Run(const CExportRequest& request, const std::function<void(uint64_t)>& progress = {});
    // From any thread: Run ends soon after, as cancelled. The connection is
    // cut, so even a statement the server is still working on stops at once.
    void Cancel();

private:
    // Connects, starts the read-only transaction and the statement; false with the reason.
    bool Open(CDBSession& session, const CExportRequest& request, std::vector<CResultColumn>& columns,
              unsigned long& threadId, std::string& error);
    bool Cancelled() const { return m_cancel.load(std::memory_order_relaxed); }
    // The socket the cancel cuts (-1: none), set under the mutex.
    void PublishSocket(int socket);

    std::atomic<bool> m_cancel{false};
    std::mutex m_mutex;
    int m_socket = -1;
};
