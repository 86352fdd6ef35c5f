#pragma once
// The file an export streams into: bytes gather in a buffer that goes out
// each megabyte into a temporary file, given the target's name by Commit.
// Rows of a result read as the server sends them are appended by the
// export's own writer, with progress told every kProgressRows rows.

#include "db/QueryResult.h"
#include "db/TempFile.h"

#include <cstdint>
#include <functional>
#include <string>

class CCancellableSession;

class CExportStream
{
public:
    // Rows written between two progress calls.
    static constexpr uint64_t kProgressRows = 16384;

    explicit CExportStream(std::function<void(uint64_t)> progress) : m_progress(std::move(progress)) {}

    bool Create(const std::string& target, std::string& error) { return m_file.Create(target, error); }
    // What is written next; Flush sends it to the file once it is large.
    std::string& Buffer() { return m_buffer; }
    bool Flush(std::string& error);

    // Every row of the result the session uses now, appended by append; false
    // on a failed write (error says why), a cancel, or the server's error
    // (then in the session's error text).
    bool StreamRows(CCancellableSession& link, const std::function<void(const CResultRow&, std::string&)>& append,
                    std::string& error);
    uint64_t Rows() const { return m_rows; }

    // Writes what is left and gives the file the target's name; progress
    // hears the final count.
    bool Commit(const std::string& target, std::string& error);

private:
    CTempFile m_file;
    std::string m_buffer;
    uint64_t m_rows = 0;
    std::function<void(uint64_t)> m_progress;
};
