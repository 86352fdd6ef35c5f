/*
 * Appends the pieces of a script to a string the caller owns, so nothing here needs a file or a
 * connection. The head saves session settings in user variables that the tail reads back, which
 * ties both to one loading session. Between them, CInsertWriter groups rows into statements,
 * remembering just the open one's byte count, and the last stays unterminated until End.
 */
#include "db/SqlScript.h"

#include "db/ResultText.h"
#include "db/SqlText.h"

void CSqlScript::AppendHead(std::string& out, std::string_view source)
{
    // A line comment: a line break in a name must not end it.
    out += "-- ";
    for (const char c : source)
        out += c == '\n' || c == '\r' ? ' ' : c;
    // The character set variables are saved before SET NAMES overwrites them.
    // NO_AUTO_VALUE_ON_ZERO lets a 0 stored in an AUTO_INCREMENT column load as 0 instead of
    // drawing a new number.
    out += "\n"
           "SET @OLD_CHARACTER_SET_CLIENT=@@CHARACTER_SET_CLIENT, @OLD_CHARACTER_SET_RESULTS=@@CHARACTER_SET_RESULTS, "
           "@OLD_COLLATION_CONNECTION=@@COLLATION_CONNECTION;\n"
           "SET NAMES utf8mb4;\n"
           "SET @OLD_TIME_ZONE=@@TIME_ZONE, TIME_ZONE='+00:00';\n"
           "SET @OLD_SQL_MODE=@@SQL_MODE, SQL_MODE='NO_AUTO_VALUE_ON_ZERO';\n"
           "SET @OLD_FOREIGN_KEY_CHECKS=@@FOREIGN_KEY_CHECKS, FOREIGN_KEY_CHECKS=0;\n"
           "SET @OLD_UNIQUE_CHECKS=@@UNIQUE_CHECKS, UNIQUE_CHECKS=0;\n\n";
}

void CSqlScript::AppendTail(std::string& out)
{
    out += "\nSET UNIQUE_CHECKS=@OLD_UNIQUE_CHECKS;\n"
           "SET FOREIGN_KEY_CHECKS=@OLD_FOREIGN_KEY_CHECKS;\n"
           "SET SQL_MODE=@OLD_SQL_MODE;\n"
           "SET TIME_ZONE=@OLD_TIME_ZONE;\n"
           "SET CHARACTER_SET_CLIENT=@OLD_CHARACTER_SET_CLIENT, CHARACTER_SET_RESULTS=@OLD_CHARACTER_SET_RESULTS, "
           "COLLATION_CONNECTION=@OLD_COLLATION_CONNECTION;\n";
}

void CSqlScript::AppendStatement(std::string& out, std::string_view statement)
{
    out += statement;
    out += ";\n\n";
}

// names[i] receives row[cells[i]], so both lists need the same order and length. columns is held
// by reference and must outlive the writer.
CInsertWriter::CInsertWriter(std::string_view table, const std::vector<std::string>& names,
                             const std::vector<CResultColumn>& columns, std::vector<size_t> cells, size_t limit, const SqlModes& modes)
    : m_start("INSERT INTO " + QuoteIdentifier(table) + " ("), m_columns(columns), m_cells(std::move(cells)),
      m_limit(limit), m_modes(modes)
{
    for (size_t i = 0; i < names.size(); ++i) {
        if (i)
            m_start += ", ";
        m_start += QuoteIdentifier(names[i]);
    }
    m_start += ") VALUES\n";
}

void CInsertWriter::Add(const CResultRow& row, std::string& out)
{
    // Built apart from out because its size decides which statement it joins.
    m_row.clear();
    m_row += '(';
    for (size_t i = 0; i < m_cells.size(); ++i) {
        if (i)
            m_row += ',';
        const size_t cell = m_cells[i];
        AppendSqlLiteral(m_row, m_columns[cell], row[cell], m_modes);
    }
    m_row += ')';
    // With the row the statement takes ",\n" (or its start) and the row, and ends in ";".
    if (m_statement != 0 && m_statement + 2 + m_row.size() + 1 > m_limit)
        End(out);
    // With a limit of 100 and 90 bytes open, a 7-byte row fits exactly (90+2+7+1), while one of 8
    // starts a new statement.
    if (m_statement == 0) {
        out += m_start;
        m_statement = m_start.size();
    } else {
        out += ",\n";
        m_statement += 2;
    }
    out += m_row;
    m_statement += m_row.size();
}

void CInsertWriter::End(std::string& out)
{
    // A table without rows therefore gets no INSERT.
    if (m_statement == 0)
        return;
    out += ";\n";
    m_statement = 0;
    ++m_ended;
}
