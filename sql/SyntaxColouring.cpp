#include "sql/SyntaxColouring.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

constexpr std::u16string_view kSqlKeywords[34] = {
    u"IN",       u"SELECT",    u"UPDATE",        u"DROP",    u"ALTER",   u"CREATE",  u"INSERT",
    u"INTO",     u"TABLE",     u"VIEW",          u"PROCEDURE", u"FUNCTION", u"AS",   u"VALUES",
    u"WHERE",    u"FROM",      u"AND",           u"OR",      u"NOT",     u"DEFAULT", u"DETERMINISTIC",
    u"BEGIN",    u"END",       u"RETURN",        u"RETURNS", u"ADD",     u"PRIMARY", u"KEY",
    u"NULL",     u"WITH",      u"LOCAL",         u"CASCADED", u"CHECK",  u"OPTION",
};

namespace {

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

bool IsLineBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

// The characters a keyword must stand between to be coloured as one.
bool IsKeywordDelimiter(char16_t c)
{
    return c == u' ' || c == u'\t' || IsLineBreak(c) || c == u',' || c == u'(' || c == u')' || c == u';';
}

} // namespace

std::vector<CColouredRun> ColourSql(const CColouringInput& input, SSqlState* after)
{
    const std::u16string_view text = input.text;
    const size_t selStart = input.selectionStart;
    const size_t selEnd = input.selectionEnd;
    const bool hasSelection = selStart < selEnd;

    std::vector<CColouredRun> runs;
    // Extends the last run when it ends where this one starts in the same colour.
    auto add = [&](size_t start, size_t end, ESqlColour colour) {
        if (start >= end)
            return;
        if (!runs.empty() && runs.back().colour == colour && runs.back().start + runs.back().length == start)
            runs.back().length = end - runs.back().start;
        else
            runs.push_back({start, end - start, colour});
    };
    // A comment's characters, but for line breaks and the selected ones.
    auto comment = [&](size_t start, size_t end) {
        for (size_t from = start; from < end;) {
            size_t to = from;
            while (to < end && !IsLineBreak(text[to]) && !(hasSelection && to >= selStart && to < selEnd))
                ++to;
            add(from, to, ESqlColour::Comment);
            from = to + 1;
        }
    };

    CSqlTokenizerT<char16_t> tokens(text, input.modes, input.before);
    char16_t upper[16];
    for (CSqlToken token = tokens.Next(); token.kind != ESqlToken::End; token = tokens.Next()) {
        switch (token.kind) {
        case ESqlToken::Word: {
            const size_t size = token.Size();
            // A keyword touching the selection, or part of a longer run
            // of characters that are not delimiters, stays plain.
            if (token.start >= input.keywordEnd || size > std::size(upper) ||
                (hasSelection && token.start < selEnd && token.end > selStart) ||
                (token.start > 0 && !IsKeywordDelimiter(text[token.start - 1])) ||
                (token.end < text.size() && !IsKeywordDelimiter(text[token.end])))
                break;
            for (size_t i = 0; i < size; ++i) {
                const char16_t c = text[token.start + i];
                upper[i] = c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
            }
            if (IsKeyword(std::u16string_view(upper, size)))
                add(token.start, token.end, ESqlColour::Keyword);
            break;
        }
        case ESqlToken::Comment:
        case ESqlToken::ExecutableOpen:
        case ESqlToken::ExecutableClose:
            comment(token.start, token.end);
            break;
        default:
            break;
        }
    }
    if (after)
        *after = tokens.State();
    return runs;
}
