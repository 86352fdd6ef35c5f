/*
 * Gives the browser tests a connected main frame over databases on a test server, with helpers
 * that drive the frame and read its lists, captions and status back as plain strings. The
 * databases are made once for the suite and dropped at its end, and nothing here resets them
 * between tests, so a change one test makes on the server is there for the next. Configuration,
 * session and frame are built anew for each test, which begins only when the login has succeeded
 * and the reads of the names have ended. Those reads finish through the event loop, so a list may
 * be incomplete until WaitForNames returns true.
 */
#include "tests/browsers/BrowserFixture.h"
#include "tests/config_ui/DialogBoxes.h"

#include "ui/CommandIds.h"
#include "browsers/DBLeftView.h"
#include "sql/MainSQLView.h"
#include "sql/QueryWorker.h"
#include "sql/SQLQueryView.h"
#include "tests/support/TestServer.h"
#include "ui/CommandEvent.h"
#include "ui/GreenPane.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTimer>

std::string BrowserTest::s_database;
std::string BrowserTest::s_other;
std::string BrowserTest::s_victim;

// Runs the event loop for about 20 ms, so that posted events and short timers get their turn, then
// handles what is still queued. It waits for no particular result; slower work needs a wait of its
// own, such as WaitForNames.
void RunEvents()
{
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::processEvents();
}

// Loops because another read may be under way when one finishes, and asks for the reader again
// each time. The timeout holds for each read, not for the whole wait. With no read running it
// returns true at once.
bool WaitForNames(CMainBrowserView& browser, int timeoutMs)
{
    while (browser.IsReadingNames()) {
        QSignalSpy finished(browser.NamesReader(), &CQueryWorker::Finished);
        if (!finished.wait(timeoutMs))
            return false;
    }
    return true;
}

// Splits a row at its tabs and keeps empty cells: "a\t\tb" gives "a", "" and "b", and an empty row
// gives one empty cell. After the last tab, find returns npos, and substr then takes the rest of
// the row.
std::vector<std::string> Cells(const std::string& row)
{
    std::vector<std::string> cells;
    size_t start = 0;
    for (size_t tab = row.find('\t');; tab = row.find('\t', start)) {
        cells.push_back(row.substr(start, tab == std::string::npos ? tab : tab - start));
        if (tab == std::string::npos)
            return cells;
        start = tab + 1;
    }
}

void BrowserTest::SetUpTestSuite()
{
    s_database = test_server::FreshDatabase(test_server::UniqueName("browsers"));
    s_other = test_server::FreshDatabase(test_server::UniqueName("browsers_other"));
    s_victim = test_server::FreshDatabase(test_server::UniqueName("browsers_victim"));
    const std::string db = "`" + s_database + "`.";
    // The items table comes before the view that selects from it. Several names are easy to
    // confuse or to quote wrongly: views with a quote or a semicolon in the name, a procedure and
    // a function both called twin, and a restock in each of two databases.
    test_server::Admin(
        "CREATE TABLE " + db + "items (id int NOT NULL AUTO_INCREMENT PRIMARY KEY,"
        " label varchar(40) NULL DEFAULT NULL, qty int NOT NULL DEFAULT 3);"
        "INSERT INTO " + db + "items (label, qty) VALUES ('bolt', 10), ('nut', 20);"
        "CREATE TABLE " + db + "notes (code char(4) NOT NULL, body text);"
        "CREATE TABLE " + db + "`" + InjectionName() + "` (a int);"
        "INSERT INTO " + db + "`" + InjectionName() + "` VALUES (7);"
        "CREATE VIEW " + db + "item_labels AS SELECT id, label FROM " + db + "items;"
        "CREATE VIEW " + db + "`it's` AS SELECT 1 AS one;"
        "CREATE VIEW " + db + "`semi;colon` AS SELECT 2 AS two;"
        "CREATE PROCEDURE " + db + "twin() SELECT 1;"
        "CREATE FUNCTION " + db + "twin() RETURNS int RETURN 1;"
        "CREATE PROCEDURE " + db + "restock(IN n int) UPDATE " + db + "items SET qty = qty + n;"
        "CREATE FUNCTION " + db + "double_it(x int) RETURNS int DETERMINISTIC RETURN x * 2;"
        "CREATE PROCEDURE `" + s_other + "`.restock() SELECT 2;");
}

void BrowserTest::TearDownTestSuite()
{
    test_server::DropDatabase(s_database);
    test_server::DropDatabase(s_other);
    test_server::DropDatabase(s_victim);
}

// Start-up as the program runs it: the frame posts Connect, and the connect
// dialog is answered with the test login.
void BrowserTest::SetUp()
{
    config = std::make_unique<CXmlConfig>(moduleDir.Path());
    config->LoadStartup();
    session = std::make_unique<CDBSession>();
    // Queued before the frame exists, because the dialog opens as soon as RunEvents delivers the
    // posted Connect.
    AnswerConnect();
    frame = std::make_unique<CMainFrame>(*config, *session);
    tabs = &frame->Tabs();
    frame->resize(800, 600);
    frame->show();
    RunEvents();
    ASSERT_TRUE(session->IsConnected()) << StatusText();
    // Every test starts from the lists as the connect's reads left them.
    for (const CBrowserKind& kind : BrowserKinds()) {
        // Find gives null for a kind whose browser is not open, and such a kind has no read to
        // wait for.
        if (CMainBrowserView* browser = Find(kind.kind)) {
            ASSERT_TRUE(WaitForNames(*browser));
        }
    }
    // The login must have used up its queued answer; one left over would go to the first dialog of
    // the test itself.
    ASSERT_EQ(prompter.PendingDialogs(), 0u);
    prompter.Clear();
}

void BrowserTest::TearDown()
{
    // Takes things down in the reverse order of SetUp: tabs points into the frame, and the frame
    // was built on the session and the configuration, so it has to go before them.
    tabs = nullptr;
    frame.reset();
    session.reset();
    config.reset();
}

CMainBrowserView* BrowserTest::Find(EObjectKind kind) const
{
    return frame->Opener().FindBrowser(BrowserKindOf(kind));
}

// Opens the browser through its menu command and expects it to become the active view. It does not
// wait for the names; Names does.
CMainBrowserView& BrowserTest::Show(EObjectKind kind)
{
    Command(BrowserKindOf(kind).showCommand);
    CMainBrowserView* browser = Find(kind);
    EXPECT_NE(browser, nullptr);
    EXPECT_EQ(tabs->ActiveView(), browser);
    return *browser;
}

// Only queues the answer, so it must be called before the dialog opens. A login without a user is
// replaced as a whole by the admin login, host and port included, and an empty database name
// stands for s_database.
void BrowserTest::AnswerConnect(const TestLogin& login, const std::string& database)
{
    const TestLogin user = login.user.empty() ? test_server::Admin() : login;
    const std::string db = database.empty() ? s_database : database;
    // User and database are captured by value, since the handler runs after this method has
    // returned. A failed ASSERT leaves only the handler, before ok is pressed.
    prompter.OnDialog([user, db](QDialog& dialog) {
        const std::pair<const char*, std::string> boxes[] = {
            {"database", db},   {"user", user.user},  {"password", user.password},
            {"host", user.host}, {"port", std::to_string(user.port)},
        };
        for (const auto& [name, text] : boxes) {
            auto* box = dialog.findChild<QLineEdit*>(name);
            ASSERT_NE(box, nullptr) << name;
            box->setText(QString::fromStdString(text));
        }
        auto* ok = dialog.findChild<QPushButton*>("ok");
        ASSERT_NE(ok, nullptr);
        ConfirmAndWait(dialog, ok);
    });
}

void BrowserTest::Command(uint16_t id)
{
    SendCommand(frame.get(), id);
}

// Compares the raw bytes of the first column, so case counts, and selects the first match. Without
// a match the selection stays as it was and the result is false.
bool BrowserTest::Select(CMainBrowserView& browser, const std::string& name)
{
    CDBLeftView& list = *browser.ObjectList();
    for (int row = 0; row < list.Model().RowCount(); ++row) {
        if (list.Model().Cell(row, 0).bytes == name) {
            list.selectRow(row);
            return true;
        }
    }
    return false;
}

std::vector<std::string> BrowserTest::Names(CMainBrowserView& browser)
{
    EXPECT_TRUE(WaitForNames(browser)) << "the exact read of the names did not end";
    return ShownNames(browser);
}

// Takes the rows as they are at this moment, without waiting, so it can be used while a read is
// still running.
std::vector<std::string> BrowserTest::ShownNames(CMainBrowserView& browser)
{
    std::vector<std::string> names;
    const CReportModel& model = browser.ObjectList()->Model();
    for (int row = 0; row < model.RowCount(); ++row)
        names.push_back(model.Cell(row, 0).bytes);
    return names;
}

std::string BrowserTest::Header(CMainBrowserView& browser)
{
    return browser.ObjectList()->model()->headerData(0, Qt::Horizontal).toString().toStdString();
}

// Joins the displayed cells of each row with tabs, the form that Cells takes apart again: cells
// "a" and "b" become "a\tb".
std::vector<std::string> BrowserTest::Details(CMainBrowserView& browser)
{
    std::vector<std::string> rows;
    const CReportModel& model = browser.DetailList()->Model();
    for (int row = 0; row < model.RowCount(); ++row) {
        std::string text;
        for (int column = 0; column < model.ColumnCount(); ++column)
            text += (column ? "\t" : "") + model.CellText(row, column).toStdString();
        rows.push_back(text);
    }
    return rows;
}

bool BrowserTest::DetailsShown(CMainBrowserView& browser)
{
    return browser.DetailPane()->isVisible();
}

// Null when no tab is open as well as when the active tab is not a query.
CMainSQLView* BrowserTest::ActiveQuery() const
{
    return dynamic_cast<CMainSQLView*>(tabs->ActiveView());
}

// An empty result can mean an empty editor or no active query tab; ActiveQuery tells the two
// apart.
std::string BrowserTest::ActiveQueryText() const
{
    CMainSQLView* query = ActiveQuery();
    return query ? query->Editor()->toPlainText().toStdString() : std::string();
}

std::vector<std::string> BrowserTest::Captions() const
{
    auto* host = frame->TabHost();
    std::vector<std::string> captions;
    for (int i = 0; i < host->count(); ++i)
        captions.push_back(host->tabText(i).toStdString());
    return captions;
}

std::string BrowserTest::StatusText() const
{
    return frame->StatusLabel()->text().toStdString();
}
