// Scripts run off the window's thread, on a connection of the tab's own:
// the window keeps turning, Cancel stops them, a broken connection is made
// again, and the message says what ran.

#include "tests/sql/QueryTabFixture.h"

#include "sql/ResultGrid.h"
#include "sql/SQLQueryView.h"
#include "sql/SQLResultView.h"
#include "tests/support/OwnServer.h"
#include "tests/support/RunWait.h"
#include "tests/support/TestServer.h"
#include "tests/support/TimeLimit.h"
#include "ui/CommandIds.h"

#include <QElapsedTimer>
#include <QTest>
#include <QSignalSpy>
#include <QTimer>

namespace {

// Drives SQL scripts through query tabs against a live MySQL server and checks what the user would
// then see and what the server really holds. A test opens a tab with its script and sends Execute,
// then waits either for the StatementStarted signal, to act in the middle of a run, or for the run
// to end. After that it reads the tab's message, its grid, the frame's records and rows fetched
// outside the tab. RunningQueryTest works on the shared test server, while OwnServerRunTest moves
// the session to a server it starts itself, because its tests take that server down or freeze it.
std::string Message(CMainSQLView* view) { return view->Message()->toPlainText().toStdString(); }

std::string FirstCell(CMainSQLView* view)
{
    return view->Grid()->model()->index(0, 0).data().toString().toStdString();
}


} // namespace

class RunningQueryTest : public QueryTabTest
{
protected:
    // Starts Execute and waits until the worker sends the first statement.
    void Start(CMainSQLView* view)
    {
        // The spy has to be in place before Execute is sent, since it records only signals emitted
        // after it was made.
        QSignalSpy started(view, &CMainSQLView::StatementStarted);
        frame->OnCommand(ID_QUERY_EXECUTE);
        ASSERT_TRUE(view->IsRunning());
        // The count is looked at first because the signal may already have come during OnCommand;
        // wait would then sit out its ten seconds for another one.
        ASSERT_TRUE(started.count() > 0 || started.wait(10000));
    }

    std::vector<std::string> Rows(const std::string& sql) { return test_server::AdminRows(sql); }
};

TEST_F(RunningQueryTest, TheWindowKeepsTurningWhileAStatementRuns)
{
    CMainSQLView* view = Open("SELECT SLEEP(2) AS slept");
    int ticks = 0;
    QTimer timer;
    // The timer fires only when this thread's event loop turns. Two seconds of sleep at 20 ms a
    // tick allow about 100 ticks, so the later demand for more than 20 leaves room for a slow
    // machine, yet a blocked window would fail it.
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(20);
    Start(view);

    // The tab is busy, its Execute is off, Cancel is on, the editor takes typing.
    EXPECT_EQ(frame->busy.count(view), 1u);
    EXPECT_FALSE(view->IsCommandEnabled(ID_QUERY_EXECUTE));
    EXPECT_FALSE(view->IsCommandEnabled(ID_QUERY_EXECUTE_SELECTION));
    EXPECT_TRUE(view->IsCommandEnabled(ID_QUERY_CANCEL));
    view->Editor()->appendPlainText("-- typed while it runs");

    ASSERT_TRUE(WaitForRun(view, 20000));
    EXPECT_GT(ticks, 20) << "the event loop did not turn while the statement ran";
    // SLEEP gives 0 when it slept its full time and was not interrupted.
    EXPECT_EQ(FirstCell(view), "0");
    EXPECT_TRUE(frame->busy.empty());
    EXPECT_TRUE(view->IsCommandEnabled(ID_QUERY_EXECUTE));
    EXPECT_FALSE(view->IsCommandEnabled(ID_QUERY_CANCEL));
    EXPECT_NE(view->Editor()->toPlainText().indexOf("typed while it runs"), -1);
}

TEST_F(RunningQueryTest, CancelEndsTheRunningStatementAndTheRestDoesNotRun)
{
    test_server::Admin("CREATE TABLE " + s_database + ".after_cancel (v INT)");
    CMainSQLView* view = Open("SELECT SLEEP(60);\r\nINSERT INTO after_cancel VALUES (1);");
    Start(view);
    QElapsedTimer clock;
    clock.start();
    Command(ID_QUERY_CANCEL);
    // The statement would sleep for 60 seconds, so an end within this limit can only come from the
    // cancel.
    EXPECT_LT(clock.elapsed(), TimeLimitMs(2000));
    // The INSERT stands behind the cancelled statement; an empty table shows that it did not run.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM " + s_database + ".after_cancel"), std::vector<std::string>{"0"});
    EXPECT_NE(Message(view).find("Statement 1 (line 1, column 1) was cancelled. 0 statements before it "
                                 "succeeded; the statements after it did not run."),
              std::string::npos)
        << Message(view);
    // A cancelled run leaves the text marked as modified.
    EXPECT_TRUE(view->IsModified());

    // The tab's connection still serves.
    view->Editor()->SetText("SELECT 2 AS two");
    Command(ID_QUERY_EXECUTE);
    EXPECT_EQ(FirstCell(view), "2");
}

TEST_F(RunningQueryTest, TheMessageSaysWhichStatementFailedWhereAndWhatRan)
{
    test_server::Admin("CREATE TABLE " + s_database + ".ran (v INT)");
    const std::string failing = "INSERT INTO missing_table VALUES (3);";
    CMainSQLView* view = Open("INSERT INTO ran VALUES (1);\r\n\r\nINSERT INTO ran VALUES (2);\r\n  " + failing +
                              "\r\nINSERT INTO ran VALUES (4);");
    Command(ID_QUERY_EXECUTE);
    const std::string message = Message(view);
    // The status text as before, then the summary.
    EXPECT_EQ(message.find("Successfull on "), 0u) << message;
    EXPECT_NE(message.find("MySql query error: Table '" + s_database + ".missing_table' doesn't exist\n\n"
                           "Statement 3 (line 4, column 3) failed: Table '" + s_database +
                           ".missing_table' doesn't exist. 2 statements before it succeeded; the statements "
                           "after it did not run."),
              std::string::npos)
        << message;
    // The failed statement is left selected in the editor, with its semicolon but without the two
    // spaces before it.
    EXPECT_EQ(view->Editor()->textCursor().selectedText().toStdString(), failing);
    // Rows 1 and 2 stay although the script failed, and 4 is absent because the run stopped at the
    // error. This has to be read before the selection is run below, which inserts 2 once more.
    EXPECT_EQ(Rows("SELECT v FROM " + s_database + ".ran ORDER BY v"), (std::vector<std::string>{"1", "2"}));

    // Execute selection counts from the selection, in the editor's lines.
    QTextCursor cursor = view->Editor()->textCursor();
    cursor.setPosition(view->Editor()->toPlainText().indexOf("INSERT INTO ran VALUES (2)"));
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    view->Editor()->setTextCursor(cursor);
    Command(ID_QUERY_EXECUTE_SELECTION);
    EXPECT_NE(Message(view).find("Statement 2 (line 4, column 3) failed"), std::string::npos) << Message(view);
    EXPECT_EQ(view->Editor()->textCursor().selectedText().toStdString(), failing);
}

TEST_F(RunningQueryTest, TwoTabsRunAtOnceEachOnItsOwnConnection)
{
    CMainSQLView* first = Open("SET @tab = 'first'; SELECT SLEEP(1), CONNECTION_ID() AS id");
    Start(first);
    CMainSQLView* second = Open("SET @tab = 'second'; SELECT SLEEP(1), CONNECTION_ID() AS id");
    Start(second);
    // The first script's one-second sleep is what lets both runs overlap; without this check the
    // two could have run one after the other.
    EXPECT_TRUE(first->IsRunning());
    ASSERT_TRUE(WaitForRun(first));
    ASSERT_TRUE(WaitForRun(second));
    // Column 0 holds the result of SLEEP, so the connection's id is in column 1.
    const QString firstId = first->Grid()->model()->index(0, 1).data().toString();
    const QString secondId = second->Grid()->model()->index(0, 1).data().toString();
    EXPECT_FALSE(firstId.isEmpty());
    EXPECT_NE(firstId, secondId);

    // What a script set stays with its tab.
    for (CMainSQLView* view : {first, second}) {
        // A user variable lives as long as its server connection and reads NULL on a new one.
        // Getting the value back therefore shows that a tab's later run uses the same connection
        // as its earlier one.
        view->Editor()->SetText("SELECT @tab AS tab");
        view->OnExecute();
        ASSERT_TRUE(WaitForRun(view));
    }
    EXPECT_EQ(FirstCell(first), "first");
    EXPECT_EQ(FirstCell(second), "second");
}

TEST_F(RunningQueryTest, ClosingARunningTabAsksThenCancelsAndCloses)
{
    CMainSQLView* view = Open("SELECT SLEEP(60) AS closing_sleep");
    Start(view);
    // The answer is queued before the close that asks for it. With No, the tab stays open and its
    // statement goes on running.
    prompter.Answer(IDNO);
    tabs->CloseActiveTab();
    ASSERT_EQ(tabs->Views().size(), 1u);
    ASSERT_EQ(prompter.Messages().size(), 1u);
    EXPECT_EQ(prompter.Messages()[0].text, "A query is running in this tab. Cancel it and close the tab?");
    EXPECT_EQ(prompter.Messages()[0].buttons, EButtons::YesNo);
    EXPECT_TRUE(view->IsRunning());

    QElapsedTimer clock;
    clock.start();
    prompter.Answer(IDYES);
    // The text was never run: the save question follows.
    prompter.Answer(IDNO);
    tabs->CloseActiveTab();
    EXPECT_TRUE(tabs->Views().empty());
    EXPECT_LT(clock.elapsed(), TimeLimitMs(4000));
    // The alias closing_sleep marks the statement in the server's process list. The second
    // condition leaves out this query itself, whose own text also contains the alias.
    EXPECT_TRUE(Rows("SELECT ID FROM INFORMATION_SCHEMA.PROCESSLIST WHERE INFO LIKE '%closing_sleep%'"
                     " AND INFO NOT LIKE '%PROCESSLIST%'")
                    .empty());
}

TEST_F(RunningQueryTest, ScriptsThatChangeObjectsTellTheFrame)
{
    Open("CREATE TABLE made_here (a INT);\r\nCREATE VIEW seen_here AS SELECT a FROM made_here;"
         "\r\nSELECT 1;\r\nDROP VIEW missing_view;");
    Command(ID_QUERY_EXECUTE);
    // CREATE TABLE gives Table and CREATE VIEW gives View; the SELECT adds nothing, and the DROP
    // of a missing view fails without adding a second View.
    EXPECT_EQ(frame->changed, (std::vector<EObjectKind>{EObjectKind::Table, EObjectKind::View}));
}

// The private test server is shared: these stop or freeze a server of their own.
class OwnServerRunTest : public QueryTabTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the session used below belongs to it. That session
        // is then closed and connected to the test's own server.
        QueryTabTest::SetUp();
        m_port = m_server.Start(true);
        ASSERT_NE(m_port, 0);
        ASSERT_TRUE(m_server.AddTcpLogin("own", "own-pw"));
        session->Close();
        ASSERT_TRUE(session->Connect("own", "own-pw", "", "127.0.0.1", m_port)) << session->GetErrorText();
    }

    // The process id in the directory name keeps test processes that run at the same time out of
    // each other's server files.
    COwnServer m_server{std::string(TABULANT_TEST_WORK_DIR) + "/own-server-" + std::to_string(getpid())};
    uint16_t m_port = 0;
};

TEST_F(OwnServerRunTest, AStoppedServerIsReportedAndTheNextRunConnectsAgain)
{
    CMainSQLView* view = Open("SELECT SLEEP(30);\r\nSELECT 2;");
    QSignalSpy started(view, &CMainSQLView::StatementStarted);
    frame->OnCommand(ID_QUERY_EXECUTE);
    // Stopping the server only after the statement has started makes this a connection lost in
    // mid-run, not a failed connect.
    ASSERT_TRUE(started.wait(10000));
    m_server.Stop();
    ASSERT_TRUE(WaitForRun(view));
    // The two statements went to the server in one packet: either may have run.
    EXPECT_NE(Message(view).find("The connection was lost while statements 1 to 2 (from line 1, column 1) ran: "
                                 "they may or may not have been applied. 0 statements before them succeeded. The "
                                 "next run connects again."),
              std::string::npos)
        << Message(view);

    // Down: the next run says it cannot connect; back up: it connects again.
    view->Editor()->SetText("SELECT 3 AS three");
    Command(ID_QUERY_EXECUTE);
    // Searching backwards from position 0 can match only at the start, so the message must begin
    // with these words.
    EXPECT_EQ(Message(view).rfind("Connection failed ", 0), 0u) << Message(view);
    // The server returns on the same port, so the login details the session already has still lead
    // to it.
    ASSERT_EQ(m_server.Start(false, m_port), m_port);
    Command(ID_QUERY_EXECUTE);
    EXPECT_EQ(FirstCell(view), "3");
    EXPECT_EQ(frame->StatusText().toStdString(), "The connection had broken: connected to the server again.");
}

TEST_F(OwnServerRunTest, AConnectionThatBrokeWhileIdleIsMadeAgainBeforeTheRun)
{
    CMainSQLView* view = Open("SELECT 1 AS one");
    Command(ID_QUERY_EXECUTE);
    ASSERT_EQ(FirstCell(view), "1");
    // No statement is running when the server goes away, so nothing is in doubt: the next run has
    // to connect again and succeed by itself, with only the status text telling of it.
    m_server.Stop();
    ASSERT_EQ(m_server.Start(false, m_port), m_port);
    view->Editor()->SetText("SELECT 2 AS two");
    Command(ID_QUERY_EXECUTE);
    EXPECT_EQ(FirstCell(view), "2");
    EXPECT_EQ(frame->StatusText().toStdString(), "The connection had broken: connected to the server again.");
}

// While a run connects (a new tab) or pings (a tab that ran before) a frozen
// server, Cancel abandons the attempt at once.
TEST_F(OwnServerRunTest, CancelWhileConnectingOrPingingEndsTheRunAtOnce)
{
    // The first pass uses a tab that has not run yet and must still connect; the second runs once
    // beforehand, so that its connection exists and is pinged.
    for (const bool ranBefore : {false, true}) {
        const char* name = ranBefore ? "pinging" : "connecting";
        CMainSQLView* view = Open("SELECT 5 AS five");
        if (ranBefore) {
            Command(ID_QUERY_EXECUTE);
            ASSERT_EQ(FirstCell(view), "5");
        }
        m_server.Freeze();
        frame->OnCommand(ID_QUERY_EXECUTE);
        // The pause lets the run get as far as waiting for the frozen server, so that the cancel
        // meets it there.
        QTest::qWait(300);
        EXPECT_TRUE(view->IsRunning()) << name;
        QElapsedTimer clock;
        clock.start();
        view->OnCancel();
        ASSERT_TRUE(WaitForRun(view, 10000)) << name;
        EXPECT_LT(clock.elapsed(), TimeLimitMs(200)) << name;
        // Both passes expect the same text, so a cancelled ping is also reported as a cancelled
        // connect.
        EXPECT_NE(Message(view).find("Connection failed Cancelled while connecting"), std::string::npos)
            << name << ": " << Message(view);
        // The server must answer again before the next Execute, and before the second pass runs
        // its first query.
        m_server.Thaw();
        Command(ID_QUERY_EXECUTE);
        EXPECT_EQ(FirstCell(view), "5") << name;
    }
}

TEST_F(OwnServerRunTest, CancelOnAFrozenServerCutsTheConnectionWithinThreeSeconds)
{
    CMainSQLView* view = Open("SELECT SLEEP(30);");
    QSignalSpy started(view, &CMainSQLView::StatementStarted);
    frame->OnCommand(ID_QUERY_EXECUTE);
    // Here the statement is already with the server when it freezes, so the cancel needs an answer
    // that cannot come. The run must give up waiting and cut the connection, which is why the
    // limit is three seconds and not the 200 ms of a cancelled connect.
    ASSERT_TRUE(started.wait(10000));
    m_server.Freeze();
    QElapsedTimer clock;
    clock.start();
    view->OnCancel();
    ASSERT_TRUE(WaitForRun(view, 10000));
    EXPECT_LT(clock.elapsed(), TimeLimitMs(3000));
    EXPECT_NE(Message(view).find("The server did not answer the cancel in time: the connection was cut."),
              std::string::npos)
        << Message(view);
    // With the old connection cut, this run can succeed only over a new one.
    m_server.Thaw();
    view->Editor()->SetText("SELECT 4 AS four");
    Command(ID_QUERY_EXECUTE);
    EXPECT_EQ(FirstCell(view), "4");
}
