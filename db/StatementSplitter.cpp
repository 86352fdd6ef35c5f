#include "db/StatementSplitter.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

class CScanner
{
public:
    CScanner(std::string_view text, const SqlModes& modes) : m_text(text), m_modes(modes) {}

    size_t SkipBlanks(size_t pos) const
    {
        while (pos < m_text.size() && IsBlank(m_text[pos]))
            ++pos;
        return pos;
    }

    // Length of an ordinary comment starting at pos, 0 when none starts there.
    size_t CommentLength(size_t pos) const
    {
        const char c = m_text[pos];
        if (c == '#' || (c == '-' && IsDashComment(pos)))
            return LineEnd(pos) - pos;
        if (c == '/' && pos + 1 < m_text.size() && m_text[pos + 1] == '*' && !IsExecutable(pos)) {
            const size_t close = m_text.find("*/", pos + 2);
            return (close == std::string_view::npos ? m_text.size() : close + 2) - pos;
        }
        return 0;
    }

    bool IsDashComment(size_t pos) const
    {
        return pos + 1 < m_text.size() && m_text[pos + 1] == '-' &&
               (pos + 2 == m_text.size() || static_cast<unsigned char>(m_text[pos + 2]) <= 0x20);
    }

    bool IsExecutable(size_t pos) const
    {
        return pos + 2 < m_text.size() &&
               (m_text[pos + 2] == '!' ||
                (m_text[pos + 2] == 'M' && pos + 3 < m_text.size() && m_text[pos + 3] == '!'));
    }

    size_t LineEnd(size_t pos) const
    {
        const size_t lf = m_text.find('\n', pos);
        return lf == std::string_view::npos ? m_text.size() : lf;
    }

    // The position just after the quoted text opened at pos (the end of the
    // text when it is not closed).
    size_t SkipQuoted(size_t pos) const
    {
        const char quote = m_text[pos];
        const bool escapes =
            quote != '`' && !m_modes.noBackslashEscapes && !(quote == '"' && m_modes.ansiQuotes);
        for (size_t i = pos + 1; i < m_text.size(); ++i) {
            const char c = m_text[i];
            if (c == '\\' && escapes) {
                ++i;
            } else if (c == quote) {
                if (i + 1 < m_text.size() && m_text[i + 1] == quote)
                    ++i;
                else
                    return i + 1;
            }
        }
        return m_text.size();
    }

    // The end of the statement from pos: the position of the delimiter (or
    // the end of the text), outside quotes and comments.
    size_t FindDelimiter(size_t pos, std::string_view delimiter) const
    {
        while (pos < m_text.size()) {
            const char c = m_text[pos];
            if (c == delimiter[0] && m_text.compare(pos, delimiter.size(), delimiter) == 0)
                return pos;
            if (c == '\'' || c == '"' || c == '`') {
                pos = SkipQuoted(pos);
            } else if (const size_t comment = CommentLength(pos)) {
                pos += comment;
            } else {
                ++pos;
            }
        }
        return pos;
    }

private:
    std::string_view m_text;
    const SqlModes& m_modes;
};

} // namespace

CStatementSplitter::EStep CStatementSplitter::Next(const SqlModes& modes,
                                                   std::string_view& statement,
                                                   std::string& error)
{
    const CScanner scanner(m_text, modes);
    for (;;) {
        m_pos = scanner.SkipBlanks(m_pos);
        if (m_pos >= m_text.size())
            return EStep::End;
        const size_t start = m_pos;
        // Comments before any code: a chunk of nothing else is not sent.
        size_t code = start;
        while (code < m_text.size()) {
            const size_t comment = scanner.CommentLength(code);
            if (!comment)
                break;
            code = scanner.SkipBlanks(code + comment);
        }
        if (code >= m_text.size()) {
            m_pos = code;
            return EStep::End;
        }
        const size_t end = scanner.FindDelimiter(code, m_delimiter);
        if (end == code) {
            m_pos = end + m_delimiter.size();
            continue;
        }
        const bool delimited = end < m_text.size();
        const size_t sent = delimited && m_delimiter == ";" ? end + 1 : end;
        statement = m_text.substr(start, sent - start);
        m_pos = delimited ? end + m_delimiter.size() : end;
        (void)error;
        return EStep::Statement;
    }
}

std::vector<std::string> SplitStatements(std::string_view text, const SqlModes& modes,
                                         std::string* error)
{
    std::vector<std::string> statements;
    CStatementSplitter splitter(text);
    std::string_view statement;
    std::string message;
    for (;;) {
        const auto step = splitter.Next(modes, statement, message);
        if (step == CStatementSplitter::EStep::Statement) {
            statements.emplace_back(statement);
            continue;
        }
        if (step == CStatementSplitter::EStep::Error && error)
            *error = message;
        return statements;
    }
}
