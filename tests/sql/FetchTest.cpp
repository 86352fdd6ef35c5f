// Fetch more and Fetch all: the grid's statement runs again on the tab's own
// connection, keeping more of its rows.

#include "tests/sql/QueryTabFixture.h"

#include "sql/ResultGrid.h"
#include "sql/ResultPanel.h"
#include "sql/SQLQueryView.h"
#include "tests/support/RunWait.h"
#include "tests/support/TestServer.h"
#include "tests/support/TimeLimit.h"
#include "ui/CommandIds.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

// Shows results longer than the 200 rows a first run keeps, then fetches the rest and checks the
// grid, the count line, the task line and the progress bar against each other. A fetch goes on
// after the click returns, so the tests wait for the run to end before they read the rows. Offers
// and CountLine read the result panel for them. The queries select from seq_1_to_N, whose rows are
// the numbers 1 to N, so both the expected count and the last value follow from the name.
class FetchTest : public QueryTabTest
{
protected:
    // True only when both buttons can be seen; one alone counts as no offer. On the way it checks
    // that each context menu entry starting with "Fetch" is enabled exactly when the buttons are
    // offered, so each call tests the two ways of fetching together.
    static bool Offers(CMainSQLView* view)
    {
        const bool buttons = view->Results()->FetchMoreButton()->isVisible() && view->Results()->FetchAllButton()->isVisible();
        // The menu belongs to this call and is deleted with the pointer.
        std::unique_ptr<QMenu> menu(view->Grid()->CreateContextMenu(nullptr));
        for (QAction* action : menu->actions()) {
            if (action->text().startsWith(u"Fetch"_s)) {
                EXPECT_EQ(action->isEnabled(), buttons) << action->text().toStdString();
            }
        }
        return buttons;
    }

    static QString CountLine(CMainSQLView* view) { return view->Results()->CountLine()->text(); }
};

TEST_F(FetchTest, FetchMoreAddsAThousandRowsUntilAllAreHeld)
{
    CMainSQLView* view = ShowResult("SELECT seq FROM seq_1_to_2500");
    ASSERT_TRUE(Offers(view));
    // Each click adds 1000 to the 200 rows first kept: 1200, then 2200, then 2500, since the last
    // step finds only 300 more.
    for (const int held : {1200, 2200, 2500}) {
        view->Results()->FetchMoreButton()->click();
        EXPECT_TRUE(view->IsRunning());
        ASSERT_TRUE(WaitForRun(view));
        ASSERT_EQ(view->Grid()->model()->rowCount(), held);
        // Row held - 1 must hold the value held, for example 1200 at index 1199; a page fetched
        // twice or skipped would shift it.
        EXPECT_EQ(view->Grid()->model()->index(held - 1, 0).data().toString(), QString::number(held));
        // While rows are left the line reads like "1,200 of 2,500 rows"; once all are held the
        // total stands alone. The English locale puts in the commas whatever the machine's
        // settings.
        const QString counted = held == 2500 ? u"2,500 rows"_s : QLocale(QLocale::English).toString(held) +
                                                                      u" of 2,500 rows"_s;
        EXPECT_TRUE(CountLine(view).startsWith(counted + u" \u00B7 "_s)) << CountLine(view).toStdString();
        EXPECT_EQ(view->Results()->TaskLine()->text(),
                  u"Fetched "_s + QLocale(QLocale::English).toString(held) + u" rows"_s);
    }
    EXPECT_FALSE(Offers(view)) << "every row is held";
    EXPECT_FALSE(view->Results()->Progress()->isVisible());
}

TEST_F(FetchTest, FetchAllAsksFirstAboveAHundredThousandRows)
{
    CMainSQLView* view = ShowResult("SELECT seq FROM seq_1_to_150000");
    // The answer is queued before the click, because the question comes up while the click is
    // handled.
    prompter.Answer(IDNO);
    view->Results()->FetchAllButton()->click();
    ASSERT_EQ(prompter.Messages().size(), 1u);
    EXPECT_EQ(prompter.Messages()[0].text, u"Fetch all 150,000 rows? Every one of them is then held in memory."_s);
    EXPECT_EQ(prompter.Messages()[0].buttons, EButtons::YesNo);
    EXPECT_FALSE(view->IsRunning());
    // Answering No starts no run and leaves the first 200 rows as they were.
    EXPECT_EQ(view->Grid()->model()->rowCount(), 200);

    prompter.Answer(IDYES);
    view->Results()->FetchAllButton()->click();
    ASSERT_TRUE(WaitForRun(view));
    EXPECT_EQ(view->Grid()->model()->rowCount(), 150000);
    EXPECT_TRUE(CountLine(view).startsWith(u"150,000 rows \u00B7 "_s));
    EXPECT_FALSE(Offers(view));

    // At most a hundred thousand: no question.
    prompter.Clear();
    CMainSQLView* small = ShowResult("SELECT seq FROM seq_1_to_1000");
    // The slot is called directly here, so the limit is tested without the button. 1000 rows stay
    // well below the question's threshold.
    small->Results()->OnFetchAll();
    ASSERT_TRUE(WaitForRun(small));
    EXPECT_TRUE(prompter.Messages().empty());
    EXPECT_EQ(small->Grid()->model()->rowCount(), 1000);
}

// The limit comes from a one-row table (a constant for the server), so the
// first run is short and the fetch, after the limit is raised, long.
TEST_F(FetchTest, CancelDuringFetchAllEndsWithinASecondAndKeepsTheRows)
{
    test_server::Admin("CREATE TABLE `" + s_database + "`.lim (id INT PRIMARY KEY, n INT); INSERT INTO `" +
                       s_database + "`.lim VALUES (1, 300)");
    CMainSQLView* view =
        ShowResult("SELECT s.seq FROM seq_1_to_5000000 s JOIN lim l ON l.id = 1 AND s.seq <= l.n");
    ASSERT_TRUE(Offers(view));
    // The same statement now yields 5,000,000 rows instead of 300, which leaves time to cancel the
    // fetch in the middle.
    test_server::Admin("UPDATE `" + s_database + "`.lim SET n = 5000000");

    // The spy has to be in place before the click, or an early move of the bar could be missed.
    QSignalSpy progress(view->Results()->Progress(), &QProgressBar::valueChanged);
    view->Results()->FetchAllButton()->click();
    ASSERT_TRUE(view->IsRunning());
    // Waiting for the bar to move makes sure that the cancel meets a fetch already receiving rows,
    // not one still starting.
    ASSERT_TRUE(progress.wait(20000)) << "the bar moves as the rows come";
    EXPECT_TRUE(view->Results()->Progress()->isVisible());
    EXPECT_TRUE(view->Results()->TaskLine()->text().startsWith(u"Fetching "_s));
    EXPECT_FALSE(Offers(view)) << "not while the tab's connection is busy";

    QElapsedTimer timer;
    timer.start();
    view->Results()->CancelButton()->click();
    // The wait allows more time than the limit checked next, so a slow cancel fails with its
    // measured time.
    ASSERT_TRUE(WaitForRun(view, 5000));
    EXPECT_LT(timer.elapsed(), TimeLimitMs(1000));
    EXPECT_EQ(view->Results()->TaskLine()->text(), u"Fetch cancelled: the rows shown are kept"_s);
    EXPECT_EQ(view->Grid()->model()->rowCount(), 200);
    // The total is still that of the first run, 300, although the table's limit has since been
    // raised: a cancelled fetch changes neither rows nor count.
    EXPECT_TRUE(CountLine(view).startsWith(u"200 of 300 rows"_s));
    EXPECT_FALSE(view->Results()->Progress()->isVisible());

    // The tab's connection runs on.
    view->Editor()->SetText("SELECT 3 AS three");
    Command(ID_QUERY_EXECUTE);
    ASSERT_EQ(view->Grid()->model()->rowCount(), 1);
    EXPECT_EQ(view->Grid()->model()->index(0, 0).data().toString(), u"3"_s);
}

// A statement that would do more than read when run again is not.
TEST_F(FetchTest, OnlyStatementsThatOnlyReadAreRunAgain)
{
    // GET_LOCK takes a lock on the server, and the second script's SELECT changes @n as it reads:
    // run again by itself, it would count on from the value left behind instead of from 1.
    for (const char* script : {"SELECT seq, GET_LOCK('fetch_test', 0) AS l FROM seq_1_to_300",
                               "SET @n = 0; SELECT seq, @n := @n + 1 AS n FROM seq_1_to_300"}) {
        CMainSQLView* view = ShowResult(script);
        // 200 of 300 rows are held, so there is more to fetch, and the missing offer must come
        // from the statement itself.
        EXPECT_EQ(view->Grid()->model()->rowCount(), 200) << script;
        EXPECT_FALSE(Offers(view)) << script;
        tabs->CloseActiveTab();
    }
}
