/*
 * Reads one view's row of INFORMATION_SCHEMA.VIEWS with a single query whose six columns follow
 * the field order of SViewRow.
 */
#include "db/ViewDescription.h"

#include "db/CatalogueRows.h"
#include "db/DBSession.h"

bool ReadViewRow(CDBSession& session, const std::string& view, SViewRow& row, std::string& error)
{
    error.clear();
    // INFORMATION_SCHEMA.VIEWS lists the algorithm on MariaDB only.
    const std::string sql =
        std::string("SELECT CHECK_OPTION, VIEW_DEFINITION, ") + (session.IsMariaDB() ? "ALGORITHM" : "''") +
        ", SECURITY_TYPE, DEFINER, CURRENT_USER() FROM INFORMATION_SCHEMA.VIEWS WHERE TABLE_SCHEMA=" +
        session.EscapeString(session.GetDatabase()) + " AND TABLE_NAME=" + session.EscapeString(view) + ";";
    CatalogueRows rows;
    if (!ReadCatalogueRows(session, sql, rows, 6, error) || rows.size() != 1)
        return false;
    const auto& cells = rows[0];
    // The constant '' in place of ALGORITHM keeps the cell positions the same on both servers. The
    // caller's row is left alone when the read returns false.
    row = {cells[0], cells[1], cells[2], cells[3], cells[4], cells[5]};
    return true;
}
