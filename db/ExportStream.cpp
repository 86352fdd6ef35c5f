/*
 * Moves the rows of a running query into a file: StreamRows appends and flushes row by row, and
 * Commit comes last to write the remainder and rename.
 */
#include "db/ExportStream.h"

#include "db/CancellableSession.h"

namespace {

// Bytes gathered before each write.
constexpr size_t kWriteChunk = 1 << 20;

} // namespace

bool CExportStream::Flush(std::string& error)
{
    if (m_buffer.size() < kWriteChunk)
        return true;
    if (!m_file.Write(m_buffer, error))
        return false;
    m_buffer.clear();
    return true;
}

bool CExportStream::StreamRows(CCancellableSession& link,
                               const std::function<void(const CResultRow&, std::string&)>& append,
                               std::string& error)
{
    CDBSession& session = link.Session();
    // Flush runs after a row is appended, so the buffer can pass 1 MiB; the extra quarter (1310720
    // bytes in all) leaves room for that.
    if (m_buffer.capacity() < kWriteChunk)
        m_buffer.reserve(kWriteChunk + (kWriteChunk >> 2));
    CResultRow row;
    while (session.ReadRow(&row)) {
        append(row, m_buffer);
        if (!Flush(error))
            return false;
        if (++m_rows % kProgressRows == 0 && m_progress)
            m_progress(m_rows);
        if (link.Cancelled())
            return false;
    }
    // ReadRow gives false at the end and on an error alike; the error text tells them apart.
    return !link.Cancelled() && session.GetErrorText().empty();
}

bool CExportStream::Commit(const std::string& target, std::string& error)
{
    if (!m_file.Write(m_buffer, error) || !m_file.Commit(target, error))
        return false;
    if (m_progress)
        m_progress(m_rows);
    return true;
}
