// The keys of the command table, pressed in a real frame: each reaches its
// command, and a view command only the view that takes it.

#include "tests/app/AppTestSupport.h"

#include "sql/MainSQLView.h"
#include "sql/SQLQueryView.h"
#include "ui/CommandIds.h"
#include "ui/CommandTable.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

namespace {

// The fixture makes the frame the active window first, because Press sends its keys to the focus
// widget and there is none until a window is active.
class KeysTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        frame->activateWindow();
        // A fatal failure in SetUp keeps the test body from running, so no key is pressed at a
        // window that never became active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }
    // Opens a test view taking those commands, with the keyboard in it.
    CTestView* OpenFocused(const std::string& name, std::set<uint16_t> enabled)
    {
        CTestView* view = Open(name, std::move(enabled));
        // What opening the tab queued runs before the focus is set, so that it can't move the
        // keyboard away afterwards.
        RunUntilIdle();
        view->Edit()->setFocus();
        return view;
    }
    // The key goes to the widget that really has the focus, not to one the test names, so a tab
    // that failed to take the keyboard shows up. The assertion leaves only Press; the calling test
    // runs on with the failure recorded.
    static void Press(int key, Qt::KeyboardModifiers modifiers)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
    }
    QTabWidget* Host() const { return frame->TabHost(); }
};

// One row of the key table. The name becomes the suffix of the test's name, so it has to be unique
// in the table and hold no spaces or punctuation.
struct ViewKeyCase
{
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    uint16_t command;
};

// GoogleTest finds this by the type of its argument, so it stays in the same namespace as
// ViewKeyCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ViewKeyCase& c, std::ostream* os) { *os << c.name; }

class ViewKeys : public KeysTest, public ::testing::WithParamInterface<ViewKeyCase>
{
};

// The view taking the command gets it once; a view taking every other view
// command gets nothing from that key.
TEST_P(ViewKeys, ReachTheirCommandInTheViewThatTakesIt)
{
    const ViewKeyCase& c = GetParam();
    CTestView* taker = OpenFocused("taker", {c.command});
    Press(c.key, c.modifiers);
    // The whole list is compared, so a key that fires twice or sets off a second command fails
    // too.
    EXPECT_EQ(taker->m_commands, std::vector<uint16_t>{c.command});

    // The second view takes every view command but the one under test, so a key bound to a wrong
    // command shows. One of Execute and Browse goes as well: for F5 the set lacks Refresh and
    // Execute but keeps Browse, and for Ctrl+Return as Browse it lacks both.
    std::set<uint16_t> others(std::begin(kViewCommands), std::end(kViewCommands));
    others.erase(c.command);
    // Ctrl+Enter is Execute in a query tab and Browse in a browser: no view takes both.
    others.erase(c.command == ID_QUERY_EXECUTE ? ID_ELEMENT_BROWSE : ID_QUERY_EXECUTE);
    CTestView* other = OpenFocused("other", others);
    Press(c.key, c.modifiers);
    // The streamed part is evaluated only on failure, when the list has an element, so front() is
    // never called on an empty list.
    EXPECT_TRUE(other->m_commands.empty()) << other->m_commands.front();
    // The first tab is now in the background and must not have heard the second press.
    EXPECT_EQ(taker->m_commands.size(), 1u);
}

// Ctrl+Return stands here twice, with Execute and with Browse: which command it means depends on
// what the current view takes. The keypad's Enter is a key of its own in Qt and needs its own row.
INSTANTIATE_TEST_SUITE_P(Table, ViewKeys, ::testing::Values(
    ViewKeyCase{"CtrlReturnExecutes", Qt::Key_Return, Qt::ControlModifier, ID_QUERY_EXECUTE},
    ViewKeyCase{"CtrlKeypadEnterExecutes", Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, ID_QUERY_EXECUTE},
    ViewKeyCase{"F9", Qt::Key_F9, Qt::NoModifier, ID_QUERY_EXECUTE_KEY},
    ViewKeyCase{"CtrlShiftReturnExecutesTheSelection", Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier,
                ID_QUERY_EXECUTE_SELECTION},
    ViewKeyCase{"CtrlAltReturnExecutesTheCurrentStatement", Qt::Key_Return, Qt::ControlModifier | Qt::AltModifier,
                ID_QUERY_EXECUTE_CURRENT},
    ViewKeyCase{"ShiftF9ExecutesTheCurrentStatement", Qt::Key_F9, Qt::ShiftModifier, ID_QUERY_EXECUTE_CURRENT},
    ViewKeyCase{"CtrlOLoads", Qt::Key_O, Qt::ControlModifier, ID_QUERY_LOAD},
    ViewKeyCase{"CtrlSSaves", Qt::Key_S, Qt::ControlModifier, ID_QUERY_SAVE},
    ViewKeyCase{"CtrlShiftSSavesAs", Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, ID_QUERY_SAVE_AS},
    ViewKeyCase{"CtrlReturnBrowses", Qt::Key_Return, Qt::ControlModifier, ID_ELEMENT_BROWSE},
    ViewKeyCase{"F5Refreshes", Qt::Key_F5, Qt::NoModifier, ID_ELEMENT_REFRESH},
    ViewKeyCase{"EscCancels", Qt::Key_Escape, Qt::NoModifier, ID_QUERY_CANCEL},
    ViewKeyCase{"CtrlFFinds", Qt::Key_F, Qt::ControlModifier, ID_EDIT_FIND}),
    [](const auto& info) { return std::string(info.param.name); });

struct TabKeyCase
{
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    // From the tab at index 1 of three.
    int currentAfter;
};

void PrintTo(const TabKeyCase& c, std::ostream* os) { *os << c.name; }

class TabKeys : public KeysTest, public ::testing::WithParamInterface<TabKeyCase>
{
};

// Two presses are made: the first steps to a neighbour of the middle tab, the second has to wrap
// round an end of the strip.
TEST_P(TabKeys, StepThroughTheTabsRoundTheStrip)
{
    const TabKeyCase& c = GetParam();
    OpenFocused("A", {});
    CTestView* b = OpenFocused("B", {});
    OpenFocused("C", {});
    // C was opened last and is current, so the middle tab is chosen again before the key is
    // pressed.
    Host()->setCurrentWidget(b->GetViewWindow());
    Press(c.key, c.modifiers);
    EXPECT_EQ(Host()->currentIndex(), c.currentAfter);
    // The tab that became current has the keyboard.
    EXPECT_TRUE(Host()->currentWidget()->hasFocus());
    Press(c.key, c.modifiers);
    // One press moves by currentAfter - 1, so two presses from index 1 end at 2 * currentAfter -
    // 1. Adding 3 keeps the remainder from being negative: 2 gives 6 % 3 = 0, and 0 gives 2 % 3 =
    // 2.
    EXPECT_EQ(Host()->currentIndex(), (2 * c.currentAfter - 1 + 3) % 3);
}

// Qt reports Tab with Shift held as Key_Backtab, so that row names Backtab and not Tab.
INSTANTIATE_TEST_SUITE_P(Table, TabKeys, ::testing::Values(
    TabKeyCase{"CtrlTab", Qt::Key_Tab, Qt::ControlModifier, 2},
    TabKeyCase{"CtrlPageDown", Qt::Key_PageDown, Qt::ControlModifier, 2},
    TabKeyCase{"CtrlShiftTab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 0},
    TabKeyCase{"CtrlPageUp", Qt::Key_PageUp, Qt::ControlModifier, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeysTest, CloseTabKeysCloseTheCurrentTabAfterAsking)
{
    // Each round starts and ends with no tab open, so both keys meet the same state.
    for (const int key : {int(Qt::Key_W), int(Qt::Key_F4)}) {
        OpenFocused("A", {});
        CTestView* modified = Open("B", {}, true);
        modified->Edit()->setFocus();
        prompter.Answer(IDCANCEL);
        Press(key, Qt::ControlModifier);
        EXPECT_EQ(Captions(), (std::vector<std::string>{"A", "B"}));
        EXPECT_EQ(prompter.Texts(), std::vector<QString>{"Do you want to save changes?"});
        prompter.Clear();
        prompter.Answer(IDNO);
        Press(key, Qt::ControlModifier);
        EXPECT_EQ(Captions(), (std::vector<std::string>{"A"}));
        // A is not modified, so it closes with no answer scripted. The press also needs the
        // keyboard to have moved to A when B closed.
        Press(key, Qt::ControlModifier);
        EXPECT_TRUE(Captions().empty());
        // The question of the second press is forgotten here; otherwise the next round would find
        // two texts where it expects one.
        prompter.Clear();
    }
}

TEST_F(KeysTest, CtrlQQuitsAfterTheTabsAgree)
{
    QSignalSpy closed(frame.get(), &CMainFrame::Closed);
    OpenFocused("A", {});
    CTestView* modified = Open("B", {}, true);
    modified->Edit()->setFocus();
    prompter.Answer(IDCANCEL);
    Press(Qt::Key_Q, Qt::ControlModifier);
    // A refusal by one tab has to stop the whole close: no Closed signal, and the unmodified tab A
    // stays as well.
    EXPECT_TRUE(closed.isEmpty());
    EXPECT_EQ(Captions(), (std::vector<std::string>{"A", "B"}));
    prompter.Answer(IDNO);
    Press(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(closed.size(), 1);
    EXPECT_TRUE(Captions().empty());
}

TEST_F(KeysTest, CtrlTOpensAQueryTabWithTheKeyboardInItsEditor)
{
    OpenFocused("A", {});
    Press(Qt::Key_T, Qt::ControlModifier);
    // The cast gives null when the active view is of another kind, so the assertion below also
    // checks what sort of tab was opened.
    auto* query = dynamic_cast<CMainSQLView*>(tabs->ActiveView());
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(CurrentCaption(), "SQL");
    EXPECT_EQ(QApplication::focusWidget(), query->Editor());

    // Back on it from another tab, the keyboard is in the editor again.
    Host()->setCurrentIndex(0);
    Host()->setCurrentWidget(query->GetViewWindow());
    EXPECT_EQ(QApplication::focusWidget(), query->Editor());
}

TEST_F(KeysTest, TheMnemonicsAndF10OpenTheMenus)
{
    // The key is the letter after the "&" of the title, which need not be the first: "F&ields"
    // opens with Alt+I.
    const std::pair<Qt::Key, QString> menus[] = {
        {Qt::Key_D, "&Database"}, {Qt::Key_E, "&Elements"}, {Qt::Key_Q, "&Query"},
        {Qt::Key_I, "F&ields"},   {Qt::Key_H, "&Help"},
    };
    for (const auto& [key, title] : menus) {
        SCOPED_TRACE(title.toStdString());
        CTestView* view = OpenFocused("edit", {});
        Press(key, Qt::AltModifier);
        // The cast is null both when nothing popped up and when the popup is no menu, so one
        // assertion covers the two.
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->title(), title);
        popup->close();
        // The letter went to the menu bar, not into the text.
        EXPECT_EQ(view->Edit()->text(), "");
        // The next round presses its key at the focus widget again, so the window has to be active
        // once the popup is gone.
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }

    OpenFocused("A", {});
    Press(Qt::Key_F10, Qt::NoModifier);
    EXPECT_EQ(frame->menuBar()->activeAction(), frame->menuBar()->actions().value(0));
}

} // namespace
