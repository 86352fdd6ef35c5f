/*
 * Drives the tabs of a main frame and checks after each opening, switch or close that the captions
 * on the strip, the manager's list of views and the record of destroyed views still agree. Closing
 * is tried one tab at a time through the corner button, and for all tabs at once through
 * CloseAllTabs or its command. A tab opened as unsaved asks through the prompter, so its answer
 * has to be queued before the close that needs it.
 */
#include "tests/app/AppTestSupport.h"

#include "ui/CommandIds.h"

#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

using TabManagerTest = FrameTest;

QTabWidget* Host(CMainFrame& frame) { return frame.TabHost(); }

// Null until the first tab has been opened, and null too if the corner holds something other than
// a tool button, so tests assert on it before they click.
QToolButton* CloseButton(CMainFrame& frame)
{
    return qobject_cast<QToolButton*>(Host(frame)->cornerWidget(Qt::TopRightCorner));
}

TEST_F(TabManagerTest, OpeningAddsTheTabThenRefreshesThenLists)
{
    CTestView* view = Open("A");

    // The view notes the state it finds during its own refresh: its tab is already current, but
    // Views() does not hold it yet.
    EXPECT_TRUE(view->m_bRefreshedWhileCurrent);
    EXPECT_FALSE(view->m_bListedAtRefresh);
    EXPECT_EQ(view->m_nRefreshes, 1);
    EXPECT_EQ(tabs->FindView(view->GetViewWindow()), view);
    EXPECT_EQ(tabs->ActiveView(), view);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"A"}));
    EXPECT_FALSE(Host(*frame)->tabIcon(0).isNull());
    EXPECT_TRUE(Host(*frame)->isAncestorOf(view->GetViewWindow()));

    CTestView* second = Open("B");
    EXPECT_EQ(CurrentCaption(), "B");
    EXPECT_EQ(tabs->ActiveView(), second);
    ASSERT_EQ(tabs->Views().size(), 2u);
    EXPECT_EQ(tabs->Views()[0].get(), view);
    EXPECT_EQ(tabs->Views()[1].get(), second);
}

TEST_F(TabManagerTest, TheTabThatBecomesCurrentGetsTheFocus)
{
    // A widget reports focus only inside the active window, so every hasFocus() below would fail
    // without this wait.
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    CTestView* a = Open("A");
    EXPECT_TRUE(a->GetViewWindow()->hasFocus());
    CTestView* b = Open("B");
    EXPECT_TRUE(b->GetViewWindow()->hasFocus());
    Host(*frame)->setCurrentIndex(0);
    EXPECT_TRUE(a->GetViewWindow()->hasFocus());
    EXPECT_FALSE(b->GetViewWindow()->isVisible());
}

TEST_F(TabManagerTest, FindAndRemoveIgnoreUnknownWindows)
{
    Open("A");
    QLineEdit stranger;
    EXPECT_EQ(tabs->FindView(nullptr), nullptr);
    EXPECT_EQ(tabs->FindView(&stranger), nullptr);
    tabs->RemoveView(&stranger);
    EXPECT_EQ(tabs->Views().size(), 1u);
    EXPECT_TRUE(destroyed.empty());
}

// One row of the table below. "current" indexes "open" and must lie within it; "left" is in strip
// order, and "currentAfter" is empty when no tab remains.
struct CloseCase
{
    const char* name;
    std::vector<std::string> open;
    int current;
    std::vector<std::string> left;
    std::string currentAfter;
};

class CloseOneTab : public FrameTest, public ::testing::WithParamInterface<CloseCase>
{
};

TEST_P(CloseOneTab, TheCloseButtonClosesTheCurrentTab)
{
    const CloseCase& c = GetParam();
    for (const std::string& name : c.open)
        Open(name);
    Host(*frame)->setCurrentIndex(c.current);
    const std::string closed = c.open[c.current];

    ASSERT_NE(CloseButton(*frame), nullptr);
    EXPECT_EQ(CloseButton(*frame)->toolTip(), "Close");
    CloseButton(*frame)->click();

    EXPECT_EQ(Captions(), c.left);
    EXPECT_EQ(CurrentCaption(), c.currentAfter);
    EXPECT_EQ(destroyed, (std::vector<std::string>{closed}));
    EXPECT_EQ(tabs->Views().size(), c.left.size());
    // The manager's list must keep the order of the strip. The cast holds because Open made each
    // of these views.
    for (size_t i = 0; i < c.left.size(); ++i)
        EXPECT_EQ(static_cast<CTestView*>(tabs->Views()[i].get())->m_name, c.left[i]);
    EXPECT_EQ(Host(*frame)->tabBar()->isVisible(), !c.left.empty());
    EXPECT_EQ(frame->GetActiveViewWindow() == nullptr, c.left.empty());
    EXPECT_EQ(tabs->ActiveView() == nullptr, c.left.empty());
}

// The right neighbour takes over: closing index 1 of A, B, C makes C current. With nothing to the
// right, as in "last", the left neighbour B does.
INSTANTIATE_TEST_SUITE_P(
    Tabs, CloseOneTab,
    ::testing::Values(CloseCase{"middle", {"A", "B", "C"}, 1, {"A", "C"}, "C"},
                      CloseCase{"first", {"A", "B", "C"}, 0, {"B", "C"}, "B"},
                      CloseCase{"last", {"A", "B", "C"}, 2, {"A", "B"}, "B"},
                      CloseCase{"only", {"A"}, 0, {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TabManagerTest, StripShowsOnlyWhileATabIsOpen)
{
    EXPECT_FALSE(Host(*frame)->tabBar()->isVisible());
    // Nothing is built for it before the first tab.
    EXPECT_EQ(CloseButton(*frame), nullptr);
    Open("A");
    EXPECT_TRUE(Host(*frame)->tabBar()->isVisible());
    ASSERT_NE(CloseButton(*frame), nullptr);
    EXPECT_TRUE(CloseButton(*frame)->isVisible());
    tabs->CloseAllTabs();
    EXPECT_FALSE(Host(*frame)->tabBar()->isVisible());
    // The button stays in its corner after the last tab has gone, merely hidden, so it can still
    // be asked here.
    EXPECT_FALSE(CloseButton(*frame)->isVisible());
}

TEST_F(TabManagerTest, ARefusingTabStaysCurrent)
{
    Open("A");
    Open("B", {}, true);
    prompter.Answer(IDCANCEL);
    CloseButton(*frame)->click();

    EXPECT_EQ(prompter.Texts(), (std::vector<QString>{"Do you want to save changes?"}));
    EXPECT_EQ(Captions(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(CurrentCaption(), "B");
    EXPECT_TRUE(destroyed.empty());
}

TEST_F(TabManagerTest, CloseAllStopsAtTheFirstRefusal)
{
    Open("A");
    CTestView* b = Open("B", {}, true);
    CTestView* c = Open("C");
    Host(*frame)->setCurrentIndex(0);

    // Even a Yes does not let this B go. The run starts at A, which closes unasked, and ends at B,
    // so C is never asked.
    prompter.Answer(IDYES);
    EXPECT_FALSE(tabs->CloseAllTabs());
    EXPECT_EQ(destroyed, (std::vector<std::string>{"A"}));
    EXPECT_EQ(Captions(), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(CurrentCaption(), "B");
    EXPECT_EQ(b->m_nCanCloseCalls, 1);
    EXPECT_EQ(c->m_nCanCloseCalls, 0);

    // The second run starts at B, which No releases; C follows without a question. That makes two
    // prompts in all, one for each run.
    prompter.Answer(IDNO);
    EXPECT_TRUE(tabs->CloseAllTabs());
    EXPECT_EQ(destroyed, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(Captions().empty());
    EXPECT_TRUE(tabs->Views().empty());
    EXPECT_EQ(prompter.Texts().size(), 2u);
}

TEST_F(TabManagerTest, CloseAllGoesRightThenLeftFromTheCurrentTab)
{
    for (const char* name : {"A", "B", "C", "D"})
        Open(name);
    // With B current, the tabs to its right go first (B, C, D), and only then the one to its left,
    // A.
    Host(*frame)->setCurrentIndex(1);

    SendCommand(frame.get(), ID_DB_CLOSE_ALL);

    EXPECT_EQ(destroyed, (std::vector<std::string>{"B", "C", "D", "A"}));
    EXPECT_TRUE(prompter.Texts().empty());
    EXPECT_FALSE(Host(*frame)->tabBar()->isVisible());
}

} // namespace
