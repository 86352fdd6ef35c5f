#include "sql/SyntaxColouring.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

constexpr std::u16string_view kSqlKeywords[34] = {
    u"IN",       u"SELECT",    u"UPDATE",        u"DROP",    u"ALTER",   u"CREATE",  u"INSERT",
    u"INTO",     u"TABLE",     u"VIEW",          u"PROCEDURE", u"FUNCTION", u"AS",   u"VALUES",
    u"WHERE",    u"FROM",      u"AND",           u"OR",      u"NOT",     u"DEFAULT", u"DETERMINISTIC",
    u"BEGIN",    u"END",       u"RETURN",        u"RETURNS", u"ADD",     u"PRIMARY", u"KEY",
    u"NULL",     u"WITH",      u"LOCAL",         u"CASCADED", u"CHECK",  u"OPTION",
};

namespace {

enum : uint8_t { kPlain = 0, kKeyword = 1, kComment = 2 };

// Keyword look-up: a perfect hash over the length and the first two letters
// picks the one keyword a word can be, so a word costs one comparison.
constexpr size_t kKeywordSlots = 64;

constexpr size_t KeywordSlot(std::u16string_view word)
{
    return (word.size() * 51 + size_t{word[0]} * 8 + size_t{word[1]} * 13) % kKeywordSlots;
}

struct CKeywordTable
{
    // Index into kSqlKeywords, or -1 for no keyword.
    int8_t slots[kKeywordSlots];
    size_t shortest;
    size_t longest;
    bool perfect;
};

constexpr CKeywordTable BuildKeywordTable()
{
    CKeywordTable table{};
    for (int8_t& slot : table.slots)
        slot = -1;
    table.shortest = std::u16string_view::npos;
    table.perfect = true;
    for (size_t i = 0; i < std::size(kSqlKeywords); ++i) {
        const std::u16string_view keyword = kSqlKeywords[i];
        int8_t& slot = table.slots[KeywordSlot(keyword)];
        table.perfect = table.perfect && slot < 0;
        slot = static_cast<int8_t>(i);
        table.shortest = std::min(table.shortest, keyword.size());
        table.longest = std::max(table.longest, keyword.size());
    }
    return table;
}

constexpr CKeywordTable kKeywordTable = BuildKeywordTable();
static_assert(kKeywordTable.perfect, "two keywords share a slot: change the hash");
static_assert(kKeywordTable.shortest >= 2, "the hash reads two letters");

// word is in upper case.
bool IsKeyword(std::u16string_view word)
{
    if (word.size() < kKeywordTable.shortest || word.size() > kKeywordTable.longest)
        return false;
    const int8_t slot = kKeywordTable.slots[KeywordSlot(word)];
    return slot >= 0 && kSqlKeywords[slot] == word;
}

bool IsDelimiter(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u',' || c == u'(' ||
           c == u')' || c == u';';
}

bool IsLineBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

// Walks a block comment from position i (inside it) to its "*/"; calls mark for
// every character it covers except line breaks. Returns the position of the
// "*" of the closing marker, or npos when the comment runs to the end.
template <typename Mark>
size_t WalkBlockComment(std::u16string_view text, size_t i, Mark&& mark)
{
    for (; i < text.size(); ++i) {
        if (IsLineBreak(text[i]))
            continue;
        if (text[i] == u'*' && i + 1 < text.size() && text[i + 1] == u'/') {
            mark(i);
            mark(i + 1);
            return i;
        }
        mark(i);
    }
    return std::u16string_view::npos;
}

// Finds the next "/*" at or after from and walks its comment; returns the
// position to resume the search at, or npos when the last comment is open.
template <typename Mark>
size_t NextBlockComment(std::u16string_view text, size_t from, bool& found, Mark&& mark)
{
    const size_t open = text.find(u"/*", from);
    found = open != std::u16string_view::npos;
    if (!found)
        return std::u16string_view::npos;
    const size_t close = WalkBlockComment(text, open, mark);
    return close == std::u16string_view::npos ? close : close + 1;
}

} // namespace

bool BlockCommentOpenAfter(std::u16string_view text, bool openBefore)
{
    auto none = [](size_t) {};
    size_t from = 0;
    if (openBefore) {
        const size_t close = WalkBlockComment(text, 0, none);
        if (close == std::u16string_view::npos)
            return true;
        from = close + 1;
    }
    for (;;) {
        bool found = false;
        from = NextBlockComment(text, from, found, none);
        if (!found)
            return false;
        if (from == std::u16string_view::npos)
            return true;
    }
}

std::vector<CColouredRun> ColourSql(const CColouringInput& input)
{
    const std::u16string_view text = input.text;
    const size_t n = text.size();
    const size_t selStart = input.selectionStart;
    const size_t selEnd = input.selectionEnd;
    const bool hasSelection = selStart < selEnd;
    auto selected = [&](size_t i) { return hasSelection && i >= selStart && i < selEnd; };

    // Searching is done in an upper-case copy; the runs colour the text as typed.
    std::u16string upper(text);
    for (char16_t& c : upper)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');

    std::vector<uint8_t> colour(n, kPlain);

    // A keyword occurrence is a whole word exactly when it is a whole run of
    // non-delimiters, so the words are compared instead of searching every
    // keyword; occurrences inside longer words keep the normal colour anyway.
    for (size_t p = 0; p < n;) {
        if (IsDelimiter(upper[p])) {
            ++p;
            continue;
        }
        size_t end = p;
        while (end < n && !IsDelimiter(upper[end]))
            ++end;
        const std::u16string_view word(upper.data() + p, end - p);
        const bool keyword =
            p < input.keywordEnd && !(hasSelection && p < selEnd && end > selStart) && IsKeyword(word);
        if (keyword)
            std::fill(colour.begin() + p, colour.begin() + end, kKeyword);
        p = end;
    }

    auto markComment = [&](size_t i) {
        if (!selected(i))
            colour[i] = kComment;
    };

    for (size_t p = upper.find(u"-- "); p != std::u16string::npos; p = upper.find(u"-- ", p)) {
        while (p < n && !IsLineBreak(text[p]))
            markComment(p++);
        if (p < n)
            ++p;
    }

    size_t from = 0;
    if (input.inBlockComment) {
        const size_t close = WalkBlockComment(text, 0, markComment);
        from = close == std::u16string_view::npos ? n : close + 1;
    }
    while (from < n) {
        bool found = false;
        from = NextBlockComment(text, from, found, markComment);
        if (!found)
            break;
    }

    std::vector<CColouredRun> runs;
    for (size_t i = 0; i < n;) {
        if (colour[i] == kPlain) {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < n && colour[j] == colour[i])
            ++j;
        runs.push_back({i, j - i, colour[i] == kKeyword ? ESqlColour::Keyword : ESqlColour::Comment});
        i = j;
    }
    return runs;
}
