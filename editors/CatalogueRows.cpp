/*
 * Copies a query's whole result set into rows of strings, and compares strings byte by byte
 * ignoring letter case.
 */
#include "editors/CatalogueRows.h"

#include "db/DBSession.h"

#include <cctype>

bool QueryCatalogueRows(CDBSession& session, const std::string& sql, CatalogueRows& rows)
{
    // Cleared before the query, so a false return leaves rows empty, not stale.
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
        // Moves on only after the cells are read: the stored result already stands on its first
        // row.
        session.NextRow();
    }
    session.FreeResult();
    return true;
}

bool EqualsNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Without the cast, bytes from 0x80 up could be negative, which tolower does not accept.
        if (std::tolower(static_cast<unsigned char>(a[i]))
            != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}
