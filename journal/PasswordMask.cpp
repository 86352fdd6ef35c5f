/*
 * Replaces passwords in an SQL statement with '***' and returns the cut-out values beside the
 * masked text. CLexer splits the statement into tokens, and MaskPasswords follows them with a mode
 * and a parenthesis depth to decide which ones to hide. It first gathers byte ranges and then
 * rebuilds the text around them. MaskSecrets takes such a list of values and removes them from
 * another text.
 */
#include "journal/PasswordMask.h"

#include <cstddef>

namespace {

// Bytes from 0x80 up count, so a UTF-8 name stays one word. '@' counts too: 'bob'@'%' is read as
// the literal 'bob' and a second literal with the prefix @.
bool IsWordByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           c == '@' || static_cast<unsigned char>(c) >= 0x80;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// word equals keyword (upper case) in any letter case.
bool Is(std::string_view word, std::string_view keyword)
{
    if (word.size() != keyword.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i) {
        const char c = word[i] >= 'a' && word[i] <= 'z' ? static_cast<char>(word[i] - 32) : word[i];
        if (c != keyword[i])
            return false;
    }
    return true;
}

// A name in backticks is Other, so a column called `password` is not mistaken for the keyword.
// Other is otherwise a single character.
enum class EToken { Word, Literal, Other, End };

// start and end are byte offsets into the statement, with end one past the last byte. start
// includes a literal's prefix.
struct CToken
{
    EToken kind = EToken::End;
    size_t start = 0;
    size_t end = 0;
    // Of a literal: where its quote opens (after any prefix such as _utf8 or N).
    size_t quote = 0;
};

// Reads the statement as the server does by default (backslash escapes,
// "..." as a string); a quote left open runs to the end, so in doubt more is
// masked, never less.
class CLexer
{
public:
    explicit CLexer(std::string_view text) : m_text(text) {}

    // Moves forward by at least one byte per token, so a loop over it ends; at the end of the text
    // it keeps returning End.
    CToken Next()
    {
        SkipBlanksAndComments();
        CToken token{EToken::End, m_pos, m_pos, m_pos};
        if (m_pos >= m_text.size())
            return token;
        const char c = m_text[m_pos];
        if (c == '\'' || c == '"') {
            token.kind = EToken::Literal;
            m_pos = SkipQuoted(m_pos);
        } else if (c == '`') {
            token.kind = EToken::Other;
            m_pos = SkipQuoted(m_pos);
        } else if (IsWordByte(c)) {
            while (m_pos < m_text.size() && IsWordByte(m_text[m_pos]))
                ++m_pos;
            token.kind = EToken::Word;
            // A prefixed literal: _charset'...', N'...', X'...'.
            if (m_pos < m_text.size() && (m_text[m_pos] == '\'' || m_text[m_pos] == '"')) {
                // The quote must follow the word directly. This also catches BY'x' written without
                // a space: quote marks where the literal opens, so BY remains in the masked text.
                token.kind = EToken::Literal;
                token.quote = m_pos;
                m_pos = SkipQuoted(m_pos);
            }
        } else {
            token.kind = EToken::Other;
            ++m_pos;
        }
        token.end = m_pos;
        return token;
    }

private:
    // Gives NUL past the end, which lets the callers look ahead without checking bounds.
    char At(size_t pos) const { return pos < m_text.size() ? m_text[pos] : '\0'; }

    // Returns the offset after the closing quote. A doubled quote is part of the text: for 'it''s'
    // the pair at 3 and 4 is stepped over and the result is 7. Backslash escapes the next byte
    // except inside backticks.
    size_t SkipQuoted(size_t pos) const
    {
        const char quote = m_text[pos];
        for (size_t i = pos + 1; i < m_text.size(); ++i) {
            if (m_text[i] == '\\' && quote != '`')
                ++i;
            else if (m_text[i] == quote) {
                if (At(i + 1) != quote)
                    return i + 1;
                ++i;
            }
        }
        return m_text.size();
    }

    void SkipBlanksAndComments()
    {
        // Two dashes open a comment only before a blank, a control character or the end, so 5--3
        // stays an expression. The cast to unsigned matters there: a signed byte from 0x80 up
        // would be negative and pass the test.
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (IsBlank(c)) {
                ++m_pos;
            } else if (c == '#' || (c == '-' && At(m_pos + 1) == '-' &&
                                    (m_pos + 2 >= m_text.size() ||
                                     static_cast<unsigned char>(m_text[m_pos + 2]) <= 0x20))) {
                const size_t lf = m_text.find('\n', m_pos);
                m_pos = lf == std::string_view::npos ? m_text.size() : lf + 1;
            } else if (c == '/' && At(m_pos + 1) == '*') {
                // An executable comment's content is read as SQL.
                size_t opener = m_pos + 2;
                if (At(opener) == 'M' && At(opener + 1) == '!')
                    ++opener;
                if (At(opener) == '!') {
                    ++opener;
                    while (At(opener) >= '0' && At(opener) <= '9')
                        ++opener;
                    m_pos = opener;
                } else {
                    const size_t close = m_text.find("*/", m_pos + 2);
                    m_pos = close == std::string_view::npos ? m_text.size() : close + 2;
                }
            } else if (c == '*' && At(m_pos + 1) == '/') {
                // The end of an executable comment whose opener was stepped over; ordinary
                // comments are consumed together with their own end.
                m_pos += 2;
            } else {
                return;
            }
        }
    }

    std::string_view m_text;
    size_t m_pos = 0;
};

// What the token just read does to the masking.
enum class EMode { None, Identified, SetPassword, AfterEquals };

} // namespace

// The secrets are the raw bytes as typed, with escapes left undecoded, in the order they appear.
CMaskedText MaskPasswords(std::string_view statement)
{
    CMaskedText masked;
    // Byte ranges to replace with '***', in order.
    std::vector<std::pair<size_t, size_t>> ranges;
    auto mask = [&](const CToken& token) {
        const size_t open = token.quote;
        if (token.kind == EToken::Literal) {
            // Leaves out the closing quote when there is one. With open 10 and end 15 the secret
            // is the 3 bytes from 11. The length test keeps a lone opening quote from being taken
            // for its own end.
            const size_t close = token.end > open + 1 && statement[token.end - 1] == statement[open]
                                     ? token.end - 1
                                     : token.end;
            masked.secrets.emplace_back(statement.substr(open + 1, close - open - 1));
            ranges.emplace_back(open, token.end);
        } else {
            masked.secrets.emplace_back(statement.substr(token.start, token.end - token.start));
            ranges.emplace_back(token.start, token.end);
        }
    };

    CLexer lexer(statement);
    // IDENTIFIED masks the literals that follow until a top-level comma, so in CREATE USER 'a'
    // IDENTIFIED BY 'x', 'b' IDENTIFIED BY 'y' the names stay readable. SET PASSWORD waits for the
    // equals sign, which spares the account in SET PASSWORD FOR 'bob'@'%' = 'x'.
    EMode mode = EMode::None;
    int depth = 0;
    // Depth of the parenthesis of a PASSWORD( call being masked; -1 when none.
    int callDepth = -1;
    bool byBefore = false;
    CToken previous;
    for (CToken token = lexer.Next(); token.kind != EToken::End; previous = token, token = lexer.Next()) {
        const std::string_view text = statement.substr(token.start, token.end - token.start);
        // Holds just for the token right after BY, USING or AS; any token in between clears it.
        const bool afterBy = byBefore;
        byBefore = false;
        if (token.kind == EToken::Other) {
            if (text == "(") {
                // Stores the depth outside the call. In PASSWORD(CONCAT('a', 'b')) callDepth is 0,
                // the inner parenthesis closes to depth 1 and the outer to 0, which ends the call,
                // so both literals are masked.
                if (previous.kind == EToken::Word &&
                    (Is(statement.substr(previous.start, previous.end - previous.start), "PASSWORD") ||
                     Is(statement.substr(previous.start, previous.end - previous.start), "OLD_PASSWORD")) &&
                    callDepth < 0)
                    callDepth = depth;
                ++depth;
            } else if (text == ")") {
                // A stray closing parenthesis must not push the depth below 0, or later top-level
                // commas and equals signs would go unnoticed.
                if (depth > 0)
                    --depth;
                if (callDepth == depth)
                    callDepth = -1;
            } else if (text == "," && depth == 0 && mode == EMode::Identified) {
                mode = EMode::None;
            } else if (text == "=" && depth == 0 && mode == EMode::SetPassword) {
                mode = EMode::AfterEquals;
            }
            continue;
        }
        if (token.kind == EToken::Literal) {
            if (mode == EMode::Identified || mode == EMode::AfterEquals || callDepth >= 0)
                mask(token);
            continue;
        }
        // A word.
        if (Is(text, "IDENTIFIED")) {
            mode = EMode::Identified;
        } else if (Is(text, "PASSWORD") && previous.kind == EToken::Word &&
                   Is(statement.substr(previous.start, previous.end - previous.start), "SET") &&
                   mode == EMode::None) {
            mode = EMode::SetPassword;
        } else if (mode == EMode::Identified) {
            // PASSWORD, OLD_PASSWORD and RANDOM after BY are syntax and stay visible; a quoted
            // hash behind them is still masked by the mode.
            if (Is(text, "BY") || Is(text, "USING") || Is(text, "AS"))
                byBefore = true;
            else if (afterBy && !Is(text, "PASSWORD") && !Is(text, "RANDOM") && !Is(text, "OLD_PASSWORD"))
                mask(token); // a password typed without quotes
        }
    }

    masked.text.reserve(statement.size());
    size_t from = 0;
    // Copies the gaps between the ranges, which works because tokens arrive in order and do not
    // overlap. The fixed replacement does not reveal the password's length.
    for (const auto& [start, end] : ranges) {
        masked.text.append(statement.substr(from, start - from));
        masked.text += "'***'";
        from = end;
    }
    masked.text.append(statement.substr(from));
    return masked;
}

// Matches are exact, including letter case, and are found inside longer words as well.
std::string MaskSecrets(std::string_view text, const std::vector<std::string>& secrets)
{
    std::string result(text);
    for (const std::string& secret : secrets) {
        // An empty secret would be found at every position and the loop would insert asterisks
        // without end.
        if (secret.empty())
            continue;
        // Resumes after the 3 asterisks just written; otherwise a secret of "*" would match its
        // own replacement forever.
        for (size_t at = result.find(secret); at != std::string::npos; at = result.find(secret, at + 3))
            result.replace(at, secret.size(), "***");
    }
    return result;
}
