#pragma once
// Cuts a script into the statements sent to the server one at a time:
// quotes, comments, the DELIMITER command and compound statement bodies are
// respected; chunks of nothing but blanks and comments are skipped.

#include <string>
#include <string_view>
#include <vector>

// The server modes that change how a statement is read.
struct SqlModes
{
    bool noBackslashEscapes = false; // NO_BACKSLASH_ESCAPES: a backslash is an ordinary byte
    bool ansiQuotes = false;         // ANSI_QUOTES: "..." is an identifier
};

class CStatementSplitter
{
public:
    enum class EStep { Statement, Error, End };

    explicit CStatementSplitter(std::string_view text) : m_text(text) {}

    // The next statement to send (a view into the text), or an error text
    // (a bad DELIMITER line), or the end of the text. Modes may change between
    // calls, since a statement of the script can change them.
    EStep Next(const SqlModes& modes, std::string_view& statement, std::string& error);

    const std::string& GetDelimiter() const { return m_delimiter; }

private:
    // Reads the argument of a DELIMITER line from pos and moves past the line.
    bool ReadDelimiterCommand(size_t pos, std::string& error);

    std::string_view m_text;
    size_t m_pos = 0;
    std::string m_delimiter = ";";
};

// Every statement of a script under fixed modes, up to the first error
// (stored in *error when given).
std::vector<std::string> SplitStatements(std::string_view text, const SqlModes& modes = {},
                                         std::string* error = nullptr);
