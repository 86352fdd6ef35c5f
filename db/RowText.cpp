/*
 * Cuts a row into cells at its tabs; "a\t\tb\t" gives "a", an empty cell and "b".
 */
#include "db/RowText.h"

std::vector<std::string> SplitRowText(std::string_view row)
{
    std::vector<std::string> cells;
    size_t start = 0;
    for (size_t tab = row.find('\t'); tab != std::string_view::npos; tab = row.find('\t', start)) {
        cells.emplace_back(row.substr(start, tab - start));
        start = tab + 1;
    }
    return cells;
}
