/*
 * Copies a stored result into strings, cell by cell, so the rows stay valid after the session's
 * result is freed; a NULL cell arrives as the text "null", as GetCellText gives it.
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
        session.NextRow();
    }
    session.FreeResult();
    return true;
}
