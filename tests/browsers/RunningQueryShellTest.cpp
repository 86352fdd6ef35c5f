// The shell around running queries: the browsers follow what scripts change,
// they reconnect a broken session, and closing the window stops a run.

#include "tests/browsers/BrowserFixture.h"

#include "browsers/DBLeftView.h"
#include "sql/MainSQLView.h"
#include "sql/SQLQueryView.h"
#include "tests/support/RunWait.h"
#include "tests/support/TestServer.h"
#include "ui/CommandIds.h"

#include <QSignalSpy>
#include <gmock/gmock.h>

using ::testing::Contains;
using ::testing::Not;

// Runs scripts in query tabs and checks what the rest of the window makes of them: browser lists
// that follow objects created and dropped, a session restored after its connection is killed, and
// a close that ends a running statement. Scripts go through the editor and the Execute command,
// and WaitForRun marks the point from which the lists can be checked. A second, administrative
// connection prepares, disturbs and inspects the server from outside the session under test.
TEST_F(BrowserTest, BrowsersFollowTheObjectsAScriptCreatesAndDrops)
{
    auto& tables = Show(EObjectKind::Table);
    ASSERT_TRUE(Select(tables, "notes"));
    const std::string db = "`" + s_database + "`.";
    Command(ID_DB_SHOW_QUERY);
    CMainSQLView* query = ActiveQuery();
    ASSERT_NE(query, nullptr);
    query->Editor()->SetText("CREATE TABLE followed (a INT);\r\nCREATE VIEW followed_view AS SELECT a FROM followed;");
    Command(ID_QUERY_EXECUTE);
    ASSERT_TRUE(WaitForRun(query));

    EXPECT_THAT(Names(tables), Contains("followed"));
    EXPECT_THAT(Names(*Find(EObjectKind::View)), Contains("followed_view"));
    std::string selected;
    EXPECT_TRUE(tables.GetSelectedName(selected));
    // The list was filled again with a new table in it, yet the earlier selection must survive.
    EXPECT_EQ(selected, "notes");
    Show(EObjectKind::Table);
    EXPECT_TRUE(DetailsShown(tables));
    EXPECT_EQ(Details(tables).size(), 2u);
    Command(ID_DB_SHOW_QUERY);
    // Fetched again because the tables browser was current in between, and the script must go to
    // the tab that is current now.
    query = ActiveQuery();

    query->Editor()->SetText("DROP VIEW followed_view;\r\nDROP TABLE followed;");
    Command(ID_QUERY_EXECUTE);
    ASSERT_TRUE(WaitForRun(query));
    EXPECT_THAT(Names(tables), Not(Contains("followed")));
    EXPECT_THAT(Names(*Find(EObjectKind::View)), Not(Contains("followed_view")));
}

// A dump keeps its views inside executable comments, which the server runs.
TEST_F(BrowserTest, ADumpRunInATabShowsItsViewsInTheBrowser)
{
    const std::string source = test_server::FreshDatabase(test_server::UniqueName("dumped"));
    test_server::Admin("CREATE TABLE `" + source + "`.dumped_base (a INT);"
                       "CREATE VIEW `" + source + "`.dumped_view AS SELECT a FROM `" + source + "`.dumped_base;");
    const std::string script = test_server::DumpDatabase(source);
    // The source is dropped before the script runs, so the view can come only from the dump.
    test_server::DropDatabase(source);
    // Guards the premise: if the dump wrote its view in another form, the test would no longer
    // cover comments that the server executes.
    ASSERT_NE(script.find("/*!50001 VIEW `dumped_view`"), std::string::npos) << script;

    CMainBrowserView& views = Show(EObjectKind::View);
    ASSERT_THAT(Names(views), Not(Contains("dumped_view")));
    Command(ID_DB_SHOW_QUERY);
    CMainSQLView* query = ActiveQuery();
    ASSERT_NE(query, nullptr);
    query->Editor()->SetText(script);
    Command(ID_QUERY_EXECUTE);
    ASSERT_TRUE(WaitForRun(query));
    const std::string db = "`" + s_database + "`.";
    // The result is kept and checked after the cleanup, so a failure does not leave the view and
    // its table behind for later tests.
    const bool viewShown = ::testing::Value(Names(*Find(EObjectKind::View)), Contains("dumped_view"));
    test_server::Admin("DROP VIEW " + db + "dumped_view; DROP TABLE " + db + "dumped_base;");
    EXPECT_TRUE(viewShown);
}

TEST_F(BrowserTest, ABrowserReconnectsABrokenSessionOnce)
{
    auto& tables = Show(EObjectKind::Table);
    // Cuts the session's connection from the server's side, so the session finds out only when
    // Refresh next uses it.
    test_server::Admin("KILL CONNECTION " + std::to_string(session->GetThreadId()));
    Command(ID_ELEMENT_REFRESH);
    EXPECT_THAT(Names(tables), Contains("items"));
    EXPECT_EQ(StatusText(), "Reconnected to the server");
    EXPECT_TRUE(session->IsConnected());
}

TEST_F(BrowserTest, ClosingTheWindowWhileATabRunsAsksThenStopsItAndCloses)
{
    Command(ID_DB_SHOW_QUERY);
    CMainSQLView* query = ActiveQuery();
    ASSERT_NE(query, nullptr);
    // The alias marks the statement so that it can be found in the server's process list
    // afterwards.
    query->Editor()->SetText("SELECT SLEEP(60) AS window_sleep");
    QSignalSpy started(query, &CMainSQLView::StatementStarted);
    Command(ID_QUERY_EXECUTE);
    // Waits until the statement has started; closing any earlier might meet no running query and
    // ask nothing.
    ASSERT_TRUE(started.wait(10000));

    bool closed = false;
    QObject::connect(frame.get(), &CMainFrame::Closed, [&] { closed = true; });
    // The answers are queued first, as the questions come up inside close(). Yes goes to the first
    // one, whose text is checked below.
    prompter.Answer(IDYES);
    prompter.Answer(IDNO);
    frame->close();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(tabs->Views().empty());
    EXPECT_EQ(prompter.Texts().front(), "A query is running in this tab. Cancel it and close the tab?");
    // The process list also shows this very query, which contains the marker too; the second
    // condition leaves it out. An empty result means that the sleep has ended on the server and
    // not just in the window.
    EXPECT_TRUE(test_server::AdminRows("SELECT ID FROM INFORMATION_SCHEMA.PROCESSLIST WHERE INFO LIKE "
                                       "'%window_sleep%' AND INFO NOT LIKE '%PROCESSLIST%'")
                    .empty());
}
