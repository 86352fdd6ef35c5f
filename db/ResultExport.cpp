/*
 * Runs a statement again and turns its rows into file text. Run creates the file, Open starts the
 * statement, a header or script head goes into the stream's buffer, and StreamRows then hands each
 * row to the writer of the chosen format. The session is busy until its rows are read, so
 * StartScript asks about the table over another connection. The link is ended before Finish
 * commits the file or reports why it could not.
 */
#include "db/ResultExport.h"

#include "db/ResultText.h"
#include "db/SqlExport.h"
#include "db/SqlScript.h"
#include "db/SqlText.h"

#include <algorithm>
#include <memory>

bool CResultExport::Open(const CExportRequest& request, std::vector<CResultColumn>& columns, std::string& error)
{
    CDBSession& session = m_link.Session();
    // The chain stops at its first failure, so the session's error text belongs to the step that
    // failed. UseResult follows each query before the next one is sent.
    if (m_link.Connect(request.login) &&
        (request.format != EExportFormat::Sql || CSqlExport::PrepareReading(session)) &&
        session.Query("START TRANSACTION READ ONLY") && session.UseResult() && session.Query(request.statement) &&
        session.UseResult()) {
        if (session.FetchColumns(columns))
            return true;
        error = "the statement gives no rows";
        return false;
    }
    error = session.GetErrorText();
    return false;
}

bool CResultExport::StartScript(const CExportRequest& request, const std::vector<CResultColumn>& columns,
                                std::string& buffer, std::string& table, std::vector<std::string>& names,
                                std::vector<size_t>& cells, std::string& error)
{
    const CResultColumn& first = columns.front();
    CSqlScript::AppendHead(buffer, "Rows of: " + request.statement.substr(0, 200));
    // Rows that mix tables or hold expressions go into `result` under their result names, with
    // every cell kept and no CREATE TABLE even when asked.
    if (!FromOneTable(columns)) {
        table = "result";
        for (size_t i = 0; i < columns.size(); ++i) {
            names.push_back(columns[i].name);
            cells.push_back(i);
        }
        return true;
    }
    // The table's own columns and definition come from a second connection:
    // this one is busy with the rows.
    table = first.table;
    CDBSession side;
    std::vector<std::string> insertable;
    std::string create;
    if (!side.Connect(request.login) || !CSqlExport::PrepareReading(side) ||
        !CSqlExport::InsertableColumns(side, first.database, table, insertable) ||
        (request.createTable && !CSqlExport::ShowCreate(side, "TABLE", QuoteIdentifier(first.database) + "." +
                                                                           QuoteIdentifier(table), create))) {
        error = side.GetErrorText();
        return false;
    }
    if (!create.empty())
        CSqlScript::AppendStatement(buffer, create);
    // Generated columns take no values.
    for (size_t i = 0; i < columns.size(); ++i) {
        // Matching goes by the base name, so an alias does not matter. For id, total (generated)
        // and name, names becomes {id, name} and cells {0, 2}: the two lists stay in step.
        if (std::find(insertable.begin(), insertable.end(), columns[i].baseName) != insertable.end()) {
            names.push_back(columns[i].baseName);
            cells.push_back(i);
        }
    }
    return true;
}

CExportOutcome CResultExport::Finish(const std::string& path, bool written, bool cancelled, CExportStream& stream,
                                     std::string error)
{
    CExportOutcome outcome;
    outcome.rows = stream.Rows();
    // A cancel wins even when all rows were written: Commit is not called, so the file does not
    // get the target's name.
    if (cancelled)
        outcome.end = CExportOutcome::EEnd::Cancelled;
    else if (written && stream.Commit(path, error))
        outcome.end = CExportOutcome::EEnd::Done;
    else
        outcome.error = "Could not export to \"" + path + "\": " + error;
    return outcome;
}

CExportOutcome CResultExport::Run(const CExportRequest& request, const std::function<void(uint64_t)>& progress)
{
    std::string error;
    CExportStream stream(progress);
    std::vector<CResultColumn> columns;
    // The file is created first, so a failure there is reported without connecting.
    bool written = stream.Create(request.path, error) && Open(request, columns, error);
    // The rows stopped coming before their end: by a cancel or a failed write.
    bool stopped = m_link.Cancelled();
    if (written) {
        std::string& buffer = stream.Buffer();
        std::unique_ptr<CInsertWriter> inserts;
        if (request.format == EExportFormat::Csv) {
            AppendCsvHeader(buffer, columns, request.separator);
        } else if (request.format == EExportFormat::Sql) {
            std::string table;
            std::vector<std::string> names;
            std::vector<size_t> cells;
            written = StartScript(request, columns, buffer, table, names, cells, error);
            inserts = std::make_unique<CInsertWriter>(table, names, columns, std::move(cells));
        }
        written = written && stream.StreamRows(m_link, [&](const CResultRow& row, std::string& out) {
            if (inserts)
                inserts->Add(row, out);
            else if (request.format == EExportFormat::Csv)
                AppendCsvRecord(out, columns, row, request.separator);
            else
                AppendJsonLine(out, columns, row);
        }, error);
        stopped = !written;
        if (written && inserts) {
            // These last bytes only reach the buffer; Commit, called by Finish, writes them out.
            inserts->End(buffer);
            CSqlScript::AppendTail(buffer);
        }
        // A failed write or StartScript has set error already; a server error among the rows
        // leaves it empty, with the text in the session.
        if (error.empty())
            error = m_link.Session().GetErrorText();
    }
    m_link.End(stopped);
    return Finish(request.path, written, m_link.Cancelled(), stream, error);
}
