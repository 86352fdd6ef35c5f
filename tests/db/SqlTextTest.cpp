/*
 * Checks the text helpers that need no server: RowText, which writes a row as tab-ended cells,
 * QuoteIdentifier, SqlWords, which reduces a statement to its words in capitals, and
 * IsRepeatableSelect, which decides whether a statement may be run again. The tests share no state
 * and can run in any order.
 */
#include "db/QueryResult.h"
#include "db/SqlText.h"

#include <gtest/gtest.h>

TEST(RowText, EveryCellFollowedByATabNullAsNull)
{
    // An empty text and a NULL stay apart, but a NULL and the text "null" come out alike.
    EXPECT_EQ(RowText({{"a"}, {"b"}, {""}, {"", true}, {"null"}}), "a\tb\t\tnull\tnull\t");
    EXPECT_EQ(RowText({}), "");
    // The explicit lengths keep the NUL inside the texts. A tab within a cell is not escaped.
    EXPECT_EQ(RowText({{std::string("x\0y\tz", 5)}}), std::string("x\0y\tz\t", 6));
}

TEST(SqlText, QuotesIdentifiersDoublingBackquotes)
{
    EXPECT_EQ(QuoteIdentifier("t"), "`t`");
    EXPECT_EQ(QuoteIdentifier("a`b"), "`a``b`");
    EXPECT_EQ(QuoteIdentifier("x; DROP DATABASE y"), "`x; DROP DATABASE y`");
}

// What a grid may run again to fetch more of its rows.
TEST(SqlText, RepeatableSelectsOnlyRead)
{
    const struct
    {
        const char* statement;
        bool repeatable;
    } cases[] = {
        {"SELECT * FROM t", true},
        {"  -- rows\r\n/* all */ select a, 'INTO' AS `into`, \"x := 1\" FROM t WHERE b = 'FOR UPDATE'", true},
        {"(SELECT 1) UNION (SELECT 2)", true},
        {"WITH c AS (SELECT 1 AS n) SELECT n FROM c", true},
        {"VALUES (1), (2)", true},
        {"TABLE t", true},
        {"SHOW TABLES", true},
        {"DESCRIBE t", true},
        {"EXPLAIN SELECT * FROM t", true},
        {"SELECT seq FROM seq_1_to_10 ORDER BY seq DESC LIMIT 3", true},
        {"EXPLAIN ANALYZE SELECT * FROM t", false},
        {"SELECT a INTO @x FROM t", false},
        {"SELECT * FROM t INTO OUTFILE '/tmp/t'", false},
        {"SELECT @n := @n + 1 FROM t", false},
        {"SELECT * FROM t FOR UPDATE", false},
        {"SELECT * FROM t LOCK IN SHARE MODE", false},
        {"SELECT GET_LOCK('a', 1)", false},
        {"SELECT NEXTVAL(s)", false},
        {"SELECT NEXT VALUE FOR s", false},
        {"SELECT SLEEP(1)", false},
        {"SELECT LAST_INSERT_ID(5)", false},
        {"CALL p()", false},
        {"INSERT INTO t SELECT * FROM u", false},
        {"UPDATE t SET a = 1", false},
        {"-- nothing", false},
        // The server runs an executable comment's content.
        {"SELECT /*! INTO @x */ 1", false},
        {"SELECT 1 /*!50001 INTO @x */", false},
        {"SELECT 1 /*M!100100 FOR UPDATE */", false},
        {"SELECT 1 /* INTO @x */ # INTO @y", true},
        {"", false},
    };
    // The statement is the failure message, as the loop gives no other hint of the case.
    for (const auto& c : cases)
        EXPECT_EQ(IsRepeatableSelect(c.statement), c.repeatable) << c.statement;
}

TEST(SqlText, WordsPassOverCommentsAndQuotedTexts)
{
    // Quoted names and strings yield no word at all, while := stays one word and @i keeps its
    // sign.
    EXPECT_EQ(SqlWords("select `a b`, 'c d' -- e\r\n#f\r\n/* g */ h2 := @i"),
              (std::vector<std::string>{"SELECT", "H2", ":=", "@I"}));
    // The last argument caps the count, so C is not returned.
    EXPECT_EQ(SqlWords("a b c", {}, 2), (std::vector<std::string>{"A", "B"}));
}
