#include "db/StatementSplitter.h"

#include <algorithm>

namespace {

bool IsAny(std::string_view word, std::initializer_list<std::string_view> keywords)
{
    for (std::string_view keyword : keywords)
        if (WordIs(word, keyword))
            return true;
    return false;
}

// Words after which a block word is a name or a value, not a block.
bool IsExpressionWord(std::string_view word)
{
    if (word.size() < 2 || word.size() > 8)
        return false;
    switch (word[0] | 0x20) {
    case 'a': return WordIs(word, "AND") || WordIs(word, "AS");
    case 'b': return WordIs(word, "BY") || WordIs(word, "BETWEEN");
    case 'c': return WordIs(word, "CALL");
    case 'd': return WordIs(word, "DISTINCT") || WordIs(word, "DECLARE");
    case 'e': return WordIs(word, "ELSEIF");
    case 'f': return WordIs(word, "FROM");
    case 'h': return WordIs(word, "HAVING");
    case 'i': return WordIs(word, "IN") || WordIs(word, "INTO") || WordIs(word, "IS") || WordIs(word, "ITERATE");
    case 'j': return WordIs(word, "JOIN");
    case 'l': return WordIs(word, "LIKE") || WordIs(word, "LEAVE");
    case 'n': return WordIs(word, "NOT");
    case 'o': return WordIs(word, "ON") || WordIs(word, "OR");
    case 'r': return WordIs(word, "RETURN");
    case 's': return WordIs(word, "SELECT") || WordIs(word, "SET");
    case 't': return WordIs(word, "TABLE");
    case 'u': return WordIs(word, "UPDATE") || WordIs(word, "UNTIL");
    case 'v': return WordIs(word, "VALUES");
    case 'w': return WordIs(word, "WHERE") || WordIs(word, "WHEN");
    case 'x': return WordIs(word, "XOR");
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
    case 'b': return WordIs(word, "BEGIN") ? EBlockWord::Begin : EBlockWord::None;
    case 'c': return WordIs(word, "CASE") ? EBlockWord::Case : EBlockWord::None;
    case 'e': return WordIs(word, "END") ? EBlockWord::End : EBlockWord::None;
    case 'f': return WordIs(word, "FOR") ? EBlockWord::For : EBlockWord::None;
    case 'i': return WordIs(word, "IF") ? EBlockWord::If : EBlockWord::None;
    case 'l': return WordIs(word, "LOOP") ? EBlockWord::Loop : EBlockWord::None;
    case 'r': return WordIs(word, "REPEAT") ? EBlockWord::Repeat : EBlockWord::None;
    case 't': return WordIs(word, "THEN") ? EBlockWord::Then : EBlockWord::None;
    case 'w': return WordIs(word, "WHILE") ? EBlockWord::While : EBlockWord::None;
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

// The splitter's look at a text: the tokenizer's reading, and the words
// that open compound statements.
class CScanner : public CSqlTokenizer
{
public:
    CScanner(std::string_view text, const SqlModes& modes, std::string_view delimiter) : CSqlTokenizer(text, modes)
    {
        SetDelimiter(delimiter);
    }

    // True when only spaces and tabs stand between the line's start and pos.
    bool AtLineStart(size_t pos) const
    {
        const std::string_view text = Text();
        while (pos > 0 && (text[pos - 1] == ' ' || text[pos - 1] == '\t' || text[pos - 1] == '\r'))
            --pos;
        return pos == 0 || text[pos - 1] == '\n';
    }

    // The token after the one at pos when that is a word: its start, or npos.
    size_t WordAfter(size_t pos) const
    {
        const size_t next = NextCode(pos);
        return next < Text().size() && IsWordChar(Text()[next]) ? next : std::string_view::npos;
    }

    // After BEGIN: only a transaction's BEGIN is followed by ';', the end or WORK.
    bool StartsBlockAfterBegin(size_t end) const
    {
        const size_t next = NextCode(end);
        if (next >= Text().size())
            return false;
        const char c = Text()[next];
        if (c == ';' || c == ',' || c == ')' || c == '=')
            return false;
        return !WordIs(WordAt(next), "WORK");
    }

    // After FOR: "name IN" starts a loop.
    bool StartsLoopAfterFor(size_t end) const
    {
        const size_t name = WordAfter(end);
        if (name == std::string_view::npos)
            return false;
        const size_t in = WordAfter(name + WordAt(name).size());
        return in != std::string_view::npos && WordIs(WordAt(in), "IN");
    }

    // Whether the statement starting at pos holds a compound body that may
    // contain semicolons; a package is itself a block closed by END.
    enum class ECompound { No, Body, Package };
    ECompound Compound(size_t pos) const;

    // The position of the ';' that ends the compound statement starting at
    // pos, or the end of the text. When the text ends inside a block, the
    // statement is split the plain way and open keeps what the scan saw.
    size_t FindCompoundEnd(size_t pos, ECompound kind, SOpenScan& open);
};

CScanner::ECompound CScanner::Compound(size_t pos) const
{
    const auto body = [](bool yes) { return yes ? ECompound::Body : ECompound::No; };
    pos = NextCode(pos);
    const std::string_view first = WordAt(pos);
    const size_t end = pos + first.size();
    if (IsAny(first, {"IF", "CASE", "LOOP", "WHILE", "REPEAT"}))
        return ECompound::Body;
    if (WordIs(first, "FOR"))
        return body(StartsLoopAfterFor(end));
    if (WordIs(first, "BEGIN"))
        return body(StartsBlockAfterBegin(end));
    if (WordIs(first, "ALTER")) {
        const size_t next = WordAfter(end);
        return body(next != std::string_view::npos && WordIs(WordAt(next), "EVENT"));
    }
    if (!WordIs(first, "CREATE"))
        return ECompound::No;
    // CREATE [OR REPLACE] [DEFINER = user] [AGGREGATE] kind ...
    bool userNext = false;
    for (pos = NextCode(end); pos < Text().size(); pos = NextCode(pos)) {
        const char c = Text()[pos];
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
        if (WordIs(word, "DEFINER")) {
            userNext = true;
            const size_t next = NextCode(pos);
            if (next < Text().size() && Text()[next] == '=')
                pos = next + 1;
            continue;
        }
        if (IsAny(word, {"OR", "REPLACE", "AGGREGATE", "CURRENT_USER"}))
            continue;
        if (WordIs(word, "PACKAGE"))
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

size_t CScanner::FindCompoundEnd(size_t pos, ECompound kind, SOpenScan& open)
{
    enum class EPrev { None, Word, Literal, Operator, Close, Label, Semicolon };
    const std::string_view text = Text();
    const size_t start = pos;
    const size_t size = text.size();
    CBlockStack blocks;
    if (kind == ECompound::Package)
        blocks.Push('B');
    std::vector<SPassedSemicolon> semicolons;
    size_t parens = 0;
    EPrev prev = EPrev::None;
    std::string_view prevWord;
    bool pendingIf = false;
    uint32_t pendingIfDepth = 0;
    bool afterEnd = false;

    MoveTo(pos);
    for (CSqlToken token = Next(); token.kind != ESqlToken::End; token = Next()) {
        pos = token.start;
        switch (token.kind) {
        case ESqlToken::Blank:
            continue;
        case ESqlToken::Word: {
            const std::string_view word = text.substr(pos, token.Size());
            const size_t end = token.end;
            const EBlockWord kind = BlockWordOf(word);
            const bool endWord = afterEnd && kind != EBlockWord::None && kind != EBlockWord::Begin &&
                                 kind != EBlockWord::End && kind != EBlockWord::Then;
            afterEnd = false;
            // END IF, END LOOP, ... and qualified names open nothing.
            if (kind != EBlockWord::None && !endWord && !((pos > 0 && text[pos - 1] == '.') || At(end) == '.')) {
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
            continue;
        }
        default:
            break;
        }
        afterEnd = false;
        switch (token.kind) {
        case ESqlToken::String:
        case ESqlToken::Name:
            prev = EPrev::Literal;
            continue;
        case ESqlToken::Comment:
        case ESqlToken::ExecutableOpen:
        case ESqlToken::ExecutableClose:
            continue;
        default:
            break;
        }
        const char c = text[pos];
        if (c == ';') {
            if (blocks.Empty())
                return pos;
            pendingIf = false;
            prev = EPrev::Semicolon;
            const bool inExecutable = State().executable;
            if (CannotEnd(open, Modes(), pos, blocks, parens, inExecutable))
                return FindDelimiter(start);
            semicolons.push_back({pos, blocks.Top(), blocks.Depth(), blocks.Depth(), parens, parens, inExecutable});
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
    open = {Modes(), blocks.TakeNodes(), std::move(semicolons)};
    return FindDelimiter(start);
}

} // namespace

CStatementSplitter::EStep CStatementSplitter::Next(const SqlModes& modes,
                                                   std::string_view& statement,
                                                   std::string& error)
{
    CScanner scanner(m_text, modes, m_delimiter);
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
                WordIs(m_text.substr(code, 9), "DELIMITER") &&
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
            scanner.SetDelimiter(m_delimiter);
            continue;
        }
        if (scanner.DelimiterAt(code)) {
            // An empty statement: nothing to send.
            m_pos = code + m_delimiter.size();
            continue;
        }
        const bool standard = m_delimiter == ";";
        const auto compound = standard ? scanner.Compound(code) : CScanner::ECompound::No;
        const size_t end = compound != CScanner::ECompound::No
                               ? scanner.FindCompoundEnd(code, compound, m_openScan)
                               : scanner.FindDelimiter(code);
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
        while (end < lineEnd && !CSqlTokenizer::IsBlank(m_text[end]))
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
    const size_t semicolon = CSqlTokenizer(statement, modes).FindDelimiter(0);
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
