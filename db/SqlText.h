#pragma once
// Building SQL text.

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

struct SqlModes;

// A backquoted identifier, backquotes inside doubled.
std::string QuoteIdentifier(std::string_view name);

// The name as typed when it reads as an identifier without quotes (ASCII
// letters, digits, _ and $, not digits alone, no reserved word), else quoted.
std::string SqlName(std::string_view name);

// Whether the word is one of MySQL's or MariaDB's reserved words (any case).
bool IsReservedWord(std::string_view word);

// The text as a string literal read back as the same bytes by a server
// under the modes: under NO_BACKSLASH_ESCAPES quotes doubled and nothing
// else; otherwise quotes, double quotes and backslashes escaped, and so are
// the bytes a client may alter on the way (NUL, CR, LF, Ctrl-Z).
void AppendStringLiteral(std::string& out, std::string_view text, const SqlModes& modes);
std::string SqlStringLiteral(std::string_view text, bool noBackslashEscapes);

// Whether a server version text ("10.11.6-MariaDB", "8.0.36") is at least major.minor.patch.
bool VersionAtLeast(std::string_view version, int major, int minor, int patch = 0);

// Whether the text holds the word, the text's ASCII letters compared in upper
// case (the word is given in upper case).
bool ContainsNoCase(std::string_view text, std::string_view word);

// Whether a text equals another ignoring ASCII case.
bool EqualsNoCase(std::string_view a, std::string_view b);

// The words of a statement in upper case, at most count of them; comments,
// quoted texts and punctuation are passed over, except the assignment ":=",
// which is a word of its own.
std::vector<std::string> SqlWords(std::string_view text, size_t count = std::numeric_limits<size_t>::max());

// Whether running the statement again only reads: a SELECT (or WITH, VALUES,
// TABLE, SHOW, DESCRIBE, EXPLAIN without ANALYZE) with no INTO, no
// assignment, no locking clause and none of the functions that lock, sleep
// or move a sequence. Functions of the database itself cannot be told apart.
bool IsRepeatableSelect(std::string_view statement);
