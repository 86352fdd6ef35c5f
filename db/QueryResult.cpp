/*
 * Empties a result for reuse and flattens a row into tab-ended text.
 */
#include "db/QueryResult.h"

void CQueryResult::Clear()
{
    columns.clear();
    rows.clear();
    totalRows = 0;
    statement.clear();
    database.clear();
    seconds = 0;
}

std::string RowText(const CResultRow& row)
{
    std::string text;
    for (const CCell& cell : row) {
        // A NULL cell and a cell holding the text null come out alike.
        text += cell.isNull ? std::string("null") : cell.bytes;
        text += '\t';
    }
    return text;
}
