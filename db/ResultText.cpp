/*
 * Turns result cells into text for CSV, JSON lines, the clipboard and SQL. The public functions
 * append to a caller's string or return a new one, and each picks a cell's form in the same order:
 * NULL, then binary, then number where the format has bare numbers, then text. Small helpers do
 * the hex, the quoting, the UTF-8 check and the number check. Export writers call the header once
 * and the record functions per row, so no state is kept between calls.
 */
#include "db/ResultText.h"

#include "db/DBSession.h"
#include "db/SqlText.h"
#include "db/StatementSplitter.h"

#include <algorithm>
#include <cstring>

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

// The string grows once by two characters per byte and is then filled in place: the byte 4F gives
// "4F".
void AppendHexDigits(std::string& out, std::string_view bytes)
{
    const size_t at = out.size();
    out.resize(at + bytes.size() * 2);
    char* digit = out.data() + at;
    for (const char byte : bytes) {
        // Where char is signed, a byte from 80 up would be negative and index before the digit
        // table.
        const auto value = static_cast<unsigned char>(byte);
        *digit++ = kHexDigits[value >> 4];
        *digit++ = kHexDigits[value & 15];
    }
}

bool HasAnyOf(std::string_view text, std::string_view characters)
{
    for (const char c : text)
        if (std::memchr(characters.data(), c, characters.size()))
            return true;
    return false;
}

// The text between quotes, its quotes doubled.
void AppendQuoted(std::string& out, std::string_view text)
{
    out += '"';
    for (const char c : text) {
        // A quote inside is written twice, so a"b becomes "a""b".
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void AppendCsvField(std::string& out, std::string_view text, char separator)
{
    const char special[] = {separator, '"', '\r', '\n'};
    // An empty text is quoted to differ from NULL, which leaves its field bare. With ';' as
    // separator a;b is quoted while a,b is not.
    if (text.empty() || HasAnyOf(text, {special, sizeof special}))
        AppendQuoted(out, text);
    else
        out += text;
}

// The length of the UTF-8 sequence at the start of text, or 0 when it is not one.
size_t Utf8SequenceLength(std::string_view text)
{
    // Reads the first byte unchecked, so text must not be empty.
    const auto lead = static_cast<unsigned char>(text[0]);
    size_t length = 0;
    unsigned minimum = 0;
    unsigned value = 0;
    if (lead < 0x80)
        return 1;
    // The lead byte gives the length and the first value bits; minimum is the smallest code point
    // that needs that length.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, minimum = 0x80, value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000, value = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        value = value << 6 | (next & 0x3F);
    }
    // Rejects overlong forms, surrogates and values past the Unicode range. C0 80 decodes to 0,
    // below the minimum 0x80, so it fails; E2 82 AC gives 0x20AC and passes with length 3.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    return length;
}

void AppendJsonString(std::string& out, std::string_view text)
{
    out += '"';
    while (!text.empty()) {
        const char c = text[0];
        const size_t length = Utf8SequenceLength(text);
        if (length == 0) {
            out += "\\ufffd";
            // Only one byte is skipped, so a valid character right after a broken one survives. A
            // lone E2 82 gives two replacement characters.
            text.remove_prefix(1);
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out += kHexDigits[c >> 4];
                out += kHexDigits[c & 15];
            } else {
                out.append(text.data(), length);
            }
        }
        text.remove_prefix(length);
    }
    out += '"';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool IsPlainNumber(std::string_view text)
{
    size_t i = 0;
    const size_t n = text.size();
    // Moves past a run of digits and is false when there is none, which rejects "1." and "1e".
    auto digits = [&] {
        const size_t from = i;
        while (i < n && IsDigit(text[i]))
            ++i;
        return i > from;
    };
    if (i < n && text[i] == '-')
        ++i;
    // A leading zero must stand alone: in "007" only the first digit is taken, so the final length
    // check fails and the value is written as a string.
    if (i < n && text[i] == '0')
        ++i;
    else if (!digits())
        return false;
    if (i < n && text[i] == '.') {
        ++i;
        if (!digits())
            return false;
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (!digits())
            return false;
    }
    return i == n;
}

} // namespace

void AppendSqlLiteral(std::string& out, const CResultColumn& column, const CCell& cell, const SqlModes& modes)
{
    if (cell.isNull) {
        out += "NULL";
    } else if (column.isBinary) {
        // Binary is tested before numeric, so such bytes are never taken for a number or escaped
        // as text; an empty value gives X''.
        out += "X'";
        AppendHexDigits(out, cell.bytes);
        out += '\'';
    } else if (column.isNumeric && IsPlainNumber(cell.bytes)) {
        out += cell.bytes;
    } else {
        AppendStringLiteral(out, cell.bytes, modes);
    }
}

std::string HexText(std::string_view bytes)
{
    std::string text = "0x";
    AppendHexDigits(text, bytes);
    return text;
}

void AppendCsvRecord(std::string& out, const std::vector<CResultColumn>& columns, const CResultRow& row,
                     char separator)
{
    for (size_t i = 0; i < row.size(); ++i) {
        // The separator depends on position, not on what was written, so a NULL still holds its
        // place: 1, NULL and the empty text give 1,,"".
        if (i)
            out += separator;
        const CCell& cell = row[i];
        if (cell.isNull)
            continue;
        // A cell beyond the known columns is treated as text.
        if (i < columns.size() && columns[i].isBinary) {
            out += "0x";
            AppendHexDigits(out, cell.bytes);
        } else {
            AppendCsvField(out, cell.bytes, separator);
        }
    }
    out += "\r\n";
}

void AppendCsvHeader(std::string& out, const std::vector<CResultColumn>& columns, char separator)
{
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i)
            out += separator;
        AppendCsvField(out, columns[i].name, separator);
    }
    out += "\r\n";
}

void AppendJsonLine(std::string& out, const std::vector<CResultColumn>& columns, const CResultRow& row)
{
    out += '{';
    for (size_t i = 0; i < row.size() && i < columns.size(); ++i) {
        if (i)
            out += ',';
        AppendJsonString(out, columns[i].name);
        out += ':';
        const CCell& cell = row[i];
        if (cell.isNull) {
            out += "null";
        } else if (columns[i].isBinary) {
            out += "\"0x";
            AppendHexDigits(out, cell.bytes);
            out += '"';
        } else if (columns[i].isNumeric && IsPlainNumber(cell.bytes)) {
            // IsPlainNumber accepts just the JSON number form, so the value can stand bare; a
            // zero-filled 007 goes out as "007".
            out += cell.bytes;
        } else {
            AppendJsonString(out, cell.bytes);
        }
    }
    out += "}\n";
}

void AppendClipboardText(std::string& out, const std::string& text)
{
    // Unlike a CSV field, an empty text stays unquoted here.
    if (HasAnyOf(text, "\t\r\n\""))
        AppendQuoted(out, text);
    else
        out += text;
}

void AppendClipboardCell(std::string& out, const CResultColumn& column, const CCell& cell,
                         const std::string& nullText)
{
    if (cell.isNull)
        out += nullText;
    else if (column.isBinary)
        out += HexText(cell.bytes);
    else
        AppendClipboardText(out, cell.bytes);
}

std::string InsertStatement(const std::vector<CResultColumn>& columns, const CResultRow& row,
                            CDBSession& session)
{
    std::string database = columns.empty() ? std::string() : columns.front().database;
    std::string table = columns.empty() ? std::string() : columns.front().table;
    // An empty table marks columns of mixed origin, and the INSERT then names `result`. Once
    // cleared, it stays empty for the rest of the loop.
    for (const CResultColumn& column : columns)
        if (column.table != table || column.database != database)
            table.clear();
    std::string statement = "INSERT INTO ";
    if (table.empty())
        statement += QuoteIdentifier("result");
    else
        statement += (database.empty() ? "" : QuoteIdentifier(database) + '.') + QuoteIdentifier(table);
    statement += " (";
    for (size_t i = 0; i < columns.size(); ++i) {
        const CResultColumn& column = columns[i];
        if (i)
            statement += ", ";
        // With a known table the base name is used, so column a selected as x from db.t gives
        // INSERT INTO `db`.`t` (`a`). For `result` the name x is kept.
        statement += QuoteIdentifier(!table.empty() && !column.baseName.empty() ? column.baseName : column.name);
    }
    statement += ") VALUES (";
    // Text escaping must suit the server's mode, so the mode is taken from the session before any
    // literal is built.
    const SqlModes modes{.noBackslashEscapes = session.ServerHasNoBackslashEscapes()};
    for (size_t i = 0; i < columns.size() && i < row.size(); ++i) {
        if (i)
            statement += ", ";
        AppendSqlLiteral(statement, columns[i], row[i], modes);
    }
    statement += ");";
    return statement;
}
