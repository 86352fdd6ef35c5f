#pragma once
// Texts made of result cells: the hex form of binary values, CSV and JSON
// lines records, tab-separated text for the clipboard and INSERT statements.

#include "db/QueryResult.h"

#include <string>
#include <string_view>
#include <vector>

class CDBSession;
struct SqlModes;

// "0x" followed by the bytes as upper-case hex digits.
std::string HexText(std::string_view bytes);

// One CSV record (RFC 4180) ending in CR LF: NULL as an empty field, the
// empty text as "", binary values in their hex form; a field holding the
// separator, a quote, CR or LF is quoted with its quotes doubled.
void AppendCsvRecord(std::string& out, const std::vector<CResultColumn>& columns, const CResultRow& row,
                     char separator);
// The column names as a CSV record.
void AppendCsvHeader(std::string& out, const std::vector<CResultColumn>& columns, char separator);

// One JSON object ending in LF, keyed by the column names: NULL as null,
// numbers bare, binary values as strings of their hex form, texts as strings
// (bytes that are not UTF-8 become U+FFFD).
void AppendJsonLine(std::string& out, const std::vector<CResultColumn>& columns, const CResultRow& row);

// A cell as a spreadsheet pastes it: a text holding a tab, a line break or a
// quote is quoted CSV-style; NULL gives nullText; binary values their hex form.
void AppendClipboardCell(std::string& out, const CResultColumn& column, const CCell& cell,
                         const std::string& nullText);
void AppendClipboardText(std::string& out, const std::string& text);

// The cell as an SQL literal read back as the same value by a server under
// the modes: NULL; binary values as X'..'; numbers bare; every other value
// as a string, escaped for the modes.
void AppendSqlLiteral(std::string& out, const CResultColumn& column, const CCell& cell, const SqlModes& modes);

// One INSERT statement for the row, ending in ";": the table the columns come
// from, with its database, when they all share one (else `result`), names
// backquoted, values as SQL literals (texts escaped with the session, binary
// values as X'..').
std::string InsertStatement(const std::vector<CResultColumn>& columns, const CResultRow& row,
                            CDBSession& session);
