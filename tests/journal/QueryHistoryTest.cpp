// The statement history on a real state database: entries in, passwords
// masked, and the History list's search over every entry.

#include "journal/QueryHistory.h"
#include "journal/StateStore.h"
#include "tests/config/TempHome.h"

#include <gtest/gtest.h>

namespace {

// The two entries leave different optionals empty: the first has 200 and no error, the second an
// error and no number. Whole entries are compared, so an empty optional must come back empty and
// not as zero or an empty text.
TEST(QueryHistory, EntriesReadBackNewestFirst)
{
    CTempDir dir;
    CStateStore store;
    ASSERT_TRUE(store.Open(dir.File("state.db"), true));
    CQueryHistory history(store.Db());
    CHistoryEntry ok{1000, "127.0.0.1:3306", "shop", "SELECT * FROM orders", 12, 200, std::nullopt};
    CHistoryEntry failed{2000, "db.example:3307", "", "SELEC 1", 1, std::nullopt, "You have an error"};
    ASSERT_TRUE(history.Add(ok));
    ASSERT_TRUE(history.Add(failed));
    EXPECT_EQ(history.Latest(10), (std::vector<CHistoryEntry>{failed, ok}));
    // The limit cuts from the old end: with room for one, the entry added last stays.
    EXPECT_EQ(history.Latest(1), std::vector<CHistoryEntry>{failed});
}

// A server error often quotes the statement it refuses, so the password has to be masked in the
// error text as well as in the statement.
TEST(QueryHistory, PasswordsAreMaskedInTheStatementAndItsError)
{
    CTempDir dir;
    CStateStore store;
    ASSERT_TRUE(store.Open(dir.File("state.db"), true));
    CQueryHistory history(store.Db());
    CHistoryEntry entry;
    entry.statement = "CREATE USER bob IDENTIFIED BY 'n0tInTheFile' oops";
    entry.error = "You have an error in your SQL syntax; near 'IDENTIFIED BY 'n0tInTheFile' oops'";
    CHistoryEntry other;
    other.statement = "SET PASSWORD = PASSWORD('s3cond')";
    // Both forms of Add, the single entry and the vector, are given a password, so neither may
    // store it unmasked.
    ASSERT_TRUE(history.Add(entry));
    ASSERT_TRUE(history.Add(std::vector<CHistoryEntry>{other}));
    const std::vector<CHistoryEntry> latest = history.Latest(10);
    ASSERT_EQ(latest.size(), 2u);
    EXPECT_EQ(latest[1].statement, "CREATE USER bob IDENTIFIED BY '***' oops");
    EXPECT_EQ(latest[1].error.value_or(""), "You have an error in your SQL syntax; near 'IDENTIFIED BY '***' oops'");
    EXPECT_EQ(latest[0].statement, "SET PASSWORD = PASSWORD('***')");
    // Moves what the write-ahead log holds into state.db. Without it the searches below could miss
    // a password merely because its page was still in the log.
    ASSERT_TRUE(store.Db().Exec("PRAGMA wal_checkpoint(TRUNCATE)"));
    const std::string file = dir.Read("state.db").value_or("");
    EXPECT_EQ(file.find("n0tInTheFile"), std::string::npos);
    EXPECT_EQ(file.find("s3cond"), std::string::npos);
}

// A history of the statements given, the first one oldest.
struct CHistoryOf
{
    explicit CHistoryOf(const std::vector<std::string>& statements)
    {
        // EXPECT and not ASSERT: a fatal assertion returns from its function with a value
        // expression, which a constructor does not allow.
        EXPECT_TRUE(store.Open(dir.File("state.db"), true));
        std::vector<CHistoryEntry> entries;
        for (const std::string& statement : statements) {
            CHistoryEntry& entry = entries.emplace_back();
            entry.statement = statement;
        }
        // The entries carry no time of their own, so newest first has to follow from their order
        // in this one vector.
        EXPECT_TRUE(CQueryHistory(store.Db()).Add(std::move(entries)));
    }

    // The statements found, newest first.
    std::vector<std::string> Found(std::string_view text)
    {
        std::vector<std::string> found;
        for (const CHistoryEntry& entry : CQueryHistory(store.Db()).Find(text, 100).entries)
            found.push_back(entry.statement);
        return found;
    }

    // Declared before the store, so it is destroyed after it: the database is closed before its
    // directory goes.
    CTempDir dir;
    CStateStore store;
};

TEST(QueryHistory, FindsSubstringsWithoutCaseNewestFirst)
{
    // The empty statement is found by the empty text alone. Joined end to end in this order, "x =
    // 1" and "select 1" would hold "1select", which the last case must not find.
    CHistoryOf history({"DELETE FROM customers", "", "UPDATE orders SET x = 1", "select 1", "SELECT * FROM Orders"});
    struct Case
    {
        const char* text;
        std::vector<std::string> found;
    };
    const std::vector<Case> cases{
        {"", {"SELECT * FROM Orders", "select 1", "UPDATE orders SET x = 1", "", "DELETE FROM customers"}},
        {"orders", {"SELECT * FROM Orders", "UPDATE orders SET x = 1"}},
        {"ORDERS", {"SELECT * FROM Orders", "UPDATE orders SET x = 1"}},
        {"select", {"SELECT * FROM Orders", "select 1"}},
        {"1", {"select 1", "UPDATE orders SET x = 1"}},
        {"rs SET", {"UPDATE orders SET x = 1"}},
        {"nothing", {}},
        // A match never spans two statements.
        {"orderscustomers", {}},
        {"1select", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(history.Found(c.text), c.found) << c.text;
}

// Ten of the 1000 statements are marked: 7, 107 and so on to 907. The first page of 4 takes 907
// down to 607 and leaves six for the loop, which goes on from the page's below value.
TEST(QueryHistory, FindLooksAtEveryEntryAPageAtATime)
{
    std::vector<std::string> statements;
    for (int i = 0; i < 1000; ++i)
        statements.push_back("SELECT " + std::to_string(i) + (i % 100 == 7 ? " -- marked" : ""));
    CHistoryOf history(statements);
    CQueryHistory search(history.store.Db());
    // Pages of 4 then the rest, however few entries each step may look at.
    CHistoryPage first = search.Find("MARKED", 4);
    ASSERT_EQ(first.entries.size(), 4u);
    EXPECT_EQ(first.entries[0].statement, "SELECT 907 -- marked");
    EXPECT_EQ(first.entries[3].statement, "SELECT 607 -- marked");
    EXPECT_FALSE(first.atEnd);
    std::vector<std::string> rest;
    int64_t below = first.below;
    // Each step may look at 150 entries at most, so a page can come back short, or empty, with
    // matches still further down. Only atEnd ends the loop.
    for (bool atEnd = false; !atEnd;) {
        CHistoryPage page = search.Find("marked", 100, below, 150);
        for (const CHistoryEntry& entry : page.entries)
            rest.push_back(entry.statement);
        // Unless the end is reached, below has to fall with each page, or the next step would look
        // at the same entries again.
        EXPECT_TRUE(page.atEnd || page.below < below);
        below = page.below;
        atEnd = page.atEnd;
    }
    EXPECT_EQ(rest, (std::vector<std::string>{"SELECT 507 -- marked", "SELECT 407 -- marked", "SELECT 307 -- marked",
                                              "SELECT 207 -- marked", "SELECT 107 -- marked", "SELECT 7 -- marked"}));
}

TEST(QueryHistory, HoldsNoCase)
{
    EXPECT_TRUE(HoldsNoCase("Hello World", "o w"));
    EXPECT_TRUE(HoldsNoCase("x", ""));
    EXPECT_FALSE(HoldsNoCase("Hello", "help"));
    // Only ASCII letters are compared without case.
    EXPECT_FALSE(HoldsNoCase("\xc3\x89t\xc3\xa9", "\xc3\xa9t"));
}

} // namespace
