/*
 * Finds the passwords in a SQL statement by walking its tokens, not by matching text patterns, and
 * cuts them out. CMaskTokens reduces the tokenizer's output to words, literals and other signs;
 * MaskPasswords keeps a mode, a parenthesis depth and the last token to decide which of them are
 * passwords. It gathers byte ranges first and builds the masked text afterwards, handing back the
 * removed texts as well. MaskSecrets can then take those same texts out of another string, such as
 * an error that quotes the statement.
 */
#include "journal/PasswordMask.h"

#include "db/SqlTokenizer.h"

#include <cstddef>

namespace {

enum class EToken { Word, Literal, Other, End };

struct CToken
{
    EToken kind = EToken::End;
    size_t start = 0;
    size_t end = 0;
    // Of a literal: where its quote opens (after any prefix such as _utf8 or N).
    size_t quote = 0;
};

// The statement's tokens as masking needs them: blanks, comments and the
// markers of executable comments passed over (their content is SQL), a word
// with a quoted text right after it (_charset'...', N'...', X'...') one
// literal. A quote left open runs to the end, so in doubt more is masked,
// never less.
class CMaskTokens
{
public:
    // One token is read ahead, because whether a word is a literal's prefix shows only in what
    // follows it.
    CMaskTokens(std::string_view text, const SqlModes& modes) : m_text(text), m_tokens(text, modes) { m_next = Read(); }

    CToken Next()
    {
        const CSqlToken token = m_next;
        m_next = Read();
        CToken masked{EToken::Other, token.start, token.end, token.start};
        switch (token.kind) {
        case ESqlToken::End:
            masked.kind = EToken::End;
            break;
        case ESqlToken::String:
            masked.kind = EToken::Literal;
            break;
        case ESqlToken::Word:
            masked.kind = EToken::Word;
            // Blanks are already skipped, so the positions tell a prefix from a separate word.
            // N'abc' has the word at 0 to 1 and the string at 1, and becomes one literal with
            // quote 1; in BY 'abc' the string starts a byte later and stays a token of its own.
            if (m_next.kind == ESqlToken::String && m_next.start == token.end) {
                masked.kind = EToken::Literal;
                masked.quote = m_next.start;
                masked.end = m_next.end;
                m_next = Read();
            }
            break;
        default:
            break;
        }
        return masked;
    }

private:
    CSqlToken Read()
    {
        for (;;) {
            const CSqlToken token = m_tokens.Next();
            switch (token.kind) {
            case ESqlToken::Blank:
            case ESqlToken::Comment:
            case ESqlToken::ExecutableOpen:
            case ESqlToken::ExecutableClose:
                continue;
            case ESqlToken::Symbol:
                // A "*/" that closes nothing is passed over too.
                if (m_text[token.start] == '*' && m_tokens.At(token.end) == '/') {
                    m_tokens.MoveTo(token.end + 1, m_tokens.State());
                    continue;
                }
                return token;
            default:
                return token;
            }
        }
    }

    std::string_view m_text;
    CSqlTokenizer m_tokens;
    CSqlToken m_next;
};

// What the token just read does to the masking.
enum class EMode { None, Identified, SetPassword, AfterEquals };

} // namespace

CMaskedText MaskPasswords(std::string_view statement, const SqlModes& modes)
{
    CMaskedText masked;
    // Byte ranges to replace with '***', in order.
    std::vector<std::pair<size_t, size_t>> ranges;
    // Records one password: its bare text in secrets, its place in ranges. For a literal the range
    // starts at the quote, so a prefix such as N stays in the text.
    auto mask = [&](const CToken& token) {
        const size_t open = token.quote;
        if (token.kind == EToken::Literal) {
            // The last byte counts as a closing quote only if it matches the opening one and is
            // not that same byte. For 'abc' at 0 to 5, close is 4 and the secret is abc; without
            // the closing quote, end and close are both 4 and the secret is the same.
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

    CMaskTokens lexer(statement, modes);
    EMode mode = EMode::None;
    int depth = 0;
    // Depth of the parenthesis of a PASSWORD( call being masked; -1 when none.
    int callDepth = -1;
    bool byBefore = false;
    CToken previous;
    for (CToken token = lexer.Next(); token.kind != EToken::End; previous = token, token = lexer.Next()) {
        const std::string_view text = statement.substr(token.start, token.end - token.start);
        // byBefore lasts for a single token: it is taken over here and cleared, so only the token
        // right after BY, USING or AS can count as an unquoted password.
        const bool afterBy = byBefore;
        byBefore = false;
        if (token.kind == EToken::Other) {
            if (text == "(") {
                if (previous.kind == EToken::Word &&
                    (WordIs(statement.substr(previous.start, previous.end - previous.start), "PASSWORD") ||
                     WordIs(statement.substr(previous.start, previous.end - previous.start), "OLD_PASSWORD")) &&
                    callDepth < 0)
                    callDepth = depth;
                ++depth;
            } else if (text == ")") {
                if (depth > 0)
                    --depth;
                // The call ends when depth is back to its value before the call's parenthesis. In
                // PASSWORD(CONCAT('a', 'b')) callDepth is 0, the inner parenthesis brings depth to
                // 1 and the outer one to 0, so both literals are masked.
                if (callDepth == depth)
                    callDepth = -1;
            } else if (text == "," && depth == 0 && mode == EMode::Identified) {
                // A comma outside parentheses starts the next account: in IDENTIFIED BY 'x', 'bob'
                // the name must stay readable.
                mode = EMode::None;
            } else if (text == "=" && depth == 0 && mode == EMode::SetPassword) {
                // Literals before the '=' are account names, as in SET PASSWORD FOR 'bob' = 'x',
                // and are left alone.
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
        if (WordIs(text, "IDENTIFIED")) {
            mode = EMode::Identified;
        } else if (WordIs(text, "PASSWORD") && previous.kind == EToken::Word &&
                   WordIs(statement.substr(previous.start, previous.end - previous.start), "SET") &&
                   mode == EMode::None) {
            mode = EMode::SetPassword;
        } else if (mode == EMode::Identified) {
            // PASSWORD, OLD_PASSWORD and RANDOM after BY are syntax, not a password, so they stay;
            // a literal after them is still masked by the mode.
            if (WordIs(text, "BY") || WordIs(text, "USING") || WordIs(text, "AS"))
                byBefore = true;
            else if (afterBy && !WordIs(text, "PASSWORD") && !WordIs(text, "RANDOM") && !WordIs(text, "OLD_PASSWORD"))
                mask(token); // a password typed without quotes
        }
    }

    // The ranges are ascending and apart, since each token is masked at most once, so one pass
    // copies the gaps between them. The replacement brings its own quotes: BY secret becomes BY
    // '***'.
    masked.text.reserve(statement.size());
    size_t from = 0;
    for (const auto& [start, end] : ranges) {
        masked.text.append(statement.substr(from, start - from));
        masked.text += "'***'";
        from = end;
    }
    masked.text.append(statement.substr(from));
    return masked;
}

std::string MaskSecrets(std::string_view text, const std::vector<std::string>& secrets)
{
    std::string result(text);
    for (const std::string& secret : secrets) {
        // An empty text would be found at every position and fill the result with stars.
        if (secret.empty())
            continue;
        // The search goes on behind the three stars just written; otherwise a secret of "*" would
        // be found in its own replacement without end.
        for (size_t at = result.find(secret); at != std::string::npos; at = result.find(secret, at + 3))
            result.replace(at, secret.size(), "***");
    }
    return result;
}
