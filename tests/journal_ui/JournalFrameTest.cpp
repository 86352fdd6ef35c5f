// The journal in a main frame of this process, on a real state database in a
// temporary XDG_STATE_HOME: debounced and immediate writes, the history of
// what ran, closed tabs, History, the keep-tabs setting and a state
// database that cannot be used.

#include "app/MainFrame.h"
#include "app/TabOpener.h"
#include "config/XmlConfig.h"
#include "db/DBSession.h"
#include "journal/QueryHistory.h"
#include "journal/StateStore.h"
#include "journal/TabJournal.h"
#include "journal/ui/HistoryDlg.h"
#include "journal/ui/JournalKeeper.h"
#include "sql/MainSQLView.h"
#include "sql/SQLQueryView.h"
#include "tests/config/TempHome.h"
#include "tests/journal_ui/JournalChild.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestServer.h"
#include "ui/CommandIds.h"
#include "ui/DocumentText.h"
#include "ui/TabManager.h"

#include <QEventLoop>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <sys/resource.h>
#include <fstream>
#include <sstream>

namespace {

// Runs a real event loop for 10 ms, so that events already posted, and timers that come due in
// that span, are handled before the test goes on. With loop as the timer's context, the quit
// cannot reach a loop that is gone.
void RunEvents()
{
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
}

// Binary mode keeps line ends as they are on disk. A file that cannot be opened gives an empty
// string, so a search in it finds nothing and the calling check fails.
std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Tests call Start() themselves, so that they can first change the environment, plant files or
// connect the session. Start() may be called again after CloseWindow() to play the next run of the
// program on the same files.
class JournalFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to be set before Start(), which asks CStateStore::DefaultPath() for the database;
        // StatePath() spells out the same place below this directory.
        home.Set("XDG_STATE_HOME", home.Dir().File("state"));
        config = std::make_unique<CXmlConfig>(home.Dir().File("program"));
        std::filesystem::create_directories(home.Dir().File("program"));
        config->LoadStartup();
    }
    // The frame goes first, while the session, the configuration and the temporary directory it
    // works with still exist. After CloseWindow() the pointer is already null and this does
    // nothing.
    void TearDown() override { frame.reset(); }

    std::string StatePath() const { return home.Dir().File("state/tabulant/state.db"); }

    // A shown frame journaling into the state database; the connect dialog is cancelled.
    void Start()
    {
        // The assignment would build the new frame before destroying an old one, so a test that
        // starts twice closes the first window beforehand.
        frame = std::make_unique<CMainFrame>(*config, session, CStateStore::DefaultPath());
        frame->resize(800, 600);
        frame->show();
        // Two rounds: what a handler posts during the first one gets its turn in the second.
        RunEvents();
        RunEvents();
    }
    // Closes the window normally, answering No to each save question.
    void CloseWindow()
    {
        // One question for many modified tabs, one for a single one: discarded.
        prompter.OnDialog(DiscardAll);
        prompter.Answer(IDNO);
        // A failed ASSERT returns from this helper alone, not from the test that called it; the
        // frame would then still be there.
        ASSERT_TRUE(frame->close());
        frame.reset();
    }
    // Needs a started frame, and the reference ends with that frame. A spy on it is therefore made
    // after Start() and not used past CloseWindow().
    CJournalKeeper& Journal() { return *frame->Journal(); }

    // Relies on a newly opened tab becoming the active one. The result is null when the active
    // view is no query view.
    CMainSQLView* OpenQuery(const std::string& text = {})
    {
        frame->Opener().OpenQuery(text);
        return dynamic_cast<CMainSQLView*>(frame->Tabs().ActiveView());
    }
    // Reads the file through a store of its own, so a test sees what has reached the database and
    // not what the keeper still holds in memory. The session id limits the result to the tabs of
    // the current frame.
    std::vector<CJournalTab> JournalTabs()
    {
        CStateStore store;
        EXPECT_TRUE(store.Open(StatePath(), false)) << store.Error();
        return CTabJournal(store.Db()).Tabs(Journal().SessionId());
    }
    QString Status() const { return frame->StatusLabel()->text(); }
    // The history entries the batches told of by the spy's signals hold.
    static int Kept(const QSignalSpy& batches)
    {
        int entries = 0;
        for (const QList<QVariant>& batch : batches)
            entries += batch.at(0).toInt();
        return entries;
    }
    QTabWidget* Host() { return frame->TabHost(); }

    // Members are destroyed from the last to the first, so the directory and its environment
    // outlast the frame, the session and the configuration.
    CPrivateHome home;
    CScriptedPrompter prompter;
    std::unique_ptr<CXmlConfig> config;
    CDBSession session;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(JournalFrameTest, TypingIsWrittenOnceShortlyAfterItStops)
{
    Start();
    CMainSQLView* tab = OpenQuery();
    // A spy counts just what is emitted while it exists, so it has to be there before the first
    // key.
    QSignalSpy written(&Journal(), &CJournalKeeper::TabWritten);
    QTest::keyClicks(tab->Editor(), QStringLiteral("SELECT 42;"));
    ASSERT_TRUE(written.wait(3000));
    // Ten keys, one write.
    EXPECT_FALSE(written.wait(CJournalKeeper::kDebounceMs + 300));
    EXPECT_EQ(written.count(), 1);

    const std::vector<CJournalTab> tabs = JournalTabs();
    ASSERT_EQ(tabs.size(), 1u);
    EXPECT_EQ(tabs[0].text, tab->Editor()->GetText());
    EXPECT_EQ(tabs[0].text, "SELECT 42;");
    // The cursor stands behind the tenth character, counted from 0.
    EXPECT_EQ(tabs[0].cursor, 10);
    EXPECT_EQ(tabs[0].caption, "SQL");
    EXPECT_TRUE(tabs[0].differs);
    EXPECT_TRUE(tabs[0].file.empty());

    // A cursor that moved alone is written too, the text left as it is.
    QTextCursor cursor = tab->Editor()->textCursor();
    // textCursor() returns a copy; moving it changes nothing in the editor until setTextCursor()
    // hands it back.
    cursor.setPosition(3);
    tab->Editor()->setTextCursor(cursor);
    ASSERT_TRUE(written.wait(3000));
    EXPECT_EQ(JournalTabs().at(0).cursor, 3);
    EXPECT_EQ(JournalTabs().at(0).text, tab->Editor()->GetText());
}

// Typing that never pauses for the debounce is still written twice a second:
// a key every 50 ms for 2 s. What each write holds is what had been typed.
TEST_F(JournalFrameTest, TypingOnIsWrittenEvery500Ms)
{
    Start();
    CMainSQLView* tab = OpenQuery();
    QSignalSpy written(&Journal(), &CJournalKeeper::TabWritten);
    int keys = 0;
    int writtenWhileTyping = 0;
    QTimer typing;
    typing.setInterval(50);
    QEventLoop loop;
    // The keys come from a timer, so the event loop runs between them and the journal's own timers
    // can fire while typing goes on.
    QObject::connect(&typing, &QTimer::timeout, [&] {
        // Ticks 1 to 40 type a key each, 40 times 50 ms being 2 s. Tick 41 types nothing: it notes
        // the number of writes so far and ends the loop.
        if (++keys > 40) {
            writtenWhileTyping = static_cast<int>(written.count());
            typing.stop();
            loop.quit();
            return;
        }
        QTest::keyClick(tab->Editor(), Qt::Key_X);
    });
    typing.start();
    loop.exec();
    // At one write per 500 ms about four fit into the 2 s; asking for two leaves room for a slow
    // machine. A delay that merely started again at each key would give none.
    EXPECT_GE(writtenWhileTyping, 2) << "2 s of typing";
    // The write of the last keys may already have come before the wait begins; the higher count
    // then stands in for the signal.
    ASSERT_TRUE(written.wait(3000) || written.count() > writtenWhileTyping);
    // A text with fewer than 40 keys gives a shorter substring and fails the comparison.
    EXPECT_EQ(JournalTabs().at(0).text.substr(0, 40), std::string(40, 'x'));
}

TEST_F(JournalFrameTest, ATabWithOnlyTheTemplateIsNotKept)
{
    Start();
    OpenQuery();
    // No answer is queued for the close below, since an untouched tab is expected to go without a
    // question.
    QSignalSpy written(&Journal(), &CJournalKeeper::TabWritten);
    frame->Tabs().CloseActiveTab();
    RunEvents();
    EXPECT_EQ(written.count(), 0);
    EXPECT_TRUE(Journal().ClosedTabs().empty());
}

TEST_F(JournalFrameTest, SavingWritesAtOnceWithTheFile)
{
    Start();
    CMainSQLView* tab = OpenQuery("SELECT 'saved';");
    const std::string file = home.Dir().File("saved.sql");
    // The handler runs later, inside OnSave(), when the file dialog is up. A dialog of another
    // type makes the reference cast throw. QFileDialog's accept() is protected, so it is called by
    // its name through the meta-object.
    prompter.OnDialog([file](QDialog& dialog) {
        auto& files = dynamic_cast<QFileDialog&>(dialog);
        files.selectFile(QString::fromStdString(file));
        QMetaObject::invokeMethod(&files, "accept");
    });
    QSignalSpy written(&Journal(), &CJournalKeeper::TabWritten);
    ASSERT_TRUE(tab->OnSave());
    // Not the debounce: the write is already queued.
    ASSERT_TRUE(written.wait(CJournalKeeper::kDebounceMs - 100));
    // Right after a save the text equals the file, so both flags are false, while the typed and
    // never saved tab of the first test has differs set and no file.
    const std::vector<CJournalTab> tabs = JournalTabs();
    ASSERT_EQ(tabs.size(), 1u);
    EXPECT_EQ(tabs[0].file, file);
    EXPECT_FALSE(tabs[0].differs);
    EXPECT_FALSE(tabs[0].modified);
}

TEST_F(JournalFrameTest, ClosedTabsAreKeptAndReopenFromHistory)
{
    Start();
    CMainSQLView* tab = OpenQuery();
    QTest::keyClicks(tab->Editor(), QStringLiteral("-- closed by mistake"));
    const std::string text = tab->Editor()->GetText();
    QSignalSpy written(&Journal(), &CJournalKeeper::TabWritten);
    // No throws the text away as far as the file is concerned; the journal is expected to keep it
    // all the same.
    prompter.Answer(IDNO);
    frame->Tabs().CloseActiveTab();
    ASSERT_EQ(frame->Tabs().Views().size(), 0u);
    ASSERT_TRUE(written.wait(3000));
    // Two TabWritten signals are expected here. After the first alone the database may still be on
    // its way to the final state, so it is read once both are in.
    while (written.count() < 2)
        ASSERT_TRUE(written.wait(3000));
    EXPECT_TRUE(JournalTabs().empty());
    const std::vector<CClosedTab> closed = Journal().ClosedTabs();
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].text, text);

    // Queued before the command, because the command shows the dialog and goes on after it is
    // closed; the handler has to do its work meanwhile.
    prompter.OnDialog([](QDialog& dialog) {
        auto& history = dynamic_cast<CHistoryDlg&>(dialog);
        history.Pages()->setCurrentWidget(history.Closed());
        ASSERT_EQ(history.Closed()->rowCount(), 1);
        // Upper case against a lower case text: the search in closed tabs ignores case, and the
        // row stays visible.
        QTest::keyClicks(history.SearchBox(), QStringLiteral("BY MISTAKE"));
        EXPECT_FALSE(history.Closed()->isRowHidden(0));
        history.accept();
    });
    frame->OnCommand(ID_QUERY_HISTORY);
    auto* reopened = dynamic_cast<CMainSQLView*>(frame->Tabs().ActiveView());
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->Editor()->GetText(), text);
    // The text belongs to no file, so the reopened tab still counts as unsaved work.
    EXPECT_TRUE(reopened->IsModified());
}

TEST_F(JournalFrameTest, HistoryPutsTheStatementAtTheCursorOrInANewTab)
{
    Start();
    QSignalSpy kept(&Journal(), &CJournalKeeper::HistoryWritten);
    const char* statements[] = {"SELECT * FROM orders", "UPDATE customers SET x = 1", "SELECT 2"};
    // The time goes up by one per entry, which fixes the order of the list: newest first puts
    // "SELECT 2", recorded last, in row 0.
    int64_t at = 1'700'000'000'000;
    for (const char* statement : statements)
        Journal().Record(CHistoryEntry{at++, "h:1", "shop", statement, 3, 1, std::nullopt});
    while (Kept(kept) < 3)
        ASSERT_TRUE(kept.wait(3000));

    CMainSQLView* tab = OpenQuery("AB");
    QTextCursor cursor = tab->Editor()->textCursor();
    // Between the two letters, so that the result shows where the statement went: "A", the
    // statement, "B".
    cursor.setPosition(1);
    tab->Editor()->setTextCursor(cursor);
    // Only queues the handler; the dialog opens with the OnCommand that follows. The search and
    // the row count are captured by value because the handler runs after this call has returned.
    // The number is the rows left once the search is done.
    auto pick = [this](const QString& search, int rows) {
        prompter.OnDialog([search, rows](QDialog& dialog) {
            auto& history = dynamic_cast<CHistoryDlg&>(dialog);
            // The list is filled in the background, so its rows mean nothing until the first
            // search has ended.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !history.IsSearching(); }, 3000));
            EXPECT_EQ(history.Statements()->model()->rowCount(), 3);
            EXPECT_EQ(history.Statements()->model()->index(0, 5).data().toString(), QStringLiteral("SELECT 2"));
            // Enter right after the typing takes the row of the text typed, once its search is done.
            QTest::keyClicks(history.SearchBox(), search);
            // Sent without waiting for the search. Were the old list used, "orders" would pick its
            // top row, "SELECT 2", and the text check after the command would fail.
            QTest::keyClick(history.SearchBox(), Qt::Key_Return);
            // The dialog accepts itself when the search is through, so the result is polled and
            // the narrowed list read afterwards.
            ASSERT_TRUE(QTest::qWaitFor([&] { return history.result() == QDialog::Accepted; }, 3000));
            EXPECT_EQ(history.Statements()->model()->rowCount(), rows);
        });
    };
    pick(QStringLiteral("orders"), 1);
    frame->OnCommand(ID_QUERY_HISTORY);
    EXPECT_EQ(tab->Editor()->GetText(), "ASELECT * FROM ordersB");
    EXPECT_TRUE(tab->IsModified());

    // No query tab active: a new one holds it.
    frame->Tabs().CloseAllTabs();
    prompter.Answer(IDNO);
    frame->Tabs().CloseAllTabs();
    ASSERT_EQ(frame->Tabs().Views().size(), 0u);
    // Mixed case on purpose: it has to match the "SET x" of the UPDATE and no other entry.
    pick(QStringLiteral("SeT x"), 1);
    frame->OnCommand(ID_QUERY_HISTORY);
    auto* added = dynamic_cast<CMainSQLView*>(frame->Tabs().ActiveView());
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Editor()->GetText(), "UPDATE customers SET x = 1");
}

TEST_F(JournalFrameTest, EveryStatementRunIsInTheHistoryWithoutItsPassword)
{
    // A database under a unique name, so that the CREATE TABLE below cannot meet a table of
    // another run.
    const std::string database = test_server::FreshDatabase(test_server::UniqueName("journal"));
    const TestLogin login = test_server::Admin();
    // Connected before Start(), so the frame is built on a live session. The same host and port
    // make up the server name expected in the entries.
    ASSERT_TRUE(session.Connect(login.user, login.password, database, login.host, login.port))
        << session.GetErrorText();
    session.SetDatabase(database);
    Start();
    // Six statements, of which five end up in the history. The fifth fails on purpose and ends the
    // run, so the sixth must leave no entry.
    OpenQuery("CREATE TABLE t (a INT);\r\nINSERT INTO t VALUES (1), (2);\r\nSELECT PASSWORD('hunter2') AS p;\r\n"
              "SELECT a FROM t;\r\nSELEC nothing;\r\nSELECT 'never run';");
    QSignalSpy kept(&Journal(), &CJournalKeeper::HistoryWritten);
    QSignalSpy written(&Journal(), &CJournalKeeper::TabWritten);
    frame->OnCommand(ID_QUERY_EXECUTE);
    // Written before the run, at once.
    EXPECT_GE(written.count() + (written.wait(CJournalKeeper::kDebounceMs - 100) ? 1 : 0), 1);
    while (Kept(kept) < 5)
        ASSERT_TRUE(kept.wait(5000));
    // One run's entries are written in one transaction.
    EXPECT_EQ(kept.count(), 1);

    CStateStore store;
    ASSERT_TRUE(store.Open(StatePath(), false)) << store.Error();
    // Asks for more than the five expected, so that an entry of the statement after the error
    // would show up in the size.
    const std::vector<CHistoryEntry> history = CQueryHistory(store.Db()).Latest(10);
    ASSERT_EQ(history.size(), 5u);
    const std::string server = login.host + ":" + std::to_string(login.port);
    // The rows are those returned or changed: 2 for the INSERT, 0 for the CREATE TABLE, and no
    // value at all, rather than 0, for a statement that failed.
    struct Expected
    {
        const char* statement;
        std::optional<int64_t> rows;
        bool failed;
    };
    // Each statement as it was sent, with its delimiter.
    const Expected expected[] = {{"SELEC nothing;", std::nullopt, true},
                                 {"SELECT a FROM t;", 2, false},
                                 {"SELECT PASSWORD('***') AS p;", 1, false},
                                 {"INSERT INTO t VALUES (1), (2);", 2, false},
                                 {"CREATE TABLE t (a INT);", 0, false}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(history[i].statement, expected[i].statement) << i;
        EXPECT_EQ(history[i].rows, expected[i].rows) << i;
        EXPECT_EQ(history[i].error.has_value(), expected[i].failed) << i;
        EXPECT_EQ(history[i].server, server);
        EXPECT_EQ(history[i].database, database);
        // Tells milliseconds from seconds: the present time in seconds is about 1.7 thousand
        // million and stays far below this bound.
        EXPECT_GT(history[i].atMs, 1'600'000'000'000);
    }
    // Without an error the text is empty, the search finds nothing and the check fails instead of
    // reading an empty optional.
    EXPECT_NE(history[0].error.value_or("").find("SQL syntax"), std::string::npos);
    // Newest first. Equal times are allowed, as two quick statements can fall into the same
    // millisecond.
    EXPECT_GE(history[0].atMs, history[1].atMs);
    // The tab's own text keeps what was typed; the history holds no trace of it.
    CSqliteDb::CStatement traces(store.Db(), "SELECT COUNT(*) FROM history WHERE instr(statement, 'hunter2') > 0"
                                             " OR instr(IFNULL(error, ''), 'hunter2') > 0");
    // A COUNT gives one row even when nothing matches, so the step has to succeed and the number
    // is then 0.
    ASSERT_TRUE(traces.Step());
    EXPECT_EQ(traces.Int(0), 0);
    test_server::DropDatabase(database);
}

TEST_F(JournalFrameTest, ANormalExitLeavesNothingToRestore)
{
    Start();
    QTest::keyClicks(OpenQuery()->Editor(), QStringLiteral("-- gone at exit"));
    CloseWindow();
    // CloseWindow() scripts both a dialog and an answer, and one of them may be left over.
    // Cleared, the prompter shows just what the second start asks.
    prompter.Clear();
    Start();
    EXPECT_TRUE(prompter.Texts().empty());
    EXPECT_TRUE(frame->Tabs().Views().empty());
    // The save question was answered with No, yet the text is still found among the closed tabs of
    // the next start.
    ASSERT_EQ(Journal().ClosedTabs().size(), 1u);
    EXPECT_EQ(Journal().ClosedTabs()[0].text.rfind("-- gone at exit", 0), 0u);
}

TEST_F(JournalFrameTest, KeptTabsReopenAtTheNextStartWithoutAsking)
{
    Start();
    // Turns the setting on. It has to be in the file already here, before the window closes.
    frame->OnCommand(ID_DB_KEEP_TABS);
    EXPECT_NE(FileBytes(home.Dir().File("program/config")).find("<settings><keep_tabs>1</keep_tabs></settings>"), std::string::npos);
    CMainSQLView* first = OpenQuery("SELECT 'first';");
    CMainSQLView* second = OpenQuery();
    QTest::keyClicks(second->Editor(), QStringLiteral("-- second"));
    // Texts and cursor are copied now, because the views are gone once CloseWindow() has destroyed
    // the frame.
    const std::string texts[] = {first->Editor()->GetText(), second->Editor()->GetText()};
    const int cursor = second->Editor()->textCursor().position();
    CloseWindow();

    // Reads the configuration from disk again, as a new process would, so the second start depends
    // on what was saved.
    config->LoadStartup();
    prompter.Clear();
    Start();
    EXPECT_TRUE(prompter.Texts().empty());
    ASSERT_EQ(frame->Tabs().Views().size(), 2u);
    ASSERT_EQ(Host()->count(), 2);
    // Goes by the position in the tab bar, so the order of the tabs is checked along with their
    // texts.
    for (int i = 0; i < 2; ++i) {
        auto* view = dynamic_cast<CMainSQLView*>(frame->Tabs().FindView(Host()->widget(i)));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->Editor()->GetText(), texts[i]) << i;
        // Unsaved work says so.
        EXPECT_EQ(Host()->tabText(i), QStringLiteral("SQL*"));
        EXPECT_TRUE(view->IsModified()) << i;
    }
    auto* last = dynamic_cast<CMainSQLView*>(frame->Tabs().FindView(Host()->widget(1)));
    EXPECT_EQ(last->Editor()->textCursor().position(), cursor);
}

TEST_F(JournalFrameTest, AnExitATabRefusedClosesOnlyTheTabsItClosed)
{
    Start();
    frame->OnCommand(ID_DB_KEEP_TABS);
    // The first of two tabs, at position 0. The exit closes it before the second one refuses.
    CMainSQLView* closed = OpenQuery("-- closed before the refusal");
    // Saved, so that only the other one asks as it closes.
    const QString file = QString::fromStdString(home.Dir().File("closed.sql"));
    prompter.OnDialog([file](QDialog& dialog) {
        auto& files = dynamic_cast<QFileDialog&>(dialog);
        files.selectFile(file);
        QMetaObject::invokeMethod(&files, "accept");
    });
    ASSERT_TRUE(closed->OnSave());
    CMainSQLView* refusing = OpenQuery("-- refuses to close");
    // Brings the first tab to the front. The check below that the refusing tab is active then
    // cannot hold merely because that tab was opened last.
    Host()->setCurrentWidget(closed->GetViewWindow());
    QSignalSpy written(&Journal(), &CJournalKeeper::TabWritten);
    // The one question of this exit comes from the unsaved second tab; Cancel stops the close and
    // the window stays.
    prompter.Answer(IDCANCEL);
    EXPECT_FALSE(frame->close());
    ASSERT_EQ(frame->Tabs().Views().size(), 1u);
    ASSERT_EQ(frame->Tabs().ActiveView(), refusing);
    // The exit's writes, then the refused exit's close of the first tab and
    // the second one's row with its new place.
    auto settled = [this] {
        const std::vector<CJournalTab> open = JournalTabs();
        // The closed tab's entry and the moved row can arrive in separate writes, so both are
        // required. The remaining tab goes from position 1 to 0 once the first is gone.
        return !Journal().ClosedTabs().empty() && open.size() == 1 && open[0].position == 0;
    };
    // Waits for a state rather than a fixed number of writes; the test fails if 3 s pass without a
    // further one.
    while (!settled())
        ASSERT_TRUE(written.wait(3000));
    ASSERT_EQ(Journal().ClosedTabs().size(), 1u);
    EXPECT_EQ(Journal().ClosedTabs()[0].text, "-- closed before the refusal");
    const std::vector<CJournalTab> open = JournalTabs();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].text, "-- refuses to close");
    EXPECT_EQ(open[0].position, 0);
}

TEST_F(JournalFrameTest, AFiveMegabyteTabIsWrittenWhole)
{
    Start();
    std::string text;
    // The lines carry two-byte letters and CR LF ends, so bytes and characters differ in number
    // and a cut or a conversion at a wrong place would show.
    while (text.size() < 5 * 1024 * 1024)
        text += "INSERT INTO audit (id, note) VALUES (1, 'checked'); -- \xc3\xa9t\xc3\xa9\r\n";
    QSignalSpy written(&Journal(), &CJournalKeeper::TabWritten);
    CMainSQLView* tab = OpenQuery(text);
    ASSERT_TRUE(written.wait(5000));
    const std::vector<CJournalTab> tabs = JournalTabs();
    ASSERT_EQ(tabs.size(), 1u);
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both texts of 5 MB on a failure.
    EXPECT_TRUE(tabs[0].text == text);
    EXPECT_EQ(tabs[0].text.size(), tab->Editor()->GetText().size());
}

TEST(JournalPlainText, IsTheDocumentsPlainText)
{
    QTextDocument document;
    // Holds characters that Qt's raw text and plain text give differently: the no-break space
    // becomes a space, and the line and paragraph separators become line feeds.
    document.setPlainText(QStringLiteral("a\u00a0b\nc\u2028d\r\n\u00e9\u2029"));
    // A fresh cursor stands at the start, so this goes in front of the "a" and brings in a
    // no-break space by way of an edit.
    QTextCursor(&document).insertText(QStringLiteral("x\u00a0"));
    EXPECT_EQ(PlainText(document.toRawText()), document.toPlainText());
    // Guards the check above: if the raw text were already the plain text, a function that changed
    // nothing would pass.
    EXPECT_NE(document.toRawText(), document.toPlainText());
}

TEST_F(JournalFrameTest, ADoubleClickPicksTheRow)
{
    Start();
    QSignalSpy kept(&Journal(), &CJournalKeeper::HistoryWritten);
    // Times 1 and 2 put this entry in row 1, below the newer one. The double click on row 1 must
    // therefore bring this text and not that of the top row.
    Journal().Record(CHistoryEntry{1, "h", "d", "SELECT 'older'", 1, 1, std::nullopt});
    Journal().Record(CHistoryEntry{2, "h", "d", "SELECT 'newer'", 1, 1, std::nullopt});
    while (Kept(kept) < 2)
        ASSERT_TRUE(kept.wait(3000));
    prompter.OnDialog([](QDialog& dialog) {
        auto& history = dynamic_cast<CHistoryDlg&>(dialog);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !history.IsSearching(); }, 3000));
        QTableView* list = history.Statements();
        list->resize(600, 300);
        // visualRect() gives coordinates of the viewport, which is why the clicks go to the
        // viewport and not to the table itself.
        const QRect row = list->visualRect(list->model()->index(1, 5));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
    });
    frame->OnCommand(ID_QUERY_HISTORY);
    auto* added = dynamic_cast<CMainSQLView*>(frame->Tabs().ActiveView());
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Editor()->GetText(), "SELECT 'older'");
}

TEST_F(JournalFrameTest, TheListReadsEveryEntryAPageAtATime)
{
    Start();
    QSignalSpy kept(&Journal(), &CJournalKeeper::HistoryWritten);
    // The number is both time and text, so "SELECT 0" is the oldest entry and belongs in the last
    // row, 449.
    for (int i = 0; i < 450; ++i)
        Journal().Record(CHistoryEntry{i, "h", "d", "SELECT " + std::to_string(i), 1, 1, std::nullopt});
    while (Kept(kept) < 450)
        ASSERT_TRUE(kept.wait(3000));
    prompter.OnDialog([](QDialog& dialog) {
        auto& history = dynamic_cast<CHistoryDlg&>(dialog);
        QAbstractItemModel* model = history.Statements()->model();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !history.IsSearching(); }, 3000));
        // The list grows by pages of 200: 200, 400, then the remaining 50. More can be fetched at
        // the first two sizes and not at 450, where the last fetchMore() must add nothing.
        for (const int rows : {200, 400, 450}) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount() == rows; }, 3000)) << model->rowCount();
            EXPECT_EQ(model->canFetchMore({}), rows < 450);
            model->fetchMore({});
        }
        EXPECT_EQ(model->index(449, 5).data().toString(), QStringLiteral("SELECT 0"));
        // A search narrows every entry, the oldest too.
        QTest::keyClicks(history.SearchBox(), QStringLiteral("select 1"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !history.IsSearching(); }, 3000));
        // Of 0 to 449, the texts with "select 1" are 1, 10 to 19 and 100 to 199: 1 + 10 + 100 =
        // 111. That is less than a page, so no fetch is needed, and the oldest of them is in row
        // 110.
        EXPECT_EQ(model->rowCount(), 111);
        EXPECT_EQ(model->index(110, 5).data().toString(), QStringLiteral("SELECT 1"));
    });
    frame->OnCommand(ID_QUERY_HISTORY);
}

TEST_F(JournalFrameTest, ABigTabIsTakenASliceAtATimeWithItsNewestText)
{
    Start();
    std::string text;
    while (text.size() < 2 * 1024 * 1024)
        text += "SELECT name FROM orders WHERE id = 1;\r\n";
    CMainSQLView* tab = OpenQuery(text);
    // Starts taking the text; the insertion right after it comes before the event loop has run
    // again.
    Journal().TabWriteNow(*tab);
    // Typed while the text is being taken: the journal ends with the text as typed.
    tab->InsertText("-- typed");
    const std::string typed = tab->Editor()->GetText();
    // How many writes this takes is not fixed, so the database is polled until it holds the newest
    // text.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::vector<CJournalTab> tabs = JournalTabs();
            return tabs.size() == 1 && tabs[0].text == typed;
        },
        10000));
    // Closed while its text is being taken: the text is taken at once.
    tab->InsertText("-- closed");
    // Read before the close, after which the view can no longer be asked.
    const std::string closing = tab->Editor()->GetText();
    Journal().TabWriteNow(*tab);
    prompter.Answer(IDNO);
    frame->Tabs().CloseActiveTab();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::vector<CClosedTab> closed = Journal().ClosedTabs();
            return closed.size() == 1 && closed[0].text == closing;
        },
        10000));
}

TEST_F(JournalFrameTest, TheSettingIsOffWithoutTheElement)
{
    Start();
    // Looks the menu entry up by the command id in its data, so the test does not depend on its
    // caption.
    QAction* keep = nullptr;
    for (QAction* action : frame->findChildren<QAction*>())
        if (action->data().toInt() == ID_DB_KEEP_TABS)
            keep = action;
    ASSERT_NE(keep, nullptr);
    EXPECT_TRUE(keep->isCheckable());
    EXPECT_FALSE(keep->isChecked());
    frame->OnCommand(ID_DB_KEEP_TABS);
    EXPECT_TRUE(keep->isChecked());
    frame->OnCommand(ID_DB_KEEP_TABS);
    EXPECT_FALSE(keep->isChecked());
    // Turned off again, the setting is written as an explicit 0; the element does not vanish from
    // the file.
    EXPECT_NE(FileBytes(home.Dir().File("program/config")).find("<settings><keep_tabs>0</keep_tabs></settings>"), std::string::npos);
}

TEST_F(JournalFrameTest, AnUnusableStateDatabaseIsSaidOnceAndNothingElseChanges)
{
    home.Set("XDG_STATE_HOME", home.Dir().File("blocked"));
    // A plain file has the name of the directory to be made, so neither the directory nor a
    // database in it can come into being.
    home.Dir().Write("blocked/tabulant", "a file where the directory should be");
    Start();
    // The fixed beginning is 31 characters long; the reason after it is left out of the
    // comparison.
    EXPECT_EQ(Status().left(31), QStringLiteral("Query tabs are not being kept: "));
    EXPECT_FALSE(Journal().IsKeeping());
    CMainSQLView* tab = OpenQuery();
    QTest::keyClicks(tab->Editor(), QStringLiteral("-- still works"));
    RunEvents();
    prompter.Answer(IDNO);
    frame->Tabs().CloseActiveTab();
    EXPECT_TRUE(frame->Tabs().Views().empty());
    prompter.OnDialog([](QDialog& dialog) {
        auto& history = dynamic_cast<CHistoryDlg&>(dialog);
        // Without a database the search still has to end; the dialog then shows two empty lists.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !history.IsSearching(); }, 3000));
        EXPECT_EQ(history.Statements()->model()->rowCount(), 0);
        EXPECT_EQ(history.Closed()->rowCount(), 0);
    });
    frame->OnCommand(ID_QUERY_HISTORY);
    // Shows that the dialog did open. Had it not, the checks inside the handler would have been
    // skipped without a word.
    EXPECT_EQ(prompter.PendingDialogs(), 0u);
    CloseWindow();
}

// A full disk, as the writer meets it: no file of this process may grow.
class CFileSizeLimit
{
public:
    explicit CFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // By default SIGXFSZ ends the process. Ignored, it leaves the write to fail with an error
        // the journal can report.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        // Lowers just the soft limit. The hard one stays, so the destructor may raise the soft
        // limit again without privileges.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~CFileSizeLimit()
    {
        // The limit goes back first, so that at no moment is the low limit in force with the old
        // signal handling.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_saved{};
    void (*m_handler)(int);
};

TEST_F(JournalFrameTest, AFullDiskIsSaidInTheStatusBar)
{
    Start();
    QSignalSpy written(&Journal(), &CJournalKeeper::TabWritten);
    CMainSQLView* tab = OpenQuery("SELECT 'small';");
    ASSERT_TRUE(written.wait(3000));
    const QString before = Status();
    {
        // Leaves 4096 bytes above the present size, far less than the 1 MB inserted below. The
        // limit holds for the whole process, hence the narrow scope.
        CFileSizeLimit full(std::filesystem::file_size(StatePath()) + 4096);
        tab->InsertText(std::string(1024 * 1024, 'x'));
        // Waits inside the scope: once the limit is lifted, a write that had not been tried yet
        // would succeed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Status() != before; }, 5000));
    }
    EXPECT_TRUE(Status().startsWith(QStringLiteral("Query tabs are not being kept: "))) << Status().toStdString();
    EXPECT_EQ(frame->Tabs().Views().size(), 1u);
    // Once there is room again, the next write goes through.
    tab->InsertText("y");
    ASSERT_TRUE(written.wait(3000));
    EXPECT_EQ(JournalTabs().at(0).text.size(), tab->Editor()->GetText().size());
}

TEST_F(JournalFrameTest, FailingWritesAreSaidOnlyOnce)
{
    Start();
    {
        // Every tab write fails from now on; the history still works.
        CStateStore other;
        ASSERT_TRUE(other.Open(StatePath(), false));
        // Done through a second connection while the frame runs, so the keeper's next tab write
        // meets a missing table.
        ASSERT_TRUE(other.Db().Exec("DROP TABLE tabs"));
    }
    CMainSQLView* tab = OpenQuery("SELECT 'first';");
    Journal().TabWriteNow(*tab);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Status().startsWith(QStringLiteral("Query tabs are not being kept: ")); },
                                5000));
    EXPECT_NE(Status().indexOf(QStringLiteral("no such table")), -1) << Status().toStdString();
    // Replaces the message, so that a second report of the failure would be seen as a change of
    // this text.
    frame->SetStatusText("something else");
    tab->InsertText("-- again");
    Journal().TabWriteNow(*tab);
    // Written in order: once the history entry is in, the tab's write has failed.
    QSignalSpy kept(&Journal(), &CJournalKeeper::HistoryWritten);
    Journal().Record(CHistoryEntry{1, "h", "d", "SELECT 1", 1, 1, std::nullopt});
    ASSERT_TRUE(kept.wait(3000));
    EXPECT_EQ(Status(), QStringLiteral("something else"));
    // The mark stays, with the reason, while the tabs' writes fail; a history
    // write that succeeds does not clear it.
    ASSERT_NE(frame->Mark("journal"), nullptr);
    EXPECT_TRUE(frame->Mark("journal")->toolTip().startsWith(QStringLiteral("Query tabs are not being kept: ")));
    EXPECT_NE(frame->Mark("journal")->toolTip().indexOf(QStringLiteral("no such table")), -1);
    // The same text serves screen readers, which do not show a tool tip.
    EXPECT_EQ(frame->Mark("journal")->accessibleName(), frame->Mark("journal")->toolTip());
    // The table back: the next write clears the mark.
    {
        CStateStore other;
        // Opening the store creates the missing table again, which is all that this block needs.
        ASSERT_TRUE(other.Open(StatePath(), false)) << other.Error();
    }
    QSignalSpy written(&Journal(), &CJournalKeeper::TabWritten);
    Journal().TabWriteNow(*tab);
    ASSERT_TRUE(written.wait(3000));
    // The mark is gone altogether, not just emptied: Mark() gives null.
    EXPECT_EQ(frame->Mark("journal"), nullptr);
}

TEST_F(JournalFrameTest, ADamagedStateDatabaseIsMovedAsideAndANewOneUsed)
{
    // Written before Start(). The bytes lack the header of an SQLite file, so this cannot be
    // opened as a database.
    home.Dir().Write("state/tabulant/state.db", std::string(4096, '\x7f'));
    Start();
    const QString status = Status();
    // What follows ".corrupt-" differs from run to run, so the message is compared at its start
    // and its end.
    EXPECT_TRUE(status.startsWith(QStringLiteral("The state database was damaged; it was moved to ") +
                                  QString::fromStdString(StatePath()) + QStringLiteral(".corrupt-")))
        << status.toStdString();
    EXPECT_TRUE(status.endsWith(QStringLiteral(" and a new one made"))) << status.toStdString();
    QSignalSpy written(&Journal(), &CJournalKeeper::TabWritten);
    OpenQuery("SELECT 'after repair';");
    ASSERT_TRUE(written.wait(3000));
    // Read from the original path, which shows that the new database took the place of the moved
    // one.
    EXPECT_EQ(JournalTabs().size(), 1u);
}

} // namespace
