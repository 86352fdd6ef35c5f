#pragma once
// A statement's result as values: its columns, the rows kept of it (cells
// with their bytes and a null flag) and the whole result's row count.

#include <cstdint>
#include <string>
#include <vector>

struct CCell
{
    // The value's bytes as the server sent them (may hold NUL bytes, tabs, line breaks).
    std::string bytes;
    bool isNull = false;

    bool operator==(const CCell&) const = default;
};

struct CResultColumn
{
    std::string name;
    // Binary data (the binary flag with the binary character set).
    bool isBinary = false;
    // A numeric type.
    bool isNumeric = false;
    // The table and column the values come from, and the table's database;
    // empty for an expression.
    std::string table = {};
    std::string baseName = {};
    std::string database = {};
};

using CResultRow = std::vector<CCell>;

// Whether every column is a column of one and the same table (the first's).
bool FromOneTable(const std::vector<CResultColumn>& columns);

struct CQueryResult
{
    std::vector<CResultColumn> columns;
    // At most the row limit of the statement that made it.
    std::vector<CResultRow> rows;
    // The whole result's row count.
    uint64_t totalRows = 0;
    // The statement that made it, the default database it ran in, and its
    // time from sending it to reading its last row.
    std::string statement;
    std::string database;
    double seconds = 0;

    bool HasColumns() const { return !columns.empty(); }
    void Clear();
};

// The row as a row text: every cell followed by one tab, SQL NULL as "null".
std::string RowText(const CResultRow& row);
