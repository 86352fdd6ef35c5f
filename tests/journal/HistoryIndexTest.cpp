// The History list's search: substring, letters without case, newest first.

#include "journal/HistoryIndex.h"

#include <gtest/gtest.h>

namespace {

// Checks the substring search over history statements, where a hit is the position of its
// statement in the given list. The helper wraps each text in an entry whose other fields keep
// their defaults and moves them all into one index. The tests compare the whole result of Find, so
// a missing, repeated or misplaced position fails.
CHistoryIndex Index(std::vector<std::string> statements)
{
    std::vector<CHistoryEntry> entries;
    for (std::string& statement : statements) {
        CHistoryEntry entry;
        entry.statement = std::move(statement);
        entries.push_back(std::move(entry));
    }
    return CHistoryIndex(std::move(entries));
}

TEST(HistoryIndex, FindsSubstringsWithoutCaseInOrder)
{
    // The empty statement still takes position 3: only the empty search finds it, and "from" gives
    // 0 and 4, not 0 and 3.
    const CHistoryIndex index =
        Index({"SELECT * FROM Orders", "select 1", "UPDATE orders SET x = 1", "", "DELETE FROM customers"});
    struct Case
    {
        const char* text;
        std::vector<uint32_t> found;
    };
    for (const Case& c : std::vector<Case>{{"", {0, 1, 2, 3, 4}},
                                           {"orders", {0, 2}},
                                           {"ORDERS", {0, 2}},
                                           {"select", {0, 1}},
                                           {"1", {1, 2}},
                                           {"from", {0, 4}},
                                           {"rs SET", {2}},
                                           {"nothing", {}},
                                           {"orderscustomers", {}}})
        EXPECT_EQ(index.Find(c.text), c.found) << c.text;
}

TEST(HistoryIndex, AMatchNeverSpansTwoStatements)
{
    // Glued together, the first two texts would read "abcdef" and falsely hold "cd"; only "cde" at
    // 2 may match.
    const CHistoryIndex index = Index({"abc", "def", "cde"});
    EXPECT_EQ(index.Find("cd"), std::vector<uint32_t>{2});
    // The explicit length keeps the NUL in the search. Cut at the NUL it would be "c", which
    // matches 0 and 2.
    EXPECT_TRUE(index.Find(std::string_view("c\0d", 3)).empty());
    EXPECT_EQ(index.Find("c"), (std::vector<uint32_t>{0, 2}));
}

TEST(HistoryIndex, HoldsNoCase)
{
    EXPECT_TRUE(HoldsNoCase("Hello World", "o w"));
    EXPECT_TRUE(HoldsNoCase("x", ""));
    EXPECT_FALSE(HoldsNoCase("Hello", "help"));
}

} // namespace
