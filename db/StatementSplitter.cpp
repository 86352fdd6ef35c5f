#include "db/StatementSplitter.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Bytes of names, keywords, numbers and @variables.
constexpr std::array<bool, 256> kWordByte = [] {
    std::array<bool, 256> word{};
    for (int c = 0; c < 256; ++c)
        word[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '$' || c == '@' || c >= 0x80;
    return word;
}();

bool IsWordByte(char c) { return kWordByte[static_cast<unsigned char>(c)]; }

// Bytes that may start a quote or a comment.
constexpr std::array<bool, 256> kSpecial = [] {
    std::array<bool, 256> special{};
    for (unsigned char c : {'\'', '"', '`', '#', '-', '/'})
        special[c] = true;
    return special;
}();

// word equals keyword (upper case) in any letter case.
bool Is(std::string_view word, std::string_view keyword)
{
    if (word.size() != keyword.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i) {
        char c = word[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
        if (c != keyword[i])
            return false;
    }
    return true;
}

bool IsAny(std::string_view word, std::initializer_list<std::string_view> keywords)
{
    for (std::string_view keyword : keywords)
        if (Is(word, keyword))
            return true;
    return false;
}

// Words after which a block word is a name or a value, not a block.
bool IsExpressionWord(std::string_view word)
{
    if (word.size() < 2 || word.size() > 8)
        return false;
    switch (word[0] | 0x20) {
    case 'a': return Is(word, "AND") || Is(word, "AS");
    case 'b': return Is(word, "BY") || Is(word, "BETWEEN");
    case 'c': return Is(word, "CALL");
    case 'd': return Is(word, "DISTINCT") || Is(word, "DECLARE");
    case 'e': return Is(word, "ELSEIF");
    case 'f': return Is(word, "FROM");
    case 'h': return Is(word, "HAVING");
    case 'i': return Is(word, "IN") || Is(word, "INTO") || Is(word, "IS") || Is(word, "ITERATE");
    case 'j': return Is(word, "JOIN");
    case 'l': return Is(word, "LIKE") || Is(word, "LEAVE");
    case 'n': return Is(word, "NOT");
    case 'o': return Is(word, "ON") || Is(word, "OR");
    case 'r': return Is(word, "RETURN");
    case 's': return Is(word, "SELECT") || Is(word, "SET");
    case 't': return Is(word, "TABLE");
    case 'u': return Is(word, "UPDATE") || Is(word, "UNTIL");
    case 'v': return Is(word, "VALUES");
    case 'w': return Is(word, "WHERE") || Is(word, "WHEN");
    case 'x': return Is(word, "XOR");
    default: return false;
    }
}

enum class EBlockWord { None, Begin, Case, End, For, If, Loop, Repeat, Then, While };

// The words that open or close blocks.
EBlockWord BlockWordOf(std::string_view word)
{
    if (word.size() < 2 || word.size() > 6)
        return EBlockWord::None;
    switch (word[0] | 0x20) {
    case 'b': return Is(word, "BEGIN") ? EBlockWord::Begin : EBlockWord::None;
    case 'c': return Is(word, "CASE") ? EBlockWord::Case : EBlockWord::None;
    case 'e': return Is(word, "END") ? EBlockWord::End : EBlockWord::None;
    case 'f': return Is(word, "FOR") ? EBlockWord::For : EBlockWord::None;
    case 'i': return Is(word, "IF") ? EBlockWord::If : EBlockWord::None;
    case 'l': return Is(word, "LOOP") ? EBlockWord::Loop : EBlockWord::None;
    case 'r': return Is(word, "REPEAT") ? EBlockWord::Repeat : EBlockWord::None;
    case 't': return Is(word, "THEN") ? EBlockWord::Then : EBlockWord::None;
    case 'w': return Is(word, "WHILE") ? EBlockWord::While : EBlockWord::None;
    default: return EBlockWord::None;
    }
}

using SBlock = CStatementSplitter::SBlock;
using SOpenScan = CStatementSplitter::SOpenScan;
using SPassedSemicolon = CStatementSplitter::SPassedSemicolon;

constexpr uint32_t kNoBlock = UINT32_MAX;

// The open blocks of a scan. Closing a block keeps its node, so the blocks
// open at any earlier point stay readable from that point's top.
class CBlockStack
{
public:
    void Push(char kind)
    {
        m_nodes.push_back({kind, m_top});
        m_top = static_cast<uint32_t>(m_nodes.size() - 1);
        ++m_depth;
        m_plain += kind == 'B';
    }
    void Pop()
    {
        m_plain -= m_nodes[m_top].kind == 'B';
        m_top = m_nodes[m_top].below;
        --m_depth;
    }
    bool Empty() const { return m_depth == 0; }
    // Whether a block other than CASE is open.
    bool HasPlainBlock() const { return m_plain > 0; }
    char Back() const { return m_nodes[m_top].kind; }
    uint32_t Depth() const { return m_depth; }
    uint32_t Top() const { return m_top; }
    const std::vector<SBlock>& Nodes() const { return m_nodes; }
    std::vector<SBlock> TakeNodes() { return std::move(m_nodes); }

    // Whether the innermost count blocks of both are of the same kinds.
    static bool SameTop(const std::vector<SBlock>& a, uint32_t topA, const std::vector<SBlock>& b,
                        uint32_t topB, uint32_t count)
    {
        for (; count > 0; --count, topA = a[topA].below, topB = b[topB].below)
            if (a[topA].kind != b[topB].kind)
                return false;
        return true;
    }

private:
    std::vector<SBlock> m_nodes;
    uint32_t m_top = kNoBlock;
    uint32_t m_depth = 0;
    uint32_t m_plain = 0;
};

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

    // Length of an ordinary (not executable) comment starting at pos; 0 when none starts there.
    size_t CommentLength(size_t pos) const
    {
        const char c = m_text[pos];
        if (c == '#' || (c == '-' && IsDashComment(pos)))
            return LineEnd(pos) - pos;
        if (c == '/' && At(pos + 1) == '*' && !ExecutableOpenerLength(pos)) {
            const size_t close = m_text.find("*/", pos + 2);
            return (close == std::string_view::npos ? m_text.size() : close + 2) - pos;
        }
        return 0;
    }

    bool IsDashComment(size_t pos) const
    {
        return At(pos + 1) == '-' &&
               (pos + 2 == m_text.size() || static_cast<unsigned char>(m_text[pos + 2]) <= 0x20);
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

    size_t LineEnd(size_t pos) const
    {
        const size_t lf = m_text.find('\n', pos);
        return lf == std::string_view::npos ? m_text.size() : lf;
    }

    // True when only spaces and tabs stand between the line's start and pos.
    bool AtLineStart(size_t pos) const
    {
        while (pos > 0 && (m_text[pos - 1] == ' ' || m_text[pos - 1] == '\t' || m_text[pos - 1] == '\r'))
            --pos;
        return pos == 0 || m_text[pos - 1] == '\n';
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
                if (At(i + 1) == quote)
                    ++i;
                else
                    return i + 1;
            }
        }
        return m_text.size();
    }

    bool DelimiterAt(size_t pos, std::string_view delimiter) const
    {
        return m_text[pos] == delimiter[0] && m_text.size() - pos >= delimiter.size() &&
               std::memcmp(m_text.data() + pos, delimiter.data(), delimiter.size()) == 0;
    }

    // The position of the delimiter outside quotes and comments, or the end of the text.
    size_t FindDelimiter(size_t pos, std::string_view delimiter) const
    {
        const char first = delimiter[0];
        const size_t size = m_text.size();
        while (pos < size) {
            const char c = m_text[pos];
            if (c == first && DelimiterAt(pos, delimiter))
                return pos;
            if (!kSpecial[static_cast<unsigned char>(c)]) {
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

    // The start of the next token: blanks, comments and executable-comment
    // markers skipped.
    size_t NextToken(size_t pos) const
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

    // The word starting at pos (empty when none does).
    std::string_view WordAt(size_t pos) const
    {
        size_t end = pos;
        while (end < m_text.size() && IsWordByte(m_text[end]))
            ++end;
        return m_text.substr(pos, end - pos);
    }

    // The token after the one at pos when that is a word: its start, or npos.
    size_t WordAfter(size_t pos) const
    {
        const size_t next = NextToken(pos);
        return next < m_text.size() && IsWordByte(m_text[next]) ? next : std::string_view::npos;
    }

    // After BEGIN: only a transaction's BEGIN is followed by ';', the end or WORK.
    bool StartsBlockAfterBegin(size_t end) const
    {
        const size_t next = NextToken(end);
        if (next >= m_text.size())
            return false;
        const char c = m_text[next];
        if (c == ';' || c == ',' || c == ')' || c == '=')
            return false;
        return !Is(WordAt(next), "WORK");
    }

    // After FOR: "name IN" starts a loop.
    bool StartsLoopAfterFor(size_t end) const
    {
        const size_t name = WordAfter(end);
        if (name == std::string_view::npos)
            return false;
        const size_t in = WordAfter(name + WordAt(name).size());
        return in != std::string_view::npos && Is(WordAt(in), "IN");
    }

    // Whether the statement starting at pos holds a compound body that may
    // contain semicolons; a package is itself a block closed by END.
    enum class ECompound { No, Body, Package };
    ECompound Compound(size_t pos) const;

    // The position of the ';' that ends the compound statement starting at
    // pos, outside every block; or the end of the text. Falls back to the
    // first ';' when the text ends inside a block. open is the last scan that
    // ended so; a scan that ends so replaces it.
    size_t FindCompoundEnd(size_t pos, ECompound kind, SOpenScan& open) const;

private:
    char At(size_t pos) const { return pos < m_text.size() ? m_text[pos] : '\0'; }

    std::string_view m_text;
    const SqlModes& m_modes;
};

CScanner::ECompound CScanner::Compound(size_t pos) const
{
    const auto body = [](bool yes) { return yes ? ECompound::Body : ECompound::No; };
    pos = NextToken(pos);
    const std::string_view first = WordAt(pos);
    const size_t end = pos + first.size();
    if (IsAny(first, {"IF", "CASE", "LOOP", "WHILE", "REPEAT"}))
        return ECompound::Body;
    if (Is(first, "FOR"))
        return body(StartsLoopAfterFor(end));
    if (Is(first, "BEGIN"))
        return body(StartsBlockAfterBegin(end));
    if (Is(first, "ALTER")) {
        const size_t next = WordAfter(end);
        return body(next != std::string_view::npos && Is(WordAt(next), "EVENT"));
    }
    if (!Is(first, "CREATE"))
        return ECompound::No;
    // CREATE [OR REPLACE] [DEFINER = user] [AGGREGATE] kind ...
    bool userNext = false;
    for (pos = NextToken(end); pos < m_text.size(); pos = NextToken(pos)) {
        const char c = m_text[pos];
        if (c == '\'' || c == '"' || c == '`') {
            pos = SkipQuoted(pos);
            userNext = false;
            continue;
        }
        if (c == '=' || c == '(' || c == ')') {
            ++pos;
            continue;
        }
        const std::string_view word = WordAt(pos);
        if (word.empty())
            return ECompound::No;
        pos += word.size();
        if (userNext || word[0] == '@') {
            userNext = false;
            continue;
        }
        if (Is(word, "DEFINER")) {
            userNext = true;
            const size_t next = NextToken(pos);
            if (next < m_text.size() && m_text[next] == '=')
                pos = next + 1;
            continue;
        }
        if (IsAny(word, {"OR", "REPLACE", "AGGREGATE", "CURRENT_USER"}))
            continue;
        if (Is(word, "PACKAGE"))
            return ECompound::Package;
        return body(IsAny(word, {"PROCEDURE", "FUNCTION", "TRIGGER", "EVENT"}));
    }
    return ECompound::No;
}

// Whether a scan at the ';' at pos, in this state, cannot end before the end
// of the text, judged by what the open scan saw from the same ';' in the same
// mode (inside an executable comment or not), when both read the same tokens
// alike from there:
// - with as many parentheses open and the same innermost blocks, which the
//   open scan never closed again, both act alike and these never all close;
// - with a parenthesis open that stays open to the end, no block but CASE
//   opens or closes, so a block of another kind stays open.
bool CannotEnd(const SOpenScan& open, const SqlModes& modes, size_t pos, const CBlockStack& blocks,
               size_t parens, bool inExecutable)
{
    if (!(open.modes == modes))
        return false;
    const auto passed = std::lower_bound(
        open.semicolons.begin(), open.semicolons.end(), pos,
        [](const SPassedSemicolon& semicolon, size_t at) { return semicolon.pos < at; });
    if (passed == open.semicolons.end() || passed->pos != pos || passed->inExecutable != inExecutable)
        return false;
    if (passed->parens == parens && passed->depth >= blocks.Depth() &&
        passed->fewestBlocksAfter > passed->depth - blocks.Depth() &&
        CBlockStack::SameTop(open.blocks, passed->top, blocks.Nodes(), blocks.Top(), blocks.Depth()))
        return true;
    // The open scan's count never fell to 0 after here, so this one's moves
    // with it, and stays above 0 while that one stays above the difference.
    const size_t difference = passed->parens > parens ? passed->parens - parens : 0;
    return parens > 0 && blocks.HasPlainBlock() && passed->fewestParensAfter > difference;
}

size_t CScanner::FindCompoundEnd(size_t pos, ECompound kind, SOpenScan& open) const
{
    enum class EPrev { None, Word, Literal, Operator, Close, Label, Semicolon };
    const size_t start = pos;
    const size_t size = m_text.size();
    CBlockStack blocks;
    if (kind == ECompound::Package)
        blocks.Push('B');
    std::vector<SPassedSemicolon> semicolons;
    size_t parens = 0;
    EPrev prev = EPrev::None;
    std::string_view prevWord;
    bool inExecutable = false;
    bool pendingIf = false;
    uint32_t pendingIfDepth = 0;
    bool afterEnd = false;

    while (pos < size) {
        const char c = m_text[pos];
        if (IsBlank(c)) {
            ++pos;
            continue;
        }
        if (IsWordByte(c)) {
            const std::string_view word = WordAt(pos);
            const size_t end = pos + word.size();
            const EBlockWord kind = BlockWordOf(word);
            const bool endWord = afterEnd && kind != EBlockWord::None && kind != EBlockWord::Begin &&
                                 kind != EBlockWord::End && kind != EBlockWord::Then;
            afterEnd = false;
            // END IF, END LOOP, ... and qualified names open nothing.
            if (kind != EBlockWord::None && !endWord &&
                !((pos > 0 && m_text[pos - 1] == '.') || At(end) == '.')) {
                const bool expression =
                    prev == EPrev::Operator || (prev == EPrev::Word && IsExpressionWord(prevWord));
                bool opens = false;
                switch (kind) {
                case EBlockWord::Case:
                    blocks.Push('C');
                    break;
                case EBlockWord::End:
                    if (!blocks.Empty() && !expression && (blocks.Back() == 'C' || parens == 0)) {
                        blocks.Pop();
                        afterEnd = true;
                        if (!semicolons.empty())
                            semicolons.back().fewestBlocksAfter =
                                std::min(semicolons.back().fewestBlocksAfter, blocks.Depth());
                    }
                    break;
                case EBlockWord::Then:
                    opens = pendingIf && parens == 0 && blocks.Depth() == pendingIfDepth;
                    break;
                case EBlockWord::If:
                    if (!expression && parens == 0) {
                        pendingIf = true;
                        pendingIfDepth = blocks.Depth();
                    }
                    break;
                case EBlockWord::Begin:
                    opens = !expression && parens == 0 && StartsBlockAfterBegin(end);
                    break;
                case EBlockWord::Loop:
                case EBlockWord::While:
                    opens = !expression && parens == 0;
                    break;
                case EBlockWord::Repeat:
                    opens = !expression && parens == 0 && At(end) != '(';
                    break;
                case EBlockWord::For:
                    opens = !expression && parens == 0 && StartsLoopAfterFor(end);
                    break;
                case EBlockWord::None:
                    break;
                }
                if (opens) {
                    blocks.Push('B');
                    pendingIf = false;
                }
            }
            prev = EPrev::Word;
            prevWord = word;
            pos = end;
            continue;
        }
        afterEnd = false;
        if (c == '\'' || c == '"' || c == '`') {
            pos = SkipQuoted(pos);
            prev = EPrev::Literal;
            continue;
        }
        if (const size_t comment = CommentLength(pos)) {
            pos += comment;
            continue;
        }
        if (const size_t opener = ExecutableOpenerLength(pos)) {
            pos += opener;
            inExecutable = true;
            continue;
        }
        if (c == '*' && inExecutable && At(pos + 1) == '/') {
            pos += 2;
            inExecutable = false;
            continue;
        }
        if (c == ';') {
            if (blocks.Empty())
                return pos;
            pendingIf = false;
            prev = EPrev::Semicolon;
            if (CannotEnd(open, m_modes, pos, blocks, parens, inExecutable))
                return FindDelimiter(start, ";");
            semicolons.push_back(
                {pos, blocks.Top(), blocks.Depth(), blocks.Depth(), parens, parens, inExecutable});
        } else if (c == '(') {
            ++parens;
            prev = EPrev::Operator;
        } else if (c == ')') {
            if (parens > 0)
                --parens;
            if (!semicolons.empty())
                semicolons.back().fewestParensAfter = std::min(semicolons.back().fewestParensAfter, parens);
            prev = EPrev::Close;
        } else if (c == ':' && At(pos + 1) != '=') {
            prev = EPrev::Label;
        } else if (c != '.') {
            prev = EPrev::Operator;
        }
        ++pos;
    }
    if (blocks.Empty())
        return size;
    // The text ends inside a block: split that statement the plain way, and
    // keep what this scan saw for the statements after it.
    for (size_t i = semicolons.size(); i-- > 1;) {
        SPassedSemicolon& before = semicolons[i - 1];
        before.fewestBlocksAfter = std::min(before.fewestBlocksAfter, semicolons[i].fewestBlocksAfter);
        before.fewestParensAfter = std::min(before.fewestParensAfter, semicolons[i].fewestParensAfter);
    }
    open = {m_modes, blocks.TakeNodes(), std::move(semicolons)};
    return FindDelimiter(start, ";");
}

} // namespace

CStatementSplitter::EStep CStatementSplitter::Next(const SqlModes& modes,
                                                   std::string_view& statement,
                                                   std::string& error)
{
    const CScanner scanner(m_text, modes);
    for (;;) {
        const size_t start = scanner.SkipBlanks(m_pos);
        // Comments before any code: a chunk of nothing else is not sent.
        size_t code = start;
        bool command = false;
        for (;;) {
            code = scanner.SkipBlanks(code);
            if (code >= m_text.size())
                break;
            if (scanner.AtLineStart(code) && m_text.size() - code >= 10 &&
                Is(m_text.substr(code, 9), "DELIMITER") &&
                (m_text[code + 9] == ' ' || m_text[code + 9] == '\t')) {
                command = true;
                break;
            }
            const size_t comment = scanner.CommentLength(code);
            if (!comment)
                break;
            code += comment;
        }
        if (code >= m_text.size()) {
            m_pos = m_text.size();
            return EStep::End;
        }
        if (command) {
            if (!ReadDelimiterCommand(code + 9, error)) {
                m_pos = m_text.size();
                return EStep::Error;
            }
            continue;
        }
        if (scanner.DelimiterAt(code, m_delimiter)) {
            // An empty statement: nothing to send.
            m_pos = code + m_delimiter.size();
            continue;
        }
        const bool standard = m_delimiter == ";";
        const auto compound = standard ? scanner.Compound(code) : CScanner::ECompound::No;
        const size_t end = compound != CScanner::ECompound::No
                               ? scanner.FindCompoundEnd(code, compound, m_openScan)
                               : scanner.FindDelimiter(code, m_delimiter);
        const bool delimited = end < m_text.size();
        const size_t sent = delimited && standard ? end + 1 : end;
        statement = m_text.substr(start, sent - start);
        m_pos = delimited ? end + m_delimiter.size() : end;
        return EStep::Statement;
    }
}

bool CStatementSplitter::ReadDelimiterCommand(size_t pos, std::string& error)
{
    const size_t lf = m_text.find('\n', pos);
    const size_t lineEnd = lf == std::string_view::npos ? m_text.size() : lf;
    m_pos = lf == std::string_view::npos ? m_text.size() : lf + 1;
    while (pos < lineEnd && (m_text[pos] == ' ' || m_text[pos] == '\t'))
        ++pos;
    std::string_view delimiter;
    if (pos < lineEnd && (m_text[pos] == '\'' || m_text[pos] == '"' || m_text[pos] == '`')) {
        const size_t close = m_text.find(m_text[pos], pos + 1);
        const size_t end = close == std::string_view::npos || close > lineEnd ? lineEnd : close;
        delimiter = m_text.substr(pos + 1, end - pos - 1);
    } else {
        size_t end = pos;
        while (end < lineEnd && !IsBlank(m_text[end]))
            ++end;
        delimiter = m_text.substr(pos, end - pos);
    }
    if (delimiter.empty()) {
        error = "DELIMITER error: no delimiter given";
        return false;
    }
    if (delimiter.find('\\') != std::string_view::npos) {
        error = "DELIMITER error: a delimiter may not contain a backslash";
        return false;
    }
    m_delimiter = delimiter;
    return true;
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

std::optional<CStatementSpan> StatementAt(std::string_view text, size_t offset, const SqlModes& modes,
                                          std::string* error)
{
    CStatementSplitter splitter(text);
    std::string_view statement;
    std::string message;
    for (;;) {
        const auto step = splitter.Next(modes, statement, message);
        if (step == CStatementSplitter::EStep::End)
            return std::nullopt;
        if (step == CStatementSplitter::EStep::Error) {
            if (error)
                *error = message;
            return std::nullopt;
        }
        const size_t start = static_cast<size_t>(statement.data() - text.data());
        if (offset <= splitter.Position())
            return CStatementSpan{start, splitter.Position(), statement, splitter.GetDelimiter()};
    }
}

bool HasNoInnerSemicolon(std::string_view statement, const SqlModes& modes)
{
    const size_t semicolon = CScanner(statement, modes).FindDelimiter(0, ";");
    const size_t last = statement.find_last_not_of(" \t\r\n");
    return semicolon >= statement.size() || semicolon == last;
}

std::string StatementScript(const CStatementSpan& statement)
{
    if (statement.delimiter == ";")
        return std::string(statement.text);
    // A delimiter with blanks or a leading quote is written in a quote it does not hold.
    std::string command = "DELIMITER ";
    const std::string& delimiter = statement.delimiter;
    if (delimiter.find_first_of(" \t") == std::string::npos && delimiter.find_first_of("'\"`") != 0) {
        command += delimiter;
    } else {
        const char quote = delimiter.find('\'') == std::string::npos ? '\''
                           : delimiter.find('"') == std::string::npos ? '"'
                                                                       : '`';
        command += quote + delimiter + quote;
    }
    return command + "\n" + std::string(statement.text);
}
