/*
 * Turns the runs reported by ColourSql into one letter per character and compares them with
 * strings written out by hand, so a wrong start, length or colour shows up as a wrong letter.
 * Paint does the conversion and also checks the form of the runs for the tests that use it. A
 * separate test follows what is open at the end of a line and holds SqlStateAfter and ColourSql to
 * the same answer. The last test derives near misses from a keyword list to show that similar
 * words stay plain.
 */
#include "sql/SyntaxColouring.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The colouring of a text as one letter per character: k keyword, c comment, . plain.
std::string Paint(std::u16string_view text, size_t selStart = 0, size_t selEnd = 0, SSqlState before = {},
                  size_t keywordEnd = std::u16string_view::npos)
{
    // The default arguments describe an empty selection, nothing open before the text and keywords
    // allowed everywhere.
    CColouringInput input;
    input.text = text;
    input.selectionStart = selStart;
    input.selectionEnd = selEnd;
    input.before = before;
    input.keywordEnd = keywordEnd;
    // Characters that no run covers keep their dot, so plain text needs no run of its own.
    std::string marks(text.size(), '.');
    size_t end = 0;
    for (const CColouredRun& run : ColourSql(input)) {
        EXPECT_GE(run.start, end) << "runs overlap or are out of order";
        // A run that starts right at the previous end must differ in colour from the last painted
        // letter. A gap lets the same colour return, and the first run has no neighbour to compare
        // with.
        EXPECT_TRUE(run.start > end || end == 0 || marks[end - 1] != (run.colour == ESqlColour::Keyword ? 'k' : 'c'))
            << "neighbours of one colour are one run";
        EXPECT_GT(run.length, 0u);
        end = run.start + run.length;
        // The replacement is as long as what it replaces, so positions in marks keep matching
        // positions in the text.
        marks.replace(run.start, run.length, run.length, run.colour == ESqlColour::Keyword ? 'k' : 'c');
    }
    return marks;
}

struct Case
{
    const char16_t* text;
    const char* expected;
};

// The first member holds what is open, here a block comment; the second tells whether an
// executable comment surrounds it.
constexpr SSqlState kInComment{'*', false};

} // namespace

TEST(SyntaxColouring, KeywordsAndCommentsOnSampleTexts)
{
    // Line breaks count as characters and stay plain even within a comment. In the "--\tselect
    // x\r\nfrom" case, eleven comment letters are followed by two dots for "\r\n" and four keyword
    // letters.
    const Case cases[] = {
        {u"select a from t", "kkkkkk...kkkk.."},
        {u"SELECTED", "........"},
        {u"INTOX", "....."},
        {u"TABLE_NAME", ".........."},
        {u"(select", ".kkkkkk"},
        {u"null,x", "kkkk.."},
        {u"'select'", "........"},
        {u"x IN (a) AND NOT b", "..kk.....kkk.kkk.."},
        {u"RETURNS int", "kkkkkkk...."},
        // "--" without a blank after it starts no comment.
        {u"--select", "........"},
        {u"--\tselect x\r\nfrom", "ccccccccccc..kkkk"},
        {u"a # select\nfrom", "..cccccccc.kkkk"},
        {u"a -- select x\r\nfrom", "..ccccccccccc..kkkk"},
        {u"/* a\r\nselect\r\nb */ from", "cccc..cccccc..cccc.kkkk"},
        {u"x /* select\r\nfrom t", "..ccccccccc..cccccc"},
        // The "*" of "/*" does not close it again.
        {u"/*/ from", "cccccccc"},
        {u"/**/ from", "cccc.kkkk"},
        {u"a */ from", ".....kkkk"},
        // Comment markers and keywords inside quotes are the quotes' text.
        {u"'-- ' from", "......kkkk"},
        {u"'a select b' from", ".............kkkk"},
        {u"\"/*\" `--` from", "..........kkkk"},
        {u"'it\\'s -- x' from", ".............kkkk"},
        {u"'it''s # x' from", "............kkkk"},
        // An executable comment's markers are comments, its content SQL.
        {u"/*!50001 CREATE VIEW v */", "cccccccc.kkkkkk.kkkk...cc"},
        {u"/*M!100100 select */ from", "cccccccccc.kkkkkk.cc.kkkk"},
        {u"/*! select /* from */ into */", "ccc.kkkkkk.cccccccccc.kkkk.cc"},
        // A keyword is coloured only between delimiters.
        {u"a.select=from", "............."},
        {u"'x'select /*c*/from", "..........ccccc...."},
        {u"@select $from", "............."},
        {u"\tVALUES;", ".kkkkkk."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Paint(c.text), c.expected) << std::string(c.expected);
}

TEST(SyntaxColouring, SelectionIsNeverColouredOver)
{
    // A keyword touching the selection stays plain, and so do selected comment characters.
    EXPECT_EQ(Paint(u"select from", 2, 3), ".......kkkk");
    // The end of the selection is exclusive: 6 to 7 selects just the blank, so the words on both
    // sides keep their colour.
    EXPECT_EQ(Paint(u"select from", 6, 7), "kkkkkk.kkkk");
    // An empty selection, a bare caret, takes no colour away even at the first letter of a
    // keyword.
    EXPECT_EQ(Paint(u"select from", 7, 7), "kkkkkk.kkkk");
    // Positions 5 to 7 take in the last letter of one keyword and the first of the other, so both
    // turn plain as a whole.
    EXPECT_EQ(Paint(u"select from", 5, 8), "...........");
    // Unlike a keyword, a comment loses colour just where it is selected, which splits it into two
    // runs.
    EXPECT_EQ(Paint(u"-- abc", 3, 5), "ccc..c");
    // A selected opening marker is not coloured but still opens the comment for the text behind
    // it.
    EXPECT_EQ(Paint(u"/* ab */", 0, 2), "..cccccc");
}

// Where keywordEnd is 5, the second line begins at that index: its "from" stays plain while its
// comment is coloured.
TEST(SyntaxColouring, StateFromAboveAndPartlyVisibleLastLine)
{
    // An open block comment from above colours until its end.
    EXPECT_EQ(Paint(u"select */ from", 0, 0, kInComment), "ccccccccc.kkkk");
    EXPECT_EQ(Paint(u"select\nfrom", 0, 0, kInComment), "cccccc.cccc");
    // So does a quote, and an executable comment's content stays SQL.
    EXPECT_EQ(Paint(u"-- x' from", 0, 0, {'\'', false}), "......kkkk");
    // The closing marker of the executable comment is coloured as a comment, and the SQL on both
    // sides keeps its keywords.
    EXPECT_EQ(Paint(u"from */ from", 0, 0, {0, true}), "kkkk.cc.kkkk");
    // Keywords on the partly visible last line stay plain; comments there do not.
    EXPECT_EQ(Paint(u"from\nfrom -- x", 0, 0, {}, 5), "kkkk......cccc");
}

TEST(SyntaxColouring, WhatIsOpenCarriesAcrossLines)
{
    // An open quote is stored as its own quote character. With both members set, closing the inner
    // comment clears the first and leaves the executable comment open.
    constexpr SSqlState kNone{}, kSingle{'\'', false}, kBackquote{'`', false}, kExecutable{0, true},
        kCommentInExecutable{'*', true};
    const struct
    {
        const char16_t* line;
        SSqlState before;
        SSqlState after;
    } cases[] = {
        {u"select 1", kNone, kNone},
        {u"a /* b", kNone, kInComment},
        {u"a /* b */ c", kNone, kNone},
        {u"still inside", kInComment, kInComment},
        {u"end */ x", kInComment, kNone},
        {u"end */ x /* again", kInComment, kInComment},
        {u"/*/", kNone, kInComment},
        {u"*/*", kInComment, kNone},
        {u"-- /* in a line comment", kNone, kNone},
        {u"# ' in a line comment", kNone, kNone},
        {u"select 'open", kNone, kSingle},
        {u"still 'quoted", kSingle, kNone},
        {u"ends with \\", kSingle, kSingle},
        {u"a `name", kNone, kBackquote},
        {u"'/*' `*/` \"--\"", kNone, kNone},
        {u"/*!50001 CREATE", kNone, kExecutable},
        {u"VIEW v */", kExecutable, kNone},
        {u"/*! a /* b", kNone, kCommentInExecutable},
        {u"b */ c", kCommentInExecutable, kExecutable},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SqlStateAfter<char16_t>(c.line, c.before), c.after) << std::u16string_view(c.line).size();
        // The colouring tells the same.
        CColouringInput input;
        input.text = c.line;
        input.before = c.before;
        // No case expects '?', so the comparison fails if ColourSql leaves the state unwritten.
        SSqlState after{'?', false};
        ColourSql(input, &after);
        EXPECT_EQ(after, c.after);
    }
}

TEST(SyntaxColouring, EveryKeywordAndNothingElseIsAKeyword)
{
    const std::u16string_view keywords[] = {
        u"IN",     u"SELECT", u"UPDATE",  u"DROP",          u"ALTER",    u"CREATE",  u"INSERT",
        u"INTO",   u"TABLE",  u"VIEW",    u"PROCEDURE",     u"FUNCTION", u"AS",      u"VALUES",
        u"WHERE",  u"FROM",   u"AND",     u"OR",            u"NOT",      u"DEFAULT", u"DETERMINISTIC",
        u"BEGIN",  u"END",    u"RETURN",  u"RETURNS",       u"ADD",      u"PRIMARY", u"KEY",
        u"NULL",   u"WITH",   u"LOCAL",   u"CASCADED",      u"CHECK",    u"OPTION",
    };
    for (const std::u16string_view keyword : keywords) {
        std::u16string lower(keyword);
        // The list holds capital letters alone, so a fixed offset is enough to make them small.
        for (char16_t& c : lower)
            c = static_cast<char16_t>(c - u'A' + u'a');
        const std::string whole(keyword.size(), 'k');
        EXPECT_EQ(Paint(keyword), whole);
        EXPECT_EQ(Paint(lower), whole);
        // One letter more, one less, one changed: words, not keywords.
        std::u16string longer = std::u16string(keyword) + u"S";
        // RETURN with an S added is itself a keyword, so a further S is needed to get a plain
        // word.
        if (longer == u"RETURNS")
            longer = u"RETURNSS";
        EXPECT_EQ(Paint(longer), std::string(longer.size(), '.'));
        const std::u16string shorter(keyword.substr(0, keyword.size() - 1));
        // The reverse case: RETURNS without its S is RETURN, which is rightly coloured and
        // therefore left out.
        if (shorter != u"RETURN") {
            EXPECT_EQ(Paint(shorter), std::string(shorter.size(), '.'));
        }
        std::u16string changed(keyword);
        // A word already ending in X gets Y instead, so the last letter really changes.
        changed.back() = changed.back() == u'X' ? u'Y' : u'X';
        EXPECT_EQ(Paint(changed), std::string(changed.size(), '.'));
    }
    // Words of a keyword's length that begin with its first two letters.
    for (const char16_t* word : {u"INTX", u"SELECX", u"ADX", u"ANX", u"DEFAULX", u"CASCADEX", u"NULX", u"ASX"})
        EXPECT_EQ(Paint(word), std::string(std::u16string_view(word).size(), '.'));
}
