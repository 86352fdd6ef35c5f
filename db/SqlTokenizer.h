#pragma once
// The one reading of SQL text, as the server reads it under its modes:
// quoted texts and names, comments ("--" then a blank or a control
// character, "#", "/* */"), executable comments ("/*!", "/*!NNNNN",
// "/*M!"), whose content is read as SQL, words, the delimiter and single
// symbols. A reading may start inside a comment, a quote or an executable
// comment left open above (a line of a longer text), and tells what is open
// where it stands. The characters are bytes of UTF-8 or UTF-16 code units:
// every unit outside ASCII belongs to a word.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

// The server modes that change how a statement is read.
struct SqlModes
{
    bool noBackslashEscapes = false; // NO_BACKSLASH_ESCAPES: a backslash is an ordinary byte
    bool ansiQuotes = false;         // ANSI_QUOTES: "..." is an identifier

    bool operator==(const SqlModes&) const = default;
};

enum class ESqlToken : uint8_t
{
    End,
    Blank,           // spaces, tabs, line breaks, form feeds
    Word,            // names, keywords, numbers, @variables
    String,          // '...', and "..." without ANSI_QUOTES
    Name,            // `...`, and "..." with ANSI_QUOTES
    Comment,         // "--" or "#" to the line's end, "/* ... */"
    ExecutableOpen,  // "/*!" or "/*M!" with the version digits after it
    ExecutableClose, // the "*/" that ends an executable comment
    Delimiter,       // the delimiter in force
    Symbol,          // any other single character
};

struct CSqlToken
{
    ESqlToken kind = ESqlToken::End;
    size_t start = 0;
    size_t end = 0;

    size_t Size() const { return end - start; }
};

// What is open at a place in a text.
struct SSqlState
{
    // 0, '*' inside a block comment, or the quote of a quoted text or name.
    char open = 0;
    bool executable = false;

    bool operator==(const SSqlState&) const = default;
};

// Whether a word is the keyword (given in upper case), in any letter case.
inline bool WordIs(std::string_view word, std::string_view keyword)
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

template <typename Char>
class CSqlTokenizerT
{
public:
    using View = std::basic_string_view<Char>;

    explicit CSqlTokenizerT(View text, const SqlModes& modes = {}, SSqlState state = {})
        : m_text(text), m_modes(modes), m_state(state)
    {
    }

    // The delimiter in force (";" unless set); it is found before anything else.
    void SetDelimiter(View delimiter)
    {
        m_delimiter = delimiter;
        m_delimiterInRuns = !delimiter.empty() && (IsBlank(delimiter[0]) || IsWordChar(delimiter[0]));
    }
    View Delimiter() const { return m_delimiter; }
    const SqlModes& Modes() const { return m_modes; }
    View Text() const { return m_text; }

    // The next token; End once the text is read.
    CSqlToken Next();
    // Where the next token starts, and what is open there.
    size_t Position() const { return m_pos; }
    SSqlState State() const { return m_state; }
    // Goes on reading from pos, in state.
    void MoveTo(size_t pos, SSqlState state = {})
    {
        m_pos = pos;
        m_state = state;
    }

    // The pieces of the reading at a place, for readers that look ahead.
    static bool IsBlank(Char c) { return Unit(c) < 0x80 && kBlank[Unit(c)]; }
    static bool IsWordChar(Char c) { return Unit(c) >= 0x80 || kWord[Unit(c)]; }
    Char At(size_t pos) const { return pos < m_text.size() ? m_text[pos] : Char(0); }
    size_t SkipBlanks(size_t pos) const
    {
        while (pos < m_text.size() && IsBlank(m_text[pos]))
            ++pos;
        return pos;
    }
    size_t WordEnd(size_t pos) const
    {
        while (pos < m_text.size() && IsWordChar(m_text[pos]))
            ++pos;
        return pos;
    }
    View WordAt(size_t pos) const { return m_text.substr(pos, WordEnd(pos) - pos); }
    size_t LineEnd(size_t pos) const
    {
        const size_t lf = m_text.find(Char('\n'), pos);
        return lf == View::npos ? m_text.size() : lf;
    }
    // "--" followed by a blank, a control character or the end of the text.
    bool IsDashComment(size_t pos) const
    {
        return At(pos) == '-' && At(pos + 1) == '-' && (pos + 2 == m_text.size() || Unit(m_text[pos + 2]) <= 0x20);
    }
    // Length of "/*!" or "/*M!" with the version digits after it; 0 when none starts at pos.
    size_t ExecutableOpenerLength(size_t pos) const
    {
        if (At(pos) != '/' || At(pos + 1) != '*')
            return 0;
        size_t end = pos + 2;
        if (At(end) == 'M')
            ++end;
        if (At(end) != '!')
            return 0;
        ++end;
        while (At(end) >= '0' && At(end) <= '9')
            ++end;
        return end - pos;
    }
    // Length of an ordinary (not executable) comment starting at pos; 0 when none starts there.
    size_t CommentLength(size_t pos) const
    {
        const Char c = m_text[pos];
        if (c == '#' || (c == '-' && IsDashComment(pos)))
            return LineEnd(pos) - pos;
        if (c == '/' && At(pos + 1) == '*' && !ExecutableOpenerLength(pos))
            return BlockCommentEnd(pos + 2) - pos;
        return 0;
    }
    // Just past the "*/" at or after from; the end of the text when there is none.
    size_t BlockCommentEnd(size_t from, bool* closed = nullptr) const
    {
        constexpr Char kClose[] = {'*', '/'};
        const size_t close = m_text.find(View(kClose, 2), from);
        if (closed)
            *closed = close != View::npos;
        return close == View::npos ? m_text.size() : close + 2;
    }
    // Just past the quoted text or name whose quote opens at pos; the end of
    // the text when it is not closed.
    size_t SkipQuoted(size_t pos) const { return QuoteEnd(pos + 1, m_text[pos]); }
    // Just past the closing quote of a quoted text whose content starts at from.
    size_t QuoteEnd(size_t from, Char quote, bool* closed = nullptr) const
    {
        const bool escapes = quote != '`' && !m_modes.noBackslashEscapes && !(quote == '"' && m_modes.ansiQuotes);
        const size_t size = m_text.size();
        for (size_t i = from; i < size; ++i) {
            const Char c = m_text[i];
            if (c == '\\' && escapes) {
                ++i;
            } else if (c == quote) {
                if (i + 1 < size && m_text[i + 1] == quote) {
                    ++i;
                } else {
                    if (closed)
                        *closed = true;
                    return i + 1;
                }
            }
        }
        if (closed)
            *closed = false;
        return size;
    }
    // Whether a quote opens a quoted name rather than a quoted text.
    bool IsNameQuote(Char quote) const { return quote == '`' || (quote == '"' && m_modes.ansiQuotes); }
    bool DelimiterAt(size_t pos) const
    {
        return !m_delimiter.empty() && m_text.size() - pos >= m_delimiter.size() &&
               m_text.substr(pos, m_delimiter.size()) == m_delimiter;
    }
    // The position of the delimiter outside quotes and comments, or the end of the text.
    size_t FindDelimiter(size_t pos) const
    {
        const Char first = m_delimiter[0];
        const size_t size = m_text.size();
        while (pos < size) {
            const Char c = m_text[pos];
            if (c == first && DelimiterAt(pos))
                return pos;
            if (Unit(c) >= 0x80 || !kSpecial[Unit(c)]) {
                ++pos;
            } else if (c == '\'' || c == '"' || c == '`') {
                pos = SkipQuoted(pos);
            } else if (const size_t comment = CommentLength(pos)) {
                pos += comment;
            } else {
                ++pos;
            }
        }
        return pos;
    }
    // The start of the next token that is none of blanks, comments and the
    // markers of executable comments.
    size_t NextCode(size_t pos) const
    {
        for (;;) {
            pos = SkipBlanks(pos);
            if (pos >= m_text.size())
                return pos;
            if (const size_t comment = CommentLength(pos))
                pos += comment;
            else if (const size_t opener = ExecutableOpenerLength(pos))
                pos += opener;
            else if (m_text[pos] == '*' && At(pos + 1) == '/')
                pos += 2;
            else
                return pos;
        }
    }

private:
    static unsigned Unit(Char c) { return static_cast<std::make_unsigned_t<Char>>(c); }

    static constexpr std::array<bool, 128> kBlank = [] {
        std::array<bool, 128> blank{};
        for (unsigned char c : {' ', '\t', '\r', '\n', '\f', '\v'})
            blank[c] = true;
        return blank;
    }();
    // Letters, digits, '_', '$' and '@'.
    static constexpr std::array<bool, 128> kWord = [] {
        std::array<bool, 128> word{};
        for (int c = 0; c < 128; ++c)
            word[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                      c == '$' || c == '@';
        return word;
    }();
    // Characters that may start a quote or a comment.
    static constexpr std::array<bool, 128> kSpecial = [] {
        std::array<bool, 128> special{};
        for (unsigned char c : {'\'', '"', '`', '#', '-', '/'})
            special[c] = true;
        return special;
    }();
    static constexpr Char kSemicolon[] = {';'};

    CSqlToken Emit(ESqlToken kind, size_t end)
    {
        const CSqlToken token{kind, m_pos, end};
        m_pos = end;
        return token;
    }
    // A run of blanks or word characters, cut where the delimiter starts.
    size_t RunEnd(size_t pos, bool (*member)(Char)) const
    {
        while (pos < m_text.size() && member(m_text[pos]) && !(m_delimiterInRuns && DelimiterAt(pos)))
            ++pos;
        return pos;
    }

    View m_text;
    SqlModes m_modes;
    SSqlState m_state;
    size_t m_pos = 0;
    View m_delimiter{kSemicolon, 1};
    bool m_delimiterInRuns = false;
};

template <typename Char>
CSqlToken CSqlTokenizerT<Char>::Next()
{
    const size_t pos = m_pos;
    if (pos >= m_text.size())
        return {ESqlToken::End, pos, pos};
    if (m_state.open == '*') {
        bool closed = false;
        const size_t end = BlockCommentEnd(pos, &closed);
        if (closed)
            m_state.open = 0;
        return Emit(ESqlToken::Comment, end);
    }
    if (m_state.open) {
        const Char quote = static_cast<Char>(static_cast<unsigned char>(m_state.open));
        bool closed = false;
        const size_t end = QuoteEnd(pos, quote, &closed);
        if (closed)
            m_state.open = 0;
        return Emit(IsNameQuote(quote) ? ESqlToken::Name : ESqlToken::String, end);
    }
    const Char c = m_text[pos];
    if (c == m_delimiter[0] && DelimiterAt(pos))
        return Emit(ESqlToken::Delimiter, pos + m_delimiter.size());
    if (IsWordChar(c))
        return Emit(ESqlToken::Word, RunEnd(pos + 1, &IsWordChar));
    if (IsBlank(c))
        return Emit(ESqlToken::Blank, RunEnd(pos + 1, &IsBlank));
    switch (c) {
    case '\'':
    case '"':
    case '`': {
        bool closed = false;
        const size_t end = QuoteEnd(pos + 1, c, &closed);
        if (!closed)
            m_state.open = static_cast<char>(c);
        return Emit(IsNameQuote(c) ? ESqlToken::Name : ESqlToken::String, end);
    }
    case '#':
        return Emit(ESqlToken::Comment, LineEnd(pos));
    case '-':
        if (IsDashComment(pos))
            return Emit(ESqlToken::Comment, LineEnd(pos));
        break;
    case '/':
        if (At(pos + 1) != '*')
            break;
        if (const size_t opener = ExecutableOpenerLength(pos)) {
            m_state.executable = true;
            return Emit(ESqlToken::ExecutableOpen, pos + opener);
        } else {
            bool closed = false;
            const size_t end = BlockCommentEnd(pos + 2, &closed);
            if (!closed)
                m_state.open = '*';
            return Emit(ESqlToken::Comment, end);
        }
    case '*':
        if (m_state.executable && At(pos + 1) == '/') {
            m_state.executable = false;
            return Emit(ESqlToken::ExecutableClose, pos + 2);
        }
        break;
    default:
        break;
    }
    return Emit(ESqlToken::Symbol, pos + 1);
}

using CSqlTokenizer = CSqlTokenizerT<char>;

// What is open after the text, read from the state before it.
template <typename Char>
SSqlState SqlStateAfter(std::basic_string_view<Char> text, SSqlState before, const SqlModes& modes = {})
{
    CSqlTokenizerT<Char> tokens(text, modes, before);
    while (tokens.Next().kind != ESqlToken::End) {
    }
    return tokens.State();
}
