#pragma once
// Building and reading SQL text.

#include "db/SqlTokenizer.h"

#include <cstddef>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

// A backquoted identifier, backquotes inside doubled.
std::string QuoteIdentifier(std::string_view name);
// A quoted name's text: its quotes taken off, the doubled ones inside made single.
std::string UnquoteName(std::string_view quoted);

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

// The words of a statement as the tokenizer reads them under the modes, in
// upper case, at most count of them; comments, quoted texts and names and
// punctuation are passed over, except the assignment ":=", which is a word of
// its own. The content of executable comments is read as words.
std::vector<std::string> SqlWords(std::string_view text, const SqlModes& modes = {},
                                  size_t count = std::numeric_limits<size_t>::max());

// A name an expression uses, unquoted, and where it stands.
struct SSqlNameAt
{
    size_t start;
    size_t end;
    std::string name;
};

// The names an expression uses: quoted names (with backquotes, or with double
// quotes under ANSI_QUOTES) and bare words that are not numbers or variables
// (function names among them); quoted texts and comments passed over.
std::vector<SSqlNameAt> ExpressionNames(std::string_view expression, const SqlModes& modes = {});

// Whether a word, quoted name or quoted text of the statement (not its
// comments) holds one of the words (given in upper case), in any letter case.
bool MentionsAny(std::string_view statement, const SqlModes& modes, std::initializer_list<std::string_view> words);

// Whether the text's last token is a "--" or "#" comment: a delimiter written
// right after it would be part of the comment.
bool EndsInLineComment(std::string_view text, const SqlModes& modes = {});

// Whether running the statement again only reads: a SELECT (or WITH, VALUES,
// TABLE, SHOW, DESCRIBE, EXPLAIN without ANALYZE) with no INTO, no
// assignment, no locking clause and none of the functions that lock, sleep
// or move a sequence. Functions of the database itself cannot be told apart.
bool IsRepeatableSelect(std::string_view statement, const SqlModes& modes = {});
