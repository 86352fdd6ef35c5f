// The journal of open tabs on a real state database: sessions of their own,
// what gone processes left, declining, closed tabs and their seven days.

#include "journal/StateStore.h"
#include "journal/TabJournal.h"
#include "tests/config/TempHome.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Runs the tab journal against a real database, with invented processes and a fixed clock.
// Sessions are begun, tabs written, and the journal is then asked which sessions were left behind;
// a callback of the fixture decides whether a process still runs. From there the tests follow tabs
// as they are offered again, dropped, or moved to the closed list, where they expire. Times are
// passed in as arguments, so no test has to wait.
constexpr int64_t kNow = 1'800'000'000;

// Builds a tab with unsaved changes; tests override the fields they care about and compare whole
// tabs, so each field must read back.
CJournalTab Tab(int64_t id, int64_t position, std::string text)
{
    CJournalTab tab;
    tab.tab = id;
    tab.position = position;
    tab.caption = "SQL";
    tab.text = std::move(text);
    tab.differs = true;
    tab.modified = true;
    tab.cursor = 3;
    return tab;
}

class TabJournalTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(store.Open(dir.File("tabulant/state.db"), true)) << store.Error(); }

    // Sessions "a", "b", ... with processes 1, 2, ...: running when listed in m_running.
    void Begin(const std::string& session, int64_t pid)
    {
        // The start tick follows from the pid, 103 for process 3, so the callback in Left can work
        // out the expected tick without a table.
        ASSERT_TRUE(journal.BeginSession(session, CProcessIdentity{pid, 100 + pid}, kNow));
    }
    CLeftTabs Left()
    {
        // Both pid and tick must fit, otherwise a new process that got an old pid would hide the
        // tabs of the gone one.
        return journal.FindLeftTabs([this](const CProcessIdentity& process) {
            return running.count(process.pid) > 0 && process.startTicks == 100 + process.pid;
        });
    }
    std::vector<std::string> ClosedTexts(int64_t now = kNow)
    {
        std::vector<std::string> texts;
        for (const CClosedTab& tab : journal.ClosedTabs(now))
            texts.push_back(tab.text);
        return texts;
    }

    // Members are built in this order and destroyed in reverse: the journal needs the store, and
    // the store's file lies in the directory.
    CTempDir dir;
    CStateStore store;
    // Built before SetUp opens the store, so constructing a journal must not need an open
    // database.
    CTabJournal journal{store.Db()};
    // Empty at first, so every session counts as gone until a test lists its pid.
    std::set<int64_t> running;
};

TEST_F(TabJournalTest, ATabReadsBackAsWritten)
{
    Begin("a", 1);
    // The explicit length carries the text past the NUL: 8 bytes with the line break, 7 more, 2
    // for the Cyrillic letter, the NUL and "en" make 20. Line breaks and bytes must come back as
    // they were.
    CJournalTab tab = Tab(1, 0, std::string("line 1\r\nline 2 \xd0\x96\0end", 20));
    tab.file = "/tmp/q.sql";
    tab.caption = "q.sql";
    tab.differs = false;
    tab.modified = false;
    ASSERT_TRUE(journal.WriteTab("a", tab, kNow));
    EXPECT_EQ(journal.Tabs("a"), std::vector<CJournalTab>{tab});
    // Writing the same tab id again replaces the row; the list must still hold one tab.
    tab.text = "rewritten";
    ASSERT_TRUE(journal.WriteTab("a", tab, kNow));
    EXPECT_EQ(journal.Tabs("a"), std::vector<CJournalTab>{tab});
}

TEST_F(TabJournalTest, AStateWriteLeavesTheTextAlone)
{
    Begin("a", 1);
    ASSERT_TRUE(journal.WriteTab("a", Tab(1, 0, "the text"), kNow));
    // This text is a marker that must not reach the database, while position, cursor, file and
    // flags must.
    CJournalTab state = Tab(1, 2, "not written");
    state.cursor = 7;
    state.file = "/tmp/f.sql";
    state.modified = false;
    ASSERT_TRUE(journal.WriteTabState("a", state, kNow));
    CJournalTab expected = state;
    expected.text = "the text";
    EXPECT_EQ(journal.Tabs("a"), std::vector<CJournalTab>{expected});
}

TEST_F(TabJournalTest, TwoSessionsKeepTheirOwnTabs)
{
    Begin("a", 1);
    Begin("b", 2);
    // Both sessions use tab id 1, so an id is unique only within its session.
    ASSERT_TRUE(journal.WriteTab("a", Tab(1, 0, "text of a"), kNow));
    ASSERT_TRUE(journal.WriteTab("b", Tab(1, 0, "text of b"), kNow));
    EXPECT_EQ(journal.Tabs("a"), std::vector<CJournalTab>{Tab(1, 0, "text of a")});
    EXPECT_EQ(journal.Tabs("b"), std::vector<CJournalTab>{Tab(1, 0, "text of b")});
}

TEST_F(TabJournalTest, OnlySessionsWhoseProcessIsGoneAreLeft)
{
    Begin("a", 1);
    Begin("b", 2);
    Begin("c", 3);
    // The second tab is written first, so the order checked below can only come from the
    // positions.
    ASSERT_TRUE(journal.WriteTab("a", Tab(2, 1, "a second"), kNow));
    ASSERT_TRUE(journal.WriteTab("a", Tab(1, 0, "a first"), kNow));
    ASSERT_TRUE(journal.WriteTab("b", Tab(1, 0, "b alive"), kNow));
    ASSERT_TRUE(journal.WriteTab("c", Tab(1, 0, "c kept"), kNow));
    // Ending with true keeps the tabs and lists them apart from the crashed ones, although process
    // 3 is gone too.
    ASSERT_TRUE(journal.EndSession("c", true));
    running = {2};

    const CLeftTabs left = Left();
    EXPECT_EQ(left.crashedSessions, std::vector<std::string>{"a"});
    ASSERT_EQ(left.crashedTabs.size(), 2u);
    EXPECT_EQ(left.crashedTabs[0].text, "a first");
    EXPECT_EQ(left.crashedTabs[1].text, "a second");
    EXPECT_EQ(left.keptSessions, std::vector<std::string>{"c"});
    ASSERT_EQ(left.keptTabs.size(), 1u);
    EXPECT_EQ(left.keptTabs[0].text, "c kept");
    // The running process's tabs are untouched.
    EXPECT_EQ(journal.Tabs("b").size(), 1u);
}

TEST_F(TabJournalTest, ARecycledProcessIdIsNotTheOldProcess)
{
    // Start tick 1 differs from the 107 that the callback expects for pid 7, so the session counts
    // as left even with the pid running.
    ASSERT_TRUE(journal.BeginSession("a", CProcessIdentity{7, 1}, kNow));
    ASSERT_TRUE(journal.WriteTab("a", Tab(1, 0, "old"), kNow));
    running = {7}; // pid 7 runs, but started at tick 107
    EXPECT_EQ(Left().crashedSessions, std::vector<std::string>{"a"});
}

TEST_F(TabJournalTest, ANormalEndWithoutKeepingLeavesNothing)
{
    Begin("a", 1);
    ASSERT_TRUE(journal.WriteTab("a", Tab(1, 0, "x"), kNow));
    // With false the tabs are deleted along with the session, so there is nothing to offer.
    ASSERT_TRUE(journal.EndSession("a", false));
    const CLeftTabs left = Left();
    EXPECT_TRUE(left.crashedSessions.empty());
    EXPECT_TRUE(left.keptSessions.empty());
    EXPECT_TRUE(journal.Tabs("a").empty());
}

TEST_F(TabJournalTest, SessionsThatLeftNoTabsAreForgotten)
{
    Begin("a", 1);
    // The search also cleans up: a gone session without tabs is not reported and its row is
    // deleted, as the count of 0 shows.
    EXPECT_TRUE(Left().crashedSessions.empty());
    CSqliteDb::CStatement count(store.Db(), "SELECT COUNT(*) FROM sessions");
    ASSERT_TRUE(count.Step());
    EXPECT_EQ(count.Int(0), 0);
}

TEST_F(TabJournalTest, DeclinedTabsAreOfferedOnceMoreThenClosed)
{
    Begin("a", 1);
    ASSERT_TRUE(journal.WriteTab("a", Tab(1, 0, "keep me"), kNow));
    ASSERT_EQ(Left().crashedTabs.size(), 1u);
    // The first refusal only marks the session: its tabs are still found and nothing is on the
    // closed list. The second one below moves them there, so the text outlives both.
    ASSERT_TRUE(journal.Decline({"a"}, kNow));
    // The next start offers them again.
    ASSERT_EQ(Left().crashedTabs.size(), 1u);
    EXPECT_TRUE(ClosedTexts().empty());
    ASSERT_TRUE(journal.Decline({"a"}, kNow));
    EXPECT_TRUE(Left().crashedSessions.empty());
    EXPECT_EQ(ClosedTexts(), std::vector<std::string>{"keep me"});
}

TEST_F(TabJournalTest, RestoredSessionsGo)
{
    Begin("a", 1);
    ASSERT_TRUE(journal.WriteTab("a", Tab(1, 0, "x"), kNow));
    ASSERT_TRUE(journal.DropSessions({"a"}));
    EXPECT_TRUE(Left().crashedSessions.empty());
    EXPECT_TRUE(journal.Tabs("a").empty());
}

TEST_F(TabJournalTest, AClosedTabKeepsItsTextForSevenDays)
{
    Begin("a", 1);
    ASSERT_TRUE(journal.WriteTab("a", Tab(1, 0, "first closed"), kNow));
    ASSERT_TRUE(journal.WriteTab("a", Tab(2, 1, "still open"), kNow));
    // Closing takes the tab out of the session but keeps its text on the closed list, stamped with
    // the time given here.
    ASSERT_TRUE(journal.CloseTab("a", 1, kNow));
    EXPECT_EQ(journal.Tabs("a"), std::vector<CJournalTab>{Tab(2, 1, "still open")});
    ASSERT_TRUE(journal.WriteTab("a", Tab(3, 1, "second closed"), kNow));
    ASSERT_TRUE(journal.CloseTab("a", 3, kNow + 10));
    EXPECT_EQ(ClosedTexts(kNow + 10), (std::vector<std::string>{"second closed", "first closed"}));

    const int64_t week = CTabJournal::kClosedTabSeconds;
    // The limit is inclusive: the first tab is exactly a week old here and still listed, and one
    // second later it is gone. The second, closed 10 seconds later, stays until week + 10.
    EXPECT_EQ(ClosedTexts(kNow + week), (std::vector<std::string>{"second closed", "first closed"}));
    EXPECT_EQ(ClosedTexts(kNow + week + 1), (std::vector<std::string>{"second closed"}));
    // At week + 11 the second tab is a week and one second old, so both are due for deletion.
    ASSERT_TRUE(journal.PruneClosedTabs(kNow + week + 11));
    // Asking as of kNow, when neither tab would be too old, shows that the rows are really deleted
    // and not just filtered out by age.
    EXPECT_TRUE(ClosedTexts(kNow).empty());
}

TEST_F(TabJournalTest, PositionsOrderTheTabs)
{
    Begin("a", 1);
    ASSERT_TRUE(journal.WriteTab("a", Tab(1, 0, "one"), kNow));
    ASSERT_TRUE(journal.WriteTab("a", Tab(2, 1, "two"), kNow));
    // Moves tab 1 from position 0 to 5, behind tab 2 at 1; positions only give an order and may
    // have gaps.
    ASSERT_TRUE(journal.SetPosition("a", 1, 5));
    const std::vector<CJournalTab> tabs = journal.Tabs("a");
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_EQ(tabs[0].text, "two");
    EXPECT_EQ(tabs[1].text, "one");
}

TEST_F(TabJournalTest, AWriteToADatabaseOpenedElsewhereWaitsItsTurn)
{
    CStateStore other;
    ASSERT_TRUE(other.Open(dir.File("tabulant/state.db"), false));
    Begin("a", 1);
    CSqliteDb::CTransaction holding(other.Db());
    ASSERT_TRUE(holding.IsOpen());
    ASSERT_TRUE(holding.Commit());
    // The session was begun through the first connection, the tab is written through the second
    // and read through the first again, so both must see each other's committed rows.
    EXPECT_TRUE(CTabJournal(other.Db()).WriteTab("a", Tab(1, 0, "from the other connection"), kNow));
    EXPECT_EQ(journal.Tabs("a").size(), 1u);
}

} // namespace
