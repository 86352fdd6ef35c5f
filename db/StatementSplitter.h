#pragma once
// Cuts a script into the statements sent to the server one at a time:
// quotes, comments, the DELIMITER command and compound statement bodies are
// respected; chunks of nothing but blanks and comments are skipped.

#include "db/SqlTokenizer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    // Where the next call starts: after the last statement's delimiter.
    size_t Position() const { return m_pos; }

    // The last compound statement whose scan ran into the end of the text
    // inside a block, as that scan saw every ';' it passed. A later statement
    // whose own scan comes to one of those ';' in a state from which it
    // provably cannot end is split the plain way at once, instead of scanning
    // to the end again (see CannotEnd).
    struct SBlock
    {
        char kind;      // 'C' for CASE, 'B' for every other block
        uint32_t below; // the block under it, or UINT32_MAX
    };
    struct SPassedSemicolon
    {
        size_t pos;
        uint32_t top; // the innermost open block
        uint32_t depth;
        uint32_t fewestBlocksAfter; // the fewest open at any time after it
        size_t parens;
        size_t fewestParensAfter;
        bool inExecutable;
    };
    struct SOpenScan
    {
        SqlModes modes;
        std::vector<SBlock> blocks;
        std::vector<SPassedSemicolon> semicolons;
    };

private:
    // Reads the argument of a DELIMITER line from pos and moves past the line.
    bool ReadDelimiterCommand(size_t pos, std::string& error);

    std::string_view m_text;
    size_t m_pos = 0;
    std::string m_delimiter = ";";
    SOpenScan m_openScan;
};

// Every statement of a script under fixed modes, up to the first error
// (stored in *error when given).
std::vector<std::string> SplitStatements(std::string_view text, const SqlModes& modes = {},
                                         std::string* error = nullptr);

// One statement of a script and where it lies: the text Next gives for it
// (leading comments included) starts at start; end is just past its
// delimiter; delimiter is the one in force for it.
struct CStatementSpan
{
    size_t start = 0;
    size_t end = 0;
    std::string_view text;
    std::string delimiter;
};

// The statement under the byte offset: the one whose text or delimiter holds
// it or ends right before it, else the first one after it. None after the
// last statement, or when a bad DELIMITER line comes first (its error text
// is then stored in *error when given).
std::optional<CStatementSpan> StatementAt(std::string_view text, size_t offset, const SqlModes& modes = {},
                                          std::string* error = nullptr);

// Whether the statement holds no ';' outside quotes and comments but at its
// end: one the server too reads as one statement, whatever follows it.
bool HasNoInnerSemicolon(std::string_view statement, const SqlModes& modes);

// A script that the splitter reads back as exactly this one statement.
std::string StatementScript(const CStatementSpan& statement);
