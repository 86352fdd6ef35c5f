/*
 * Checks that row text splits back into cells, each ended by a tab, and that identifiers are
 * backquoted.
 */
#include "db/RowText.h"
#include "db/SqlText.h"

#include <gtest/gtest.h>

TEST(RowText, SplitsAtTabsAndDropsTheTail)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(SplitRowText("a\tb\t\tnull\t"), (V{"a", "b", "", "null"}));
    EXPECT_EQ(SplitRowText(""), V{});
    EXPECT_EQ(SplitRowText("tail"), V{});
    // A NUL is ordinary content; z has no tab after it and is dropped.
    EXPECT_EQ(SplitRowText(std::string("x\0y\tz", 5)), (V{std::string("x\0y", 3)}));
}

TEST(SqlText, QuotesIdentifiersDoublingBackquotes)
{
    EXPECT_EQ(QuoteIdentifier("t"), "`t`");
    EXPECT_EQ(QuoteIdentifier("a`b"), "`a``b`");
    EXPECT_EQ(QuoteIdentifier("x; DROP DATABASE y"), "`x; DROP DATABASE y`");
}
