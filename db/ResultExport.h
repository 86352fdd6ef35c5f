#pragma once
// Exports a statement's whole result to a file: the statement runs again on a
// connection of its own, in a read-only transaction, and its rows stream from
// the server into the file as CSV, JSON lines or SQL INSERT statements, so
// memory stays flat however many rows come. The file is written under a
// temporary name beside the target and renamed at the end: a cancelled or
// failed export leaves nothing with the target's name.

#include "db/CancellableSession.h"
#include "db/ExportStream.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class EExportFormat
{
    Csv,
    JsonLines,
    Sql,
};

struct CExportRequest
{
    CConnectParams login;
    std::string statement;
    std::string path;
    EExportFormat format = EExportFormat::Csv;
    char separator = ',';
    // SQL: the INSERTs go into the table all columns come from (else
    // `result`), preceded by its CREATE TABLE when asked and there is one.
    bool createTable = false;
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
    // Runs the export on the calling thread; progress hears the rows written so far.
    CExportOutcome Run(const CExportRequest& request, const std::function<void(uint64_t)>& progress = {});
    // From any thread: Run ends soon after, as cancelled. The connection is
    // cut, so even a statement the server is still working on stops at once.
    void Cancel() { m_link.Cancel(); }

    // The outcome of an export that stopped or ended: cancelled, done once
    // the file has its name, or failed with the reason.
    static CExportOutcome Finish(const std::string& path, bool written, bool cancelled, CExportStream& stream,
                                 std::string error);

private:
    // Connects, starts the read-only transaction and the statement; false with the reason.
    bool Open(const CExportRequest& request, std::vector<CResultColumn>& columns, std::string& error);
    // The SQL script's head and the table's CREATE TABLE when asked; the
    // table the rows go into, its columns, and the cells that go there.
    bool StartScript(const CExportRequest& request, const std::vector<CResultColumn>& columns,
                     std::string& buffer, std::string& table, std::vector<std::string>& names,
                     std::vector<size_t>& cells, std::string& error);

    CCancellableSession m_link;
};
