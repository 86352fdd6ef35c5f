#pragma once
// The text of an SQL export: a head that sets what the script loads under
// (utf8mb4, UTC for TIMESTAMP values, the modes its literals are written for,
// no foreign key checks) and a tail that puts back what the loading session
// had; between them the definitions as the server gives them and the rows as
// multi-row INSERT statements of at most kMaxInsert bytes.

#include "db/QueryResult.h"
#include "db/SqlTokenizer.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CSqlScript
{
public:
    // The most bytes an INSERT statement takes, its ';' included, unless one
    // row alone needs more.
    static constexpr size_t kMaxInsert = 1 << 20;
    // The modes the head sets and the literals are written for: the script
    // loads the same whatever modes the target has.
    static constexpr SqlModes kModes{};

    // Appends to out.
    static void AppendHead(std::string& out, std::string_view source);
    static void AppendTail(std::string& out);
    // A definition (CREATE TABLE, CREATE VIEW) as a statement of its own.
    static void AppendStatement(std::string& out, std::string_view statement);
};

// Writes one table's rows as INSERT statements: Add appends each row to the
// statement being built in out, ending it first when the row would take it
// beyond the limit; End ends the last one.
class CInsertWriter
{
public:
    // The cells of each row at the indices go into the named columns
    // (columns: the row's, for how each cell is written).
    // Texts are written for the modes.
    CInsertWriter(std::string_view table, const std::vector<std::string>& names,
                  const std::vector<CResultColumn>& columns, std::vector<size_t> cells,
                  size_t limit = CSqlScript::kMaxInsert, const SqlModes& modes = CSqlScript::kModes);

    void Add(const CResultRow& row, std::string& out);
    void End(std::string& out);
    // The statements ended so far: one that grows by Add ended where out
    // ended before the row, its ";\n" there.
    uint64_t Ended() const { return m_ended; }

private:
    std::string m_start;
    const std::vector<CResultColumn>& m_columns;
    std::vector<size_t> m_cells;
    size_t m_limit;
    SqlModes m_modes;
    std::string m_row;
    // Bytes of the statement being built (0: none is).
    size_t m_statement = 0;
    uint64_t m_ended = 0;
};
