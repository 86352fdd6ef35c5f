// The statement history on a real state database.

#include "journal/QueryHistory.h"
#include "journal/StateStore.h"
#include "tests/config/TempHome.h"

#include <gtest/gtest.h>

namespace {

// Writes entries through the history into a database file in a temporary directory and reads them
// back. One test checks order, limit and every field; the other checks that a password is masked
// both in the statement and in the error quoting it, then looks for it in the raw file.
TEST(QueryHistory, EntriesReadBackNewestFirst)
{
    CTempDir dir;
    CStateStore store;
    ASSERT_TRUE(store.Open(dir.File("state.db"), true));
    CQueryHistory history(store.Db());
    // The two entries complement each other: each leaves empty an optional field that the other
    // fills, so both states must survive the round trip.
    CHistoryEntry ok{1000, "127.0.0.1:3306", "shop", "SELECT * FROM orders", 12, 200, std::nullopt};
    CHistoryEntry failed{2000, "db.example:3307", "", "SELEC 1", 1, std::nullopt, "You have an error"};
    ASSERT_TRUE(history.Add(ok));
    ASSERT_TRUE(history.Add(failed));
    EXPECT_EQ(history.Latest(), (std::vector<CHistoryEntry>{failed, ok}));
    EXPECT_EQ(history.Latest(1), std::vector<CHistoryEntry>{failed});
}

TEST(QueryHistory, PasswordsAreMaskedInTheStatementAndItsError)
{
    CTempDir dir;
    CStateStore store;
    ASSERT_TRUE(store.Open(dir.File("state.db"), true));
    CQueryHistory history(store.Db());
    CHistoryEntry entry;
    entry.statement = "CREATE USER bob IDENTIFIED BY 'n0tInTheFile' oops";
    entry.error = "You have an error in your SQL syntax; near 'IDENTIFIED BY 'n0tInTheFile' oops'";
    ASSERT_TRUE(history.Add(entry));
    const std::vector<CHistoryEntry> latest = history.Latest();
    ASSERT_EQ(latest.size(), 1u);
    EXPECT_EQ(latest[0].statement, "CREATE USER bob IDENTIFIED BY '***' oops");
    EXPECT_EQ(latest[0].error.value_or(""), "You have an error in your SQL syntax; near 'IDENTIFIED BY '***' oops'");
    // Moves the rows from the write-ahead log into the main file. Without it the search below
    // could pass merely because the entry was not in state.db yet.
    ASSERT_TRUE(store.Db().Exec("PRAGMA wal_checkpoint(TRUNCATE)"));
    EXPECT_EQ(dir.Read("state.db").value_or("").find("n0tInTheFile"), std::string::npos);
}

} // namespace
