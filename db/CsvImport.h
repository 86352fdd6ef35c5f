#pragma once
// Imports a CSV file into a table on a connection of its own: the records
// stream from the file as multi-row INSERT statements of at most a megabyte,
// all in one transaction, or committed every so many rows when asked. The
// first fault stops the import and rolls back what was not committed: a
// record whose field count differs from the mapping's, text not valid in the
// declared encoding, a value the server refuses (its file line and, where
// the server names it, the column).

#include "db/CancellableSession.h"
#include "db/CsvReader.h"
#include "db/SqlTokenizer.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct CCsvImportRequest
{
    // login.database is the table's database.
    CConnectParams login;
    std::string table;
    std::string path;
    CCsvFormat format;
    // The first record names the fields and is not imported.
    bool headerRow = true;
    // For each field of the file, the table column it goes into; "" skips it.
    std::vector<std::string> columns;
    // A field of this text is NULL; an empty marker makes an empty field
    // without quotes NULL.
    std::optional<std::string> nullMarker;
    // 0: one transaction; else a commit after every this many rows.
    uint64_t commitEvery = 0;
};

struct CCsvImportProgress
{
    uint64_t bytes = 0;
    uint64_t size = 0;
    uint64_t rows = 0;
};

struct CCsvImportOutcome
{
    enum class EEnd { Done, Cancelled, Failed };
    EEnd end = EEnd::Failed;
    // The rows the table keeps: all on success, else those committed.
    uint64_t rows = 0;
    std::string error;
};

class CCsvImport
{
public:
    // Rows between two progress calls.
    static constexpr uint64_t kProgressRows = 4096;

    CCsvImportOutcome Run(const CCsvImportRequest& request,
                          const std::function<void(const CCsvImportProgress&)>& progress = {});
    // From any thread: Run ends soon after, as cancelled.
    void Cancel() { m_link.Cancel(); }

    // The columns of the table a file can give values for (not generated), on
    // a connection of its own; false with the reason.
    static bool TableColumns(const CConnectParams& login, const std::string& table, std::vector<std::string>& names,
                             std::string& error);

private:
    struct SPending
    {
        uint64_t line;
        CResultRow row;
    };

    bool Import(const CCsvImportRequest& request, const std::function<void(const CCsvImportProgress&)>& progress,
                std::string& error);
    // Runs an INSERT; on the server's refusal, runs its rows one by one to
    // find the one refused, and says why.
    bool Insert(const CCsvImportRequest& request, std::string_view statement, std::string& error);
    bool Run(const std::string& statement);

    CCancellableSession m_link;
    SqlModes m_modes;
    std::vector<std::string> m_names;
    std::vector<CResultColumn> m_columns;
    std::vector<size_t> m_cells;
    // The rows of the statement being built.
    std::vector<SPending> m_pending;
    uint64_t m_committed = 0;
};

// The first records of a file (fewer when it has fewer); false with the reason.
bool ReadCsvPreview(const std::string& path, const CCsvFormat& format, size_t count,
                    std::vector<CCsvRecord>& records, std::string& error);
// The column each of the fields goes into: with a header, the column of the
// field's name (ASCII letter case aside), else the one at the field's place;
// "" where there is none.
std::vector<std::string> MapCsvFields(const std::vector<std::string>& header, size_t fields,
                                      const std::vector<std::string>& columns);
