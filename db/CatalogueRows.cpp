/*
 * Copies a whole stored result into strings, so the rows outlive the session's result, which is
 * freed at the end. The second function runs the first and then checks the width of what it read.
 */
#include "db/CatalogueRows.h"

#include "db/DBSession.h"

bool QueryCatalogueRows(CDBSession& session, const std::string& sql, CatalogueRows& rows)
{
    rows.clear();
    if (!session.Query(sql) || !session.StoreResult())
        return false;
    const uint32_t rowCount = session.GetRowCount();
    const uint32_t fieldCount = session.GetFieldCount();
    for (uint32_t r = 0; r < rowCount; ++r) {
        std::vector<std::string> cells(fieldCount);
        for (uint32_t c = 0; c < fieldCount; ++c)
            session.GetCellText(c, cells[c]);
        rows.push_back(std::move(cells));
        // Cells come from the session's current row, so it moves on only after they are copied.
        session.NextRow();
    }
    session.FreeResult();
    return true;
}

// When a row is too short, rows keeps what was read; a result without rows passes whatever cells
// is.
bool ReadCatalogueRows(CDBSession& session, const std::string& sql, CatalogueRows& rows, size_t cells,
                       std::string& error)
{
    if (!QueryCatalogueRows(session, sql, rows)) {
        error = session.GetErrorText();
        return false;
    }
    // A short row would be read past its end.
    for (const auto& row : rows)
        if (row.size() < cells) {
            error = "The catalogue gave too few columns";
            return false;
        }
    return true;
}
