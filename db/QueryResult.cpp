/*
 * Empties a result for reuse, tells whether its columns share one table, and flattens a row to
 * text.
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

bool FromOneTable(const std::vector<CResultColumn>& columns)
{
    // The others are compared with the first column, so an expression in front already settles it
    // as false.
    if (columns.empty() || columns.front().table.empty())
        return false;
    const CResultColumn& first = columns.front();
    for (const CResultColumn& column : columns)
        if (column.table != first.table || column.database != first.database || column.baseName.empty())
            return false;
    return true;
}

std::string RowText(const CResultRow& row)
{
    std::string text;
    for (const CCell& cell : row) {
        text += cell.isNull ? std::string("null") : cell.bytes;
        text += '\t';
    }
    return text;
}
