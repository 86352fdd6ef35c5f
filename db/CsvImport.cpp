/*
 * Streams records from the CSV reader into INSERT statements built in one string, and sends each
 * statement once it is complete. The rows of the unfinished statement are kept beside it, so a
 * refused one can be replayed row by row to find the file line to blame. Import does the work and
 * leaves error empty when the session's own text tells the reason; the public Run turns its result
 * into the outcome and ends the connection. An object serves one run: its column lists are only
 * appended to and a cancel stays set.
 */
#include "db/CsvImport.h"

#include "db/SqlExport.h"
#include "db/SqlScript.h"
#include "db/SqlText.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

bool SameNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
           });
}

// The column the server's message names, or "".
std::string NamedColumn(const std::string& message, const std::vector<std::string>& names)
{
    // The forms begin with "olumn" to match both "Column" and "column". The quotes around the name
    // keep a column "id" from being found in a message about "paid".
    for (const std::string& name : names)
        for (const std::string& form :
             {"olumn '" + name + "'", "olumn " + QuoteIdentifier(name), "." + QuoteIdentifier(name) + " at row"})
            if (message.find(form) != std::string::npos)
                return name;
    return "";
}

std::string Line(uint64_t line) { return "Line " + std::to_string(line); }

} // namespace

bool CCsvImport::TableColumns(const CConnectParams& login, const std::string& table,
                              std::vector<std::string>& names, std::string& error)
{
    // A local session, apart from m_link, so Cancel does not reach this read.
    CDBSession session;
    if (session.Connect(login) && CSqlExport::PrepareReading(session) &&
        CSqlExport::InsertableColumns(session, login.database, table, names))
        return true;
    error = session.GetErrorText();
    return false;
}

bool CCsvImport::Run(const std::string& statement)
{
    CDBSession& session = m_link.Session();
    return session.Query(statement) && session.UseResult();
}

bool CCsvImport::Insert(const CCsvImportRequest& request, std::string_view statement, std::string& error)
{
    // A cancel gives false even when the statement ran, and leaves error empty; the outcome is
    // then Cancelled.
    if (Run(std::string(statement)) || m_link.Cancelled())
        return !m_link.Cancelled();
    // Copied now, because the single-row statements below replace the session's error text.
    const std::string batchError = m_link.Session().GetErrorText();
    // A lost connection has no row to blame.
    if (m_link.Session().GetThreadId() == 0) {
        error = batchError;
        return false;
    }
    // Rows before the one refused go in again one by one; all is rolled back after.
    for (const SPending& pending : m_pending) {
        // With the largest possible size limit, the one row is never split off into a further
        // statement.
        CInsertWriter one(request.table, m_names, m_columns, m_cells, std::numeric_limits<size_t>::max(), m_modes);
        std::string single;
        one.Add(pending.row, single);
        one.End(single);
        // Takes off the two characters that close a statement in the writer's text, as Import does
        // for whole statements.
        single.resize(single.size() - 2);
        if (Run(single))
            continue;
        if (m_link.Cancelled())
            return false;
        const std::string& message = m_link.Session().GetServerMessage();
        const std::string column = NamedColumn(message, m_names);
        error = Line(pending.line) + (column.empty() ? "" : ", column " + QuoteIdentifier(column)) + ": " +
                (message.empty() ? m_link.Session().GetErrorText() : message);
        return false;
    }
    // Each row went in alone, so no line can be named and the whole statement's error stands.
    error = batchError;
    return false;
}

bool CCsvImport::Import(const CCsvImportRequest& request,
                        const std::function<void(const CCsvImportProgress&)>& progress, std::string& error)
{
    CCsvReader reader(request.format);
    if (!reader.Open(request.path, error)) {
        error = "Could not read \"" + request.path + "\": " + error;
        return false;
    }
    // Keeps the fields that have a column, with their places in the record: columns {"a", "", "b"}
    // give names {"a", "b"} and cells {0, 2}.
    for (size_t i = 0; i < request.columns.size(); ++i)
        if (!request.columns[i].empty()) {
            m_names.push_back(request.columns[i]);
            m_cells.push_back(i);
        }
    if (m_names.empty()) {
        error = "No field of the file goes into a column";
        return false;
    }
    // One entry for each field of the file, skipped ones included, because m_cells counts places
    // in the full record.
    m_columns.assign(request.columns.size(), CResultColumn());
    CDBSession& session = m_link.Session();
    // From here on, a false return with error empty means that the session holds the reason, which
    // the public Run fetches.
    if (!m_link.Connect(request.login) || !Run("SET NAMES utf8mb4") || !Run("START TRANSACTION"))
        return false;
    // Asked once connected and before the writer is built, since this mode decides whether a
    // backslash in a string literal is an escape.
    m_modes.noBackslashEscapes = session.ServerHasNoBackslashEscapes();

    CInsertWriter inserts(request.table, m_names, m_columns, m_cells, CSqlScript::kMaxInsert, m_modes);
    std::string sql;
    CCsvRecord record;
    CResultRow row(request.columns.size());
    uint64_t rows = 0;
    bool first = true;
    // Ends the statement being built, runs it, and commits when asked.
    const auto flush = [&](bool commit) {
        inserts.End(sql);
        // With no row pending sql is empty, and size() - 2 would wrap round to a huge number.
        if (!sql.empty() && !Insert(request, std::string_view(sql).substr(0, sql.size() - 2), error))
            return false;
        sql.clear();
        m_pending.clear();
        if (commit) {
            if (!Run("COMMIT") || !Run("START TRANSACTION"))
                return false;
            m_committed = rows;
        }
        return true;
    };
    while (reader.Next(record, error)) {
        // The header record is checked too, before it is skipped, so a mapping made for another
        // file fails on its first line.
        if (record.fields.size() != request.columns.size()) {
            error = Line(record.line) + " has " + std::to_string(record.fields.size()) + " fields, not " +
                    std::to_string(request.columns.size());
            return false;
        }
        // The exchange stands first so that the flag is cleared by the first record even when
        // there is no header row.
        if (std::exchange(first, false) && request.headerRow)
            continue;
        for (size_t i = 0; i < row.size(); ++i) {
            CCsvField& field = record.fields[i];
            // An empty marker makes ,, NULL but keeps "" as an empty string. Another marker, such
            // as NULL, is compared with the text alone, so it matches with or without quotes. The
            // comparison must come before the text is moved out below.
            row[i].isNull = request.nullMarker &&
                            (request.nullMarker->empty() ? field.bare : field.text == *request.nullMarker);
            row[i].bytes = std::move(field.text);
        }
        // Both are taken just before Add, which may close the current statement and begin another
        // with this row in the same string. If before is 1000, the finished statement is the first
        // 1000 characters, two closing characters follow, and erasing 1002 leaves the new
        // statement at the start.
        const uint64_t ended = inserts.Ended();
        const size_t before = sql.size();
        inserts.Add(row, sql);
        if (inserts.Ended() != ended) {
            // The statement before this row is complete.
            if (!Insert(request, std::string_view(sql).substr(0, before), error))
                return false;
            sql.erase(0, before + 2);
            m_pending.clear();
        }
        // Added after the pending rows were cleared, so m_pending holds exactly the rows of the
        // statement in sql. The row is copied, as the next record fills it again.
        m_pending.push_back({record.line, row});
        ++rows;
        // Testing commitEvery first avoids a division by zero. With 1000, this commits after rows
        // 1000, 2000 and so on, the header not counted.
        if (request.commitEvery && rows % request.commitEvery == 0 && !flush(true))
            return false;
        if (rows % kProgressRows == 0 && progress)
            progress({reader.BytesRead(), reader.FileSize(), rows});
        if (m_link.Cancelled())
            return false;
    }
    // Next gives false both at the end of the file and at a fault; only the error text tells them
    // apart.
    if (!error.empty())
        return false;
    if (!flush(false) || !Run("COMMIT"))
        return false;
    m_committed = rows;
    if (progress)
        progress({reader.BytesRead(), reader.FileSize(), rows});
    return true;
}

CCsvImportOutcome CCsvImport::Run(const CCsvImportRequest& request,
                                  const std::function<void(const CCsvImportProgress&)>& progress)
{
    std::string error;
    const bool done = Import(request, progress, error);
    CCsvImportOutcome outcome;
    // Read before End closes the session that holds the text.
    if (!done && error.empty())
        error = m_link.Session().GetErrorText();
    // What was not committed goes with the connection.
    m_link.End(!done);
    outcome.rows = m_committed;
    if (done)
        outcome.end = CCsvImportOutcome::EEnd::Done;
    else if (m_link.Cancelled())
        outcome.end = CCsvImportOutcome::EEnd::Cancelled;
    else
        outcome.error = error;
    return outcome;
}

bool ReadCsvPreview(const std::string& path, const CCsvFormat& format, size_t count,
                    std::vector<CCsvRecord>& records, std::string& error)
{
    CCsvReader reader(format);
    if (!reader.Open(path, error)) {
        error = "Could not read \"" + path + "\": " + error;
        return false;
    }
    CCsvRecord record;
    // The count is tested first, so a fault that lies after the wanted records is not reported.
    while (records.size() < count && reader.Next(record, error))
        records.push_back(std::move(record));
    return error.empty();
}

std::vector<std::string> MapCsvFields(const std::vector<std::string>& header, size_t fields,
                                      const std::vector<std::string>& columns)
{
    std::vector<std::string> mapped(fields);
    for (size_t i = 0; i < fields; ++i) {
        // By place, three fields and columns {"a", "b"} give {"a", "b", ""}. By name, header
        // {"ID", "note"} and columns {"id", "name"} give {"id", ""}, in the table's spelling.
        if (header.empty()) {
            if (i < columns.size())
                mapped[i] = columns[i];
        } else if (i < header.size()) {
            const auto column = std::find_if(columns.begin(), columns.end(),
                                             [&](const std::string& c) { return SameNoCase(c, header[i]); });
            if (column != columns.end())
                mapped[i] = *column;
        }
    }
    return mapped;
}
