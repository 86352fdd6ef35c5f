// The tab strip: a close button on every tab, middle clicks, scrolling, and
// the titles the views give their tabs.

#include "tests/app/AppTestSupport.h"

#include "sql/MainSQLView.h"
#include "sql/SQLQueryView.h"
#include "ui/CommandIds.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

using TabStripTest = FrameTest;

QTabWidget* Host(CMainFrame& frame) { return frame.TabHost(); }

// The style decides which side of a tab carries its close button, so the right is tried first and
// then the left. Null means that neither side has a button.
QAbstractButton* TabCloseButton(CMainFrame& frame, int index)
{
    QTabBar* bar = Host(frame)->tabBar();
    QWidget* button = bar->tabButton(index, QTabBar::RightSide);
    if (!button)
        button = bar->tabButton(index, QTabBar::LeftSide);
    return qobject_cast<QAbstractButton*>(button);
}

// The index is turned into a point in the bar's own coordinates, so the tabs must be laid out
// already; callers run the event loop after opening them.
void MiddleClick(CMainFrame& frame, int index)
{
    QTabBar* bar = Host(frame)->tabBar();
    QTest::mouseClick(bar, Qt::MiddleButton, {}, bar->tabRect(index).center());
}

TEST_F(TabStripTest, EveryTabHasACloseButtonThatClosesItAndNoOther)
{
    for (const char* name : {"A", "B", "C"})
        Open(name);
    // A becomes current, so that the click on B's button below closes a background tab.
    Host(*frame)->setCurrentIndex(0);
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(TabCloseButton(*frame, i), nullptr) << i;

    TabCloseButton(*frame, 1)->click();
    EXPECT_EQ(Captions(), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(destroyed, std::vector<std::string>{"B"});
    // The tab in view stays in view.
    EXPECT_EQ(CurrentCaption(), "A");
    // The corner button still closes the current tab.
    ASSERT_NE(Host(*frame)->cornerWidget(Qt::TopRightCorner), nullptr);
    qobject_cast<QToolButton*>(Host(*frame)->cornerWidget(Qt::TopRightCorner))->click();
    EXPECT_EQ(Captions(), std::vector<std::string>{"C"});
}

TEST_F(TabStripTest, AMiddleClickClosesTheTabUnderIt)
{
    for (const char* name : {"A", "B", "C"})
        Open(name);
    RunUntilIdle();
    // C, opened last, is the current tab. The next click hits A while B is current, so both a
    // current and a background tab are closed this way.
    MiddleClick(*frame, 2);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"A", "B"}));
    MiddleClick(*frame, 0);
    EXPECT_EQ(Captions(), std::vector<std::string>{"B"});
    EXPECT_EQ(destroyed, (std::vector<std::string>{"C", "A"}));
}

// A tab with unsaved work asks in view: it becomes current first; refused, it stays current.
TEST_F(TabStripTest, ClosingATabInTheBackgroundThatAsksShowsItFirst)
{
    Open("A");
    Open("B", {}, true);
    Open("C");
    EXPECT_EQ(CurrentCaption(), "C");
    // Cancel keeps B open, yet the strip has moved from C to B, because the question is asked with
    // its tab in view.
    prompter.Answer(IDCANCEL);
    TabCloseButton(*frame, 1)->click();
    EXPECT_EQ(prompter.Texts(), std::vector<QString>{"Do you want to save changes?"});
    EXPECT_EQ(Captions(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(CurrentCaption(), "B");

    // Nothing was closed, so B is still at index 1. No discards its changes, and the middle click
    // takes the same path through the question as the button.
    prompter.Answer(IDNO);
    MiddleClick(*frame, 1);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"A", "C"}));
}

TEST_F(TabStripTest, AFullStripScrolls)
{
    EXPECT_TRUE(Host(*frame)->usesScrollButtons());
    for (int i = 0; i < 14; ++i)
        Open("a long caption " + std::to_string(i));
    RunUntilIdle();
    QTabBar* bar = Host(*frame)->tabBar();
    // Guards the rest of the test: if the 14 tabs fitted into the bar, no arrows would be needed
    // and the count below would say nothing.
    ASSERT_GT(bar->tabRect(0).width() * 14, bar->width());
    // The scroll arrows are tool buttons inside the bar. Asking for an arrow type leaves out close
    // buttons that may be tool buttons as well.
    int shownArrows = 0;
    for (QToolButton* arrow : bar->findChildren<QToolButton*>())
        if (arrow->isVisible() && arrow->arrowType() != Qt::NoArrow)
            ++shownArrows;
    EXPECT_EQ(shownArrows, 2);
    // The current (last) tab is scrolled into view.
    EXPECT_LE(bar->tabRect(13).right(), bar->width());
    EXPECT_GE(bar->tabRect(13).left(), 0);
}

// Query tabs: "SQL", then the file's name, a star while modified, the path as tool tip.
TEST_F(TabStripTest, QueryTabTitlesFollowLoadSaveAndTyping)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString loaded = directory.filePath(QStringLiteral("report & totals.sql"));
    {
        // The inner scope ends the file's life, which flushes and closes it before the query tab
        // loads it.
        QFile file(loaded);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("SELECT 1;");
    }
    // Queues the answer to the next file dialog. The path is captured by value because the handler
    // runs after pick has returned; a dialog of another kind makes the reference cast throw.
    auto pick = [this](const QString& path) {
        prompter.OnDialog([path](QDialog& dialog) {
            dynamic_cast<QFileDialog&>(dialog).selectFile(path);
            QMetaObject::invokeMethod(&dialog, "accept");
        });
    };
    // Gives a tab's text and tool tip as one pair, read anew at each call, so a comparison shows
    // both when it fails.
    auto tab = [this](int index) {
        return std::make_pair(Host(*frame)->tabText(index).toStdString(),
                              Host(*frame)->tabToolTip(index).toStdString());
    };

    opener->OpenQuery({});
    opener->OpenQuery({});
    auto* first = dynamic_cast<CMainSQLView*>(tabs->Views()[0].get());
    auto* second = dynamic_cast<CMainSQLView*>(tabs->Views()[1].get());
    ASSERT_TRUE(first && second);
    RunUntilIdle();
    EXPECT_EQ(tab(0), std::make_pair(std::string("SQL"), std::string()));

    Host(*frame)->setCurrentIndex(0);
    QTest::keyClicks(first->Editor(), "x");
    RunUntilIdle();
    EXPECT_EQ(tab(0).first, "SQL*");
    EXPECT_EQ(tab(1).first, "SQL");

    // The "&" of the file name shows as itself, not as a mnemonic.
    first->SetModified(false);
    // The answer must be queued before the command that opens the dialog.
    pick(loaded);
    SendCommand(frame.get(), ID_QUERY_LOAD);
    RunUntilIdle();
    // The tab text holds the ampersand doubled, which the bar draws as a single one, while the
    // tool tip keeps the path unchanged.
    EXPECT_EQ(tab(0), std::make_pair(std::string("report && totals.sql"), loaded.toStdString()));
    QTest::keyClicks(first->Editor(), "y");
    RunUntilIdle();
    EXPECT_EQ(tab(0).first, "report && totals.sql*");

    const QString saved = directory.filePath(QStringLiteral("other.sql"));
    // Saving acts on the current tab, so the second one is brought forward first. The first tab's
    // title, star included, must not change with it.
    Host(*frame)->setCurrentIndex(1);
    pick(saved);
    SendCommand(frame.get(), ID_QUERY_SAVE);
    RunUntilIdle();
    EXPECT_EQ(tab(1), std::make_pair(std::string("other.sql"), saved.toStdString()));
    EXPECT_EQ(tab(0).first, "report && totals.sql*");
    // Both queued file choices were used, so the load and the save each opened exactly one dialog.
    EXPECT_EQ(prompter.PendingDialogs(), 0u);
    // Leaves no modified query behind for the frame's teardown.
    first->SetModified(false);
}

} // namespace
