#include "db/QueryResult.h"
#include "db/SqlText.h"

#include <gtest/gtest.h>

TEST(RowText, EveryCellFollowedByATabNullAsNull)
{
    EXPECT_EQ(RowText({{"a"}, {"b"}, {""}, {"", true}, {"null"}}), "a\tb\t\tnull\tnull\t");
    EXPECT_EQ(RowText({}), "");
    EXPECT_EQ(RowText({{std::string("x\0y\tz", 5)}}), std::string("x\0y\tz\t", 6));
}

TEST(SqlText, QuotesIdentifiersDoublingBackquotes)
{
    EXPECT_EQ(QuoteIdentifier("t"), "`t`");
    EXPECT_EQ(QuoteIdentifier("a`b"), "`a``b`");
    EXPECT_EQ(QuoteIdentifier("x; DROP DATABASE y"), "`x; DROP DATABASE y`");
}
