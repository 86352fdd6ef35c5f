/*
 * Checks the main frame as a user meets it: its menus, toolbar, status line, tabs, dialogs and the
 * way it closes. Tests on the shared fixture open views that take a chosen set of commands, send
 * commands by menu action, key or SendCommand, and then compare the frame's widgets with the
 * commands the views recorded. The start-up tests instead run the whole program through
 * RunTabulant, which returns after the frame has closed, so their steps are queued beforehand as
 * timers and dialog handlers. Answers and dialog handlers are likewise given to the scripted
 * prompter before the action that asks for them.
 */
#include "tests/app/AppTestSupport.h"
#include "tests/config/TempHome.h"
#include "tests/support/TestServer.h"

#include "ui/CommandIds.h"
#include "ui/ElidedLabel.h"
#include "ui/GreenPane.h"
#include "ui/Prompter.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <filesystem>
#include <map>
#include <set>

namespace {

using MainFrameTest = FrameTest;

// "Menu/Caption" of every item, with "Menu/-" for separators.
std::vector<std::string> MenuItems(CMainFrame& frame)
{
    // Each entry joins title, caption and the number kept in the action's data, as in
    // "&Database/Q&uit 57665", so a comparison catches a wrong command as well as a wrong caption.
    // Every title in the bar is expected to have a menu.
    std::vector<std::string> items;
    for (QAction* top : frame.menuBar()->actions()) {
        const std::string title = top->text().toStdString();
        for (QAction* item : top->menu()->actions())
            items.push_back(title + "/" +
                            (item->isSeparator() ? std::string("-")
                                                 : item->text().toStdString() + " " +
                                                       std::to_string(item->data().toInt())));
    }
    return items;
}

// A caption as it reads, without the "&" of its mnemonic.
std::string Plain(const QString& caption) { return QString(caption).remove(QLatin1Char('&')).toStdString(); }

// The item at "Menu/Caption", the captions read without their "&".
QAction* MenuAction(CMainFrame& frame, const std::string& path)
{
    // The path has to match in full, dots included, as in "Help/About Tabulant...". The first
    // match wins and separators are passed over.
    for (QAction* top : frame.menuBar()->actions())
        for (QAction* item : top->menu()->actions())
            if (!item->isSeparator() && Plain(top->text()) + "/" + Plain(item->text()) == path)
                return item;
    // A path that names no item gives null.
    return nullptr;
}

// Finds the bar by type among all descendants of the frame; the result is null when there is none.
QToolBar* ToolBar(CMainFrame& frame) { return frame.findChild<QToolBar*>(); }

TEST_F(MainFrameTest, StartsWithTitleReadyAndNoTabs)
{
    EXPECT_EQ(frame->windowTitle(), "Tabulant");
    EXPECT_EQ(frame->StatusLabel()->text(), "Ready");
    EXPECT_TRUE(frame->StatusLabel()->isVisible());
    auto* host = frame->TabHost();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->count(), 0);
    // With no tab the host widget is there, but its tab bar is hidden and no view window is
    // reported, not even the empty host.
    EXPECT_FALSE(host->tabBar()->isVisible());
    EXPECT_EQ(frame->GetActiveViewWindow(), nullptr);
    EXPECT_EQ(frame->GetFrameWindow(), frame.get());
}

// A long status line stops short of the encryption label; its tool tip is the whole text.
TEST_F(MainFrameTest, ALongStatusIsCutWithTheWholeTextInItsToolTip)
{
    // A fixed size makes sure that the 300 letters below cannot fit on the line.
    frame->resize(640, 480);
    const std::string detail = "Can't connect: " + std::string(300, 'x');
    frame->SetStatusText("Connection failed ", detail);
    // The geometry and the shortened text are read only after the pending layout work has run.
    RunUntilIdle();
    CElidedLabel* status = frame->StatusLabel();
    const QString whole = QString::fromStdString("Connection failed " + detail);
    EXPECT_EQ(status->text(), whole);
    // text() keeps the whole string while ShownText() is what gets painted; a cut one ends in the
    // single character U+2026, not in three dots.
    EXPECT_TRUE(status->ShownText().endsWith(QChar(0x2026))) << status->ShownText().toStdString();
    EXPECT_LT(status->geometry().right(), frame->EncryptionLabel()->geometry().left());
    const QPoint inside(4, status->height() / 2);
    // The tool tip event is sent by hand, which saves waiting for the mouse to rest on the label.
    QHelpEvent help(QEvent::ToolTip, inside, status->mapToGlobal(inside));
    QApplication::sendEvent(status, &help);
    EXPECT_EQ(QToolTip::text(), whole);

    // A text that fits is shown whole.
    frame->SetStatusText("Ready");
    EXPECT_EQ(status->ShownText(), QStringLiteral("Ready"));
}

// Message boxes asked without a caption carry the program's name.
TEST(Prompter, AMessageWithoutCaptionIsTitledWithTheProgramsName)
{
    // The prompter in place is taken out for this test and put back below, since a real message
    // box is wanted here.
    IPrompter* scripted = SetPrompter(nullptr);
    QString title;
    // Message blocks until the box is closed, so the timer is set beforehand. It fires in the
    // box's own event loop, reads the title and closes the box, which lets Message return.
    QTimer::singleShot(0, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            title = box->windowTitle();
            box->close();
        }
    });
    Prompter().Message(nullptr, QStringLiteral("Do you want to save changes?"), QString(), EButtons::YesNoCancel);
    SetPrompter(scripted);
    EXPECT_EQ(title, QStringLiteral("Tabulant"));
}

TEST_F(MainFrameTest, MenusHoldTheirItemsInOrder)
{
    // The whole list is compared in order, so an item added, moved, renamed or given another
    // number fails here. Separators carry no number.
    const std::vector<std::string> expected = {
        "&Database/&Connect 32836",         "&Database/-",
        "&Database/Show &tables 32830",     "&Database/Show &views 32839",
        "&Database/Show &routines 32840",   "&Database/Show &query 32831",
        "&Database/-",                      "&Database/&New table 32854",
        "&Database/New vie&w 32855",        "&Database/New r&outine 32856",
        "&Database/-",                      "&Database/C&lose tab 32873",
        "&Database/Close &all tabs 32835",  "&Database/&Keep query tabs 32901",
        "&Database/-",                      "&Database/Q&uit 57665",
        "&Elements/&Browse 32848",
        "&Elements/-",                      "&Elements/&Create 32849",
        "&Elements/&Edit 32850",            "&Elements/&Drop 32851",
        "&Elements/&Import... 32910",
        "&Elements/-",                      "&Elements/&Refresh 32841",
        "&Query/E&xecute 32823",            "&Query/Execute selec&tion 32829",
        "&Query/Execute c&urrent statement 32870", "&Query/&Cancel 32860",
        "&Query/-",
        "&Query/&Load 32825",               "&Query/&Save 32826",
        "&Query/Save &as 32871",            "&Query/-",
        "&Query/&History 32900",            "F&ields/&Add 32814",
        "F&ields/&Edit 32815",              "F&ields/&Drop 32816",
        "F&ields/&Key 1011",                "F&ields/-",
        "F&ields/&Build script 32817",      "&Help/&About Tabulant... 57664",
    };
    EXPECT_EQ(MenuItems(*frame), expected);
}

// Every menu and every item of a menu has its own letter.
TEST_F(MainFrameTest, MnemonicsAreOnePerMenuAndItem)
{
    // Gives the letter after the "&" in lower case, so that "&D" and "&d" count as the same. A
    // caption without a letter gives a null character. The checks are EXPECT because ASSERT can't
    // be used in a function that returns a value.
    auto letter = [](const QString& caption) {
        const qsizetype amp = caption.indexOf(QLatin1Char('&'));
        EXPECT_GE(amp, 0) << caption.toStdString();
        EXPECT_EQ(caption.count(QLatin1Char('&')), 1) << caption.toStdString();
        return amp < 0 || amp + 1 >= caption.size() ? QChar() : caption[amp + 1].toLower();
    };
    std::set<QChar> bar;
    for (QAction* top : frame->menuBar()->actions()) {
        EXPECT_TRUE(bar.insert(letter(top->text())).second) << top->text().toStdString();
        // A new set for each menu: a letter may come back in another menu, as "&Edit" does under
        // Elements and Fields, but not twice in one.
        std::set<QChar> items;
        for (QAction* item : top->menu()->actions()) {
            if (!item->isSeparator()) {
                // insert reports false in second when the letter is already there, which is how a
                // duplicate is found.
                EXPECT_TRUE(items.insert(letter(item->text())).second) << item->text().toStdString();
            }
        }
    }
}

// The menus show each command's first key.
TEST_F(MainFrameTest, MenusShowTheKeys)
{
    // The items that must show a key. Execute and Browse rightly have the same one, as no view
    // takes both.
    const std::map<std::string, QKeySequence> shown = {
        {"Query/Execute", QKeySequence(Qt::CTRL | Qt::Key_Return)},
        {"Query/Execute selection", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Return)},
        {"Query/Execute current statement", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Return)},
        {"Query/Load", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"Query/Save", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"Query/Save as", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {"Database/Show query", QKeySequence(Qt::CTRL | Qt::Key_T)},
        {"Database/Close tab", QKeySequence(Qt::CTRL | Qt::Key_W)},
        {"Elements/Browse", QKeySequence(Qt::CTRL | Qt::Key_Return)},
        {"Elements/Refresh", QKeySequence(Qt::Key_F5)},
        {"Query/Cancel", QKeySequence(Qt::Key_Escape)},
        {"Database/Quit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
    };
    for (QAction* top : frame->menuBar()->actions())
        for (QAction* item : top->menu()->actions()) {
            if (item->isSeparator())
                continue;
            const std::string path = Plain(top->text()) + "/" + Plain(item->text());
            const auto found = shown.find(path);
            // An item not in the table must show no key at all. shortcut() gives just the first
            // key of an action, so further ones, such as F9 for Execute, play no part here.
            EXPECT_EQ(item->shortcut(), found == shown.end() ? QKeySequence() : found->second) << path;
        }
}

TEST_F(MainFrameTest, ToolBarHasItsButtonsWithIcons)
{
    QToolBar* bar = ToolBar(*frame);
    ASSERT_NE(bar, nullptr);
    std::vector<int> ids;
    for (QAction* action : bar->actions()) {
        // Separators are noted as 0, so the list below checks the grouping of the buttons as well
        // as their order.
        ids.push_back(action->isSeparator() ? 0 : action->data().toInt());
        if (!action->isSeparator()) {
            EXPECT_FALSE(action->icon().pixmap(16, 15).isNull()) << action->text().toStdString();
        }
    }
    EXPECT_EQ(ids, (std::vector<int>{32836, 0, 32830, 32839, 32840, 32831, 0, 32841, 32823, 32829, 32860}));
    EXPECT_EQ(bar->iconSize(), QSize(16, 15));
    // A button with a key names it in its tool tip.
    std::map<int, std::string> tips;
    for (QAction* action : bar->actions())
        tips[action->data().toInt()] = action->toolTip().toStdString();
    // Looking up a missing number in the map adds an empty text, so a button that is gone fails
    // the comparison. Connect has no key and shows its bare name.
    EXPECT_EQ(tips[ID_QUERY_EXECUTE], "Execute (Ctrl+Return)");
    EXPECT_EQ(tips[ID_ELEMENT_REFRESH], "Refresh (F5)");
    EXPECT_EQ(tips[ID_DB_CONNECT], "Connect");
}

// One state of the frame: whether tabs are open, which commands the active view takes, and which
// menu paths must then be enabled. Any path in kViewItems that the case doesn't name must be
// disabled.
struct EnabledCase
{
    const char* name;
    // When false no tab is opened and the allowed set is not used.
    bool open;
    std::set<uint16_t> allowed;
    std::set<std::string> enabled;
};

// The items whose state depends on the active view. A new view command needs its path here, or the
// enabled states are not checked for it.
const std::vector<std::string> kViewItems = {
    "Query/Execute",   "Query/Execute selection", "Query/Cancel", "Query/Load",  "Query/Save",
    "Query/Execute current statement", "Query/Save as",
    "Elements/Browse", "Elements/Refresh",        "Elements/Create", "Elements/Edit",
    "Elements/Drop",   "Fields/Add",              "Fields/Edit", "Fields/Drop",
    "Fields/Build script", "Fields/Key",
};

// The items that stay enabled whatever the view takes; even Close tab is enabled with no tab open.
const std::vector<std::string> kAlwaysItems = {
    "Database/Connect",     "Database/Show tables", "Database/Show views",
    "Database/Show routines", "Database/Show query", "Database/New table",
    "Database/New view",    "Database/New routine", "Database/Close tab", "Database/Close all tabs",
    "Database/Keep query tabs", "Database/Quit", "Query/History", "Help/About Tabulant...",
};

class EnabledStates : public FrameTest, public ::testing::WithParamInterface<EnabledCase>
{
};

TEST_P(EnabledStates, FollowTheActiveView)
{
    const EnabledCase& c = GetParam();
    if (c.open) {
        // A background tab that takes Execute, Browse and Add. If the states came from it or were
        // merged over all tabs, a case such as TableEditor would find Execute enabled.
        Open("other", {ID_QUERY_EXECUTE, ID_ELEMENT_BROWSE, ID_FIELD_ADD});
        Open("active", c.allowed);
    }
    RunUntilIdle();

    for (const std::string& item : kViewItems) {
        QAction* action = MenuAction(*frame, item);
        ASSERT_NE(action, nullptr) << item;
        EXPECT_EQ(action->isEnabled(), c.enabled.count(item) > 0) << item;
    }
    for (const std::string& item : kAlwaysItems)
        EXPECT_TRUE(MenuAction(*frame, item)->isEnabled()) << item;

    // The toolbar buttons that follow the view, with the menu item each goes with. A button and
    // its item must agree.
    std::map<int, std::string> toolItem = {{ID_ELEMENT_REFRESH, "Elements/Refresh"},
                                           {ID_QUERY_EXECUTE, "Query/Execute"},
                                           {ID_QUERY_EXECUTE_SELECTION, "Query/Execute selection"},
                                           {ID_QUERY_CANCEL, "Query/Cancel"}};
    for (QAction* action : ToolBar(*frame)->actions()) {
        if (action->isSeparator())
            continue;
        const auto found = toolItem.find(action->data().toInt());
        // A button missing from the table, such as Connect, is expected to be enabled in each
        // case. Cancel is in the table, so it is on only when the case names "Query/Cancel".
        const bool expected = found == toolItem.end() || c.enabled.count(found->second) > 0;
        EXPECT_EQ(action->isEnabled(), expected) << action->text().toStdString();
    }
}

// The sets are those of typical tabs. ViewOrRoutineEditor takes nothing, so all view items must go
// off although the background tab takes three commands. The last case lists two commands outside
// kViewItems, which must change no state.
INSTANTIATE_TEST_SUITE_P(
    Views, EnabledStates,
    ::testing::Values(
        EnabledCase{"NoTab", false, {}, {}},
        EnabledCase{"Browser",
                    true,
                    {ID_ELEMENT_REFRESH, ID_ELEMENT_BROWSE, ID_ELEMENT_CREATE, ID_ELEMENT_EDIT,
                     ID_ELEMENT_DROP},
                    {"Elements/Browse", "Elements/Create", "Elements/Edit", "Elements/Drop",
                     "Elements/Refresh"}},
        EnabledCase{"Query",
                    true,
                    {ID_QUERY_EXECUTE, ID_QUERY_LOAD, ID_QUERY_SAVE, ID_QUERY_EXECUTE_SELECTION,
                     ID_QUERY_EXECUTE_CURRENT, ID_QUERY_SAVE_AS},
                    {"Query/Execute", "Query/Execute selection", "Query/Load", "Query/Save",
                     "Query/Execute current statement", "Query/Save as"}},
        EnabledCase{"RunningQuery",
                    true,
                    {ID_QUERY_CANCEL, ID_QUERY_LOAD, ID_QUERY_SAVE, ID_QUERY_SAVE_AS},
                    {"Query/Cancel", "Query/Load", "Query/Save", "Query/Save as"}},
        EnabledCase{"TableEditor",
                    true,
                    {ID_FIELD_KEY, ID_FIELD_ADD, ID_FIELD_EDIT, ID_FIELD_DROP,
                     ID_FIELD_BUILD_SCRIPT},
                    {"Fields/Add", "Fields/Edit", "Fields/Drop", "Fields/Key",
                     "Fields/Build script"}},
        EnabledCase{"ViewOrRoutineEditor", true, {}, {}},
        EnabledCase{"AlwaysEnabledIdsAreNotAsked",
                    true,
                    {ID_DB_CONNECT, ID_APP_ABOUT},
                    {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainFrameTest, StatesFollowTheTabThatBecomesCurrent)
{
    Open("query", {ID_QUERY_EXECUTE});
    Open("browser", {ID_ELEMENT_REFRESH});
    RunUntilIdle();
    EXPECT_TRUE(MenuAction(*frame, "Elements/Refresh")->isEnabled());
    EXPECT_FALSE(MenuAction(*frame, "Query/Execute")->isEnabled());

    // With all tabs closed the new query tab is the one at index 0. Execute and Refresh must swap
    // their states, with nothing left over from the browser tab.
    SendCommand(frame.get(), ID_DB_CLOSE_ALL);
    Open("query", {ID_QUERY_EXECUTE});
    frame->TabHost()->setCurrentIndex(0);
    RunUntilIdle();
    EXPECT_TRUE(MenuAction(*frame, "Query/Execute")->isEnabled());
    EXPECT_FALSE(MenuAction(*frame, "Elements/Refresh")->isEnabled());
}

TEST_F(MainFrameTest, ViewCommandsGoToTheActiveViewWhenItTakesThem)
{
    // Sent while no tab is open, these have no view to go to. The exact lists below also show that
    // they are not kept for a view opened later.
    for (const uint16_t id : {ID_FIELD_ADD, ID_FIELD_KEY})
        SendCommand(frame.get(), id);

    const std::set<uint16_t> taken = {ID_FIELD_KEY, ID_FIELD_ADD, ID_FIELD_EDIT, ID_FIELD_DROP,
                                      ID_FIELD_BUILD_SCRIPT, ID_QUERY_EXECUTE};
    // Both views take the same commands, so only their being active or not decides which one is
    // reached.
    CTestView* first = Open("first", taken);
    CTestView* active = Open("second", taken);

    // trigger() does nothing on a disabled action, and the states have not been brought up to date
    // by an idle run here, so the item is enabled by hand.
    MenuAction(*frame, "Fields/Key")->setEnabled(true);
    MenuAction(*frame, "Fields/Key")->trigger();
    for (const uint16_t id : {ID_FIELD_ADD, ID_FIELD_EDIT, ID_FIELD_DROP, ID_FIELD_BUILD_SCRIPT,
                              ID_QUERY_EXECUTE, ID_ELEMENT_REFRESH, ID_QUERY_SAVE})
        SendCommand(frame.get(), id);

    // Refresh and Save are not the view's: they never reach it, even sent directly.
    EXPECT_EQ(active->m_commands, (std::vector<uint16_t>{ID_FIELD_KEY, ID_FIELD_ADD, ID_FIELD_EDIT, ID_FIELD_DROP,
                                                         ID_FIELD_BUILD_SCRIPT, ID_QUERY_EXECUTE}));
    EXPECT_TRUE(first->m_commands.empty());
}

// A view whose one command, Execute, is enabled while the test says so.
class CSwitchView : public IView
{
public:
    // The parent widget may have deleted the edit already. The QPointer is null in that case, and
    // deleting null does nothing, so the edit is never deleted twice.
    ~CSwitchView() override { delete m_edit.data(); }
    void CreateView(QWidget* parent) override { m_edit = new QLineEdit(parent); }
    QWidget* GetViewWindow() override { return m_edit; }
    void Refresh() override {}
    const CViewCommands& Commands() override { return m_table; }
    bool CanClose() override { return true; }

    // Read by the table's function at the moment the frame asks. Changing it tells the frame
    // nothing; that takes a call of CommandsChanged.
    bool enabled = false;
    int runs = 0;

private:
    QPointer<QLineEdit> m_edit;
    // One row: the command, whether it is enabled, and what it does. Both functions hold this, so
    // they see the current values of the members and a copy of the view would still point at the
    // old one.
    CViewCommands m_table{{ID_QUERY_EXECUTE, [this] { return enabled; }, [this] { ++runs; }}};
};

TEST_F(MainFrameTest, AViewsCommandTableDrivesTheMenuStateAndTheCommand)
{
    auto* view = new CSwitchView;
    tabs->OpenTab(view, "switch", IDI_TAB_QUERY);
    QAction* item = MenuAction(*frame, "Query/Execute");
    QAction* button = nullptr;
    // The menu item and the toolbar button are found separately, as the test holds for both that
    // they follow the same table row.
    for (QAction* action : ToolBar(*frame)->actions())
        if (action->data().toInt() == ID_QUERY_EXECUTE)
            button = action;
    ASSERT_NE(item, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(item->isEnabled());
    EXPECT_FALSE(button->isEnabled());
    SendCommand(frame.get(), ID_QUERY_EXECUTE);
    EXPECT_EQ(view->runs, 0) << "a disabled command does not run, even sent directly";

    // The menus change when the view says so, not by asking on their own.
    view->enabled = true;
    // Even after the event loop has gone idle the item stays off, so nothing polls the view.
    RunUntilIdle();
    EXPECT_FALSE(item->isEnabled());
    frame->CommandsChanged(*view);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_TRUE(button->isEnabled());
    item->trigger();
    button->trigger();
    // One run from the menu and one from the toolbar.
    EXPECT_EQ(view->runs, 2);

    // Another tab current: its table rules, and the news of a view in the background changes nothing.
    Open("other");
    // The new tab takes no commands, so Execute goes off though the first view would still allow
    // it.
    EXPECT_FALSE(item->isEnabled());
    view->enabled = false;
    frame->CommandsChanged(*view);
    // Nobody is told of this change; the last news of the view said disabled. The item can come on
    // below only if ActivateView asks the table anew.
    view->enabled = true;
    frame->ActivateView(*view);
    EXPECT_TRUE(item->isEnabled());
    SendCommand(frame.get(), ID_QUERY_EXECUTE);
    EXPECT_EQ(view->runs, 3);
}

TEST_F(MainFrameTest, ClipboardCommandsActOnTheFocusWidget)
{
    // The view takes no commands, so whatever happens below comes from the focus widget and not
    // through the view's command list.
    CTestView* view = Open("edit");
    QLineEdit* edit = view->Edit();
    edit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), edit);

    edit->setText("hello world");
    edit->setSelection(0, 5);
    SendCommand(frame.get(), ID_EDIT_COPY);
    EXPECT_EQ(QApplication::clipboard()->text(), "hello");

    // setSelection takes a start and a length: from 5, six characters are " world" with its
    // leading space.
    edit->setSelection(5, 6);
    SendCommand(frame.get(), ID_EDIT_CUT);
    EXPECT_EQ(edit->text(), "hello");
    EXPECT_EQ(QApplication::clipboard()->text(), " world");

    edit->setCursorPosition(0);
    SendCommand(frame.get(), ID_EDIT_PASTE);
    EXPECT_EQ(edit->text(), " worldhello");

    // Undo takes back the paste alone, so the text is "hello" again and the earlier cut stays
    // done.
    SendCommand(frame.get(), ID_EDIT_UNDO);
    EXPECT_EQ(edit->text(), "hello");
}

// A key and what the text and the clipboard must be afterwards, both starting from the same state:
// "abc" typed, its "ab" selected, "clip" on the clipboard.
struct KeyCase
{
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* textAfter;
    const char* clipboardAfter;
};

class EditKeys : public FrameTest, public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P(EditKeys, ActOnTheFocusWidget)
{
    const KeyCase& c = GetParam();
    CTestView* view = Open("edit");
    QLineEdit* edit = view->Edit();
    // Unlike a command sent directly, a key press depends on the window being active.
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    edit->setFocus();

    // Set before each key, so that a case which must leave the clipboard alone can tell by finding
    // "clip" still there.
    QApplication::clipboard()->setText("clip");
    // The text is typed rather than set, because setText clears a line edit's undo history and the
    // undo cases would have nothing to take back.
    QTest::keyClicks(edit, "abc");
    edit->setSelection(0, 2);
    QTest::keyClick(edit, c.key, c.modifiers);

    EXPECT_EQ(edit->text().toStdString(), c.textAfter);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), c.clipboardAfter);
}

// The keys come in pairs, two for each action. With "ab" selected, cutting leaves "c", pasting
// replaces the selection and gives "clipc", and undo takes back all the typing in one step and
// leaves the text empty.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditKeys,
    ::testing::Values(KeyCase{"CtrlC", Qt::Key_C, Qt::ControlModifier, "abc", "ab"},
                      KeyCase{"CtrlInsert", Qt::Key_Insert, Qt::ControlModifier, "abc", "ab"},
                      KeyCase{"CtrlX", Qt::Key_X, Qt::ControlModifier, "c", "ab"},
                      KeyCase{"ShiftDelete", Qt::Key_Delete, Qt::ShiftModifier, "c", "ab"},
                      KeyCase{"CtrlV", Qt::Key_V, Qt::ControlModifier, "clipc", "clip"},
                      KeyCase{"ShiftInsert", Qt::Key_Insert, Qt::ShiftModifier, "clipc", "clip"},
                      KeyCase{"CtrlZ", Qt::Key_Z, Qt::ControlModifier, "", "clip"},
                      KeyCase{"AltBackspace", Qt::Key_Backspace, Qt::AltModifier, "", "clip"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainFrameTest, AboutBoxShowsIconDescriptionAndOk)
{
    // The checks inside the handler count only if it runs; this flag makes the test fail when the
    // dialog never came up.
    bool seen = false;
    prompter.OnDialog([&](QDialog& dialog) {
        seen = true;
        EXPECT_EQ(dialog.windowTitle(), "About Tabulant");
        int icons = 0;
        int framedTexts = 0;
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            // Labels are told apart by what they carry, not by name: one with a picture counts as
            // the icon, one with text and a frame as the description, which must be a single line.
            if (!label->pixmap().isNull())
                ++icons;
            if (!label->text().isEmpty() && label->frameShape() != QFrame::NoFrame) {
                ++framedTexts;
                EXPECT_FALSE(label->text().contains('\n'));
            }
        }
        EXPECT_EQ(icons, 1);
        EXPECT_EQ(framedTexts, 1);
        // Not connected: the program's, Qt's and the client library's versions, no server's.
        auto* versions = dialog.findChild<QLabel*>("versions");
        ASSERT_NE(versions, nullptr);
        const QStringList lines = versions->text().split('\n');
        // The count is asserted before the lines are read by index. A failure here leaves only the
        // handler, and the Ok button is then not pressed.
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines[0], QStringLiteral("Version " TABULANT_VERSION));
        EXPECT_EQ(lines[1], QStringLiteral("Qt ") + qVersion());
        EXPECT_EQ(lines[2].toStdString(), "Client library " + CDBSession::GetClientInfo());
        auto* box = dialog.findChild<QDialogButtonBox*>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->buttons().size(), 1);
        ASSERT_NE(box->button(QDialogButtonBox::Ok), nullptr);
        // A click on the button itself, so that its connection to accept() is tested too.
        box->button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    });
    MenuAction(*frame, "Help/About Tabulant...")->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(prompter.PendingDialogs(), 0u);
    EXPECT_EQ(frame->StatusLabel()->text(), "Ready");
}

TEST_F(MainFrameTest, MenuPromptShowsWhileHighlightedAndReadyReturns)
{
    QAction* about = MenuAction(*frame, "Help/About Tabulant...");
    EXPECT_FALSE(about->statusTip().isEmpty());
    // View commands have no prompt of their own; highlighting one must not bring up a message.
    for (const std::string& item : kViewItems)
        EXPECT_TRUE(MenuAction(*frame, item)->statusTip().isEmpty()) << item;

    QAction* databaseTitle = frame->menuBar()->actions().first();
    QMenu* database = databaseTitle->menu();
    // Making a title the active one in the menu bar opens its menu, as the mouse would. The wait
    // lets the popup appear before an item in it is highlighted.
    frame->menuBar()->setActiveAction(databaseTitle);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(database));
    database->setActiveAction(MenuAction(*frame, "Database/Connect"));
    // Connect has no prompt, so the message is empty, yet the status label is hidden all the same:
    // the open menu hides it, not the message.
    EXPECT_TRUE(frame->statusBar()->currentMessage().isEmpty());
    EXPECT_FALSE(frame->StatusLabel()->isVisible());

    QAction* helpTitle = frame->menuBar()->actions().last();
    QMenu* help = helpTitle->menu();
    frame->menuBar()->setActiveAction(helpTitle);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    // Moving on to Help has to close the Database menu.
    EXPECT_FALSE(database->isVisible());
    help->setActiveAction(about);
    EXPECT_EQ(frame->statusBar()->currentMessage(), about->statusTip());
    EXPECT_FALSE(frame->StatusLabel()->isVisible());

    help->close();
    // The label returns once the closing of the menu has been worked off, and with its old text:
    // the prompt never replaced it.
    RunUntilIdle();
    EXPECT_TRUE(frame->statusBar()->currentMessage().isEmpty());
    EXPECT_TRUE(frame->StatusLabel()->isVisible());
    EXPECT_EQ(frame->StatusLabel()->text(), "Ready");
}

TEST_F(MainFrameTest, StatusTextJoinsTextAndDetail)
{
    // The two parts are joined with nothing between them, so a space has to come with the first. A
    // later call with one part drops the old detail.
    frame->SetStatusText("Connected to ", "shop");
    EXPECT_EQ(frame->StatusLabel()->text(), "Connected to shop");
    frame->SetStatusText("alone");
    EXPECT_EQ(frame->StatusLabel()->text(), "alone");
    frame->SetStatusText("", "detail");
    EXPECT_EQ(frame->StatusLabel()->text(), "detail");
    frame->SetTitle("Tabulant :: shop");
    EXPECT_EQ(frame->windowTitle(), "Tabulant :: shop");
}

TEST_F(MainFrameTest, EditorFontIsTenPointCourierNew)
{
    const QFont& font = frame->GetEditorFont();
    EXPECT_EQ(font.family(), "Courier New");
    EXPECT_EQ(font.pointSize(), 10);
    EXPECT_FALSE(font.bold());
    EXPECT_FALSE(font.italic());
    EXPECT_EQ(font.styleHint(), QFont::TypeWriter);
    // The same address both times shows that the frame hands out one font it keeps, so a caller
    // may hold on to the reference while the frame lives.
    EXPECT_EQ(&frame->GetEditorFont(), &font);
}

TEST_F(MainFrameTest, TabHostOverlapsItsPaneByTwoPixelsAndNoGreenShows)
{
    CGreenPane* pane = frame->ClientPane();
    EXPECT_EQ(pane->m_nMargin, -2);
    EXPECT_EQ(pane->Client(), frame->TabHost());
    EXPECT_EQ(frame->centralWidget(), pane);
    // A margin of -2 moves the host out by two pixels on each side, so it is 4 larger both ways: a
    // pane of 800 by 600 gives -2, -2, 804, 604.
    EXPECT_EQ(frame->TabHost()->geometry(),
              QRect(-2, -2, pane->width() + 4, pane->height() + 4));

    Open("tab");
    RunUntilIdle();
    const QImage image = pane->grab().toImage();
    // Counts the pixels of exactly this green, each comparison adding 0 or 1. One is enough to
    // show that the host leaves part of the pane uncovered.
    int green = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            green += image.pixelColor(x, y) == QColor(0, 128, 0);
    EXPECT_EQ(green, 0);
}

// An answer to the save question and how the close must end. The window may close only after No or
// after a save that went through.
struct CloseWindowCase
{
    const char* name;
    int answer;
    // Yes saves: the save dialog is given this file name, or cancelled when empty.
    const char* saveAs;
    bool closes;
};

class CloseMainWindow : public FrameTest, public ::testing::WithParamInterface<CloseWindowCase>
{
};

TEST_P(CloseMainWindow, WithAModifiedQueryTabClosesEveryTabOrKeepsRunning)
{
    const CloseWindowCase& c = GetParam();
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    // For an empty name this is just the directory, but the path is used only in the cases that
    // give a name.
    const QString path = directory.filePath(QString::fromUtf8(c.saveAs));

    Open("browser");
    opener->OpenQuery("SELECT 1;");
    Open("other");
    // The query tab stands between two unmodified ones and is not current, so the close has to
    // find it by itself.
    frame->TabHost()->setCurrentIndex(0);
    bool closed = false;
    QObject::connect(frame.get(), &CMainFrame::Closed, [&] { closed = true; });

    prompter.Answer(c.answer);
    // The handler is queued only when a file is to be saved. With Yes and no name the save counts
    // as cancelled, and the close with it.
    if (c.answer == IDYES && *c.saveAs)
        prompter.OnDialog([&](QDialog& dialog) {
            // The cast to a reference throws if another kind of dialog comes up instead of the
            // file dialog.
            auto& files = dynamic_cast<QFileDialog&>(dialog);
            files.selectFile(path);
            dialog.accept();
        });
    frame->close();

    // Exactly one question: the two unmodified tabs close without asking.
    EXPECT_EQ(prompter.Texts(), (std::vector<QString>{"Do you want to save changes?"}));
    EXPECT_EQ(prompter.PendingDialogs(), 0u);
    EXPECT_EQ(closed, c.closes);
    EXPECT_EQ(frame->isVisible(), !c.closes);
    if (c.closes) {
        EXPECT_TRUE(tabs->Views().empty());
    } else {
        // The query tab still holds its unsaved script.
        EXPECT_EQ(Captions(), (std::vector<std::string>{"SQL*", "other"}));
        EXPECT_EQ(CurrentCaption(), "SQL*");
    }
    // Listing the directory also shows that nothing was written in the cases without a save, and
    // no second file in the case with one.
    const QStringList files = QDir(directory.path()).entryList(QDir::Files);
    if (*c.saveAs) {
        ASSERT_EQ(files, QStringList{QString::fromUtf8(c.saveAs)});
        QFile saved(path);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), "SELECT 1;");
    } else {
        EXPECT_TRUE(files.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CloseMainWindow,
    ::testing::Values(CloseWindowCase{"YesAndSaved", IDYES, "query.sql", true},
                      CloseWindowCase{"YesButSaveCancelled", IDYES, "", false},
                      CloseWindowCase{"Cancel", IDCANCEL, "", false},
                      CloseWindowCase{"No", IDNO, "", true}),
    [](const auto& info) { return std::string(info.param.name); });

// The main frame RunTabulant made, or null.
CMainFrame* RunningFrame()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* frame = qobject_cast<CMainFrame*>(widget))
            return frame;
    // Null both before the frame is made and after it is destroyed, which the start-up tests use
    // to see that nothing is left behind.
    return nullptr;
}

// The start-up tests run the whole program under a private home: its journal
// neither reads nor writes the user's state.
TEST(StartUp, ShowsTheEmptyFrameThenTheConnectDialog)
{
    // Declared first so that it is destroyed last and covers the whole run of the program.
    CPrivateHome home;
    CScriptedPrompter prompter;
    // What the frame looked like at one moment. The starting values match none of the expected
    // ones, so a snapshot that was never taken fails the checks.
    struct CSeen
    {
        bool visible = false;
        QString title;
        QString status;
        int tabs = -1;
        QString dialog;
        bool ownedByFrame = false;
    };
    CSeen during;
    CSeen after;
    auto look = [](CSeen& seen) {
        CMainFrame* frame = RunningFrame();
        ASSERT_NE(frame, nullptr);
        seen.visible = frame->isVisible();
        seen.title = frame->windowTitle();
        seen.status = frame->StatusLabel()->text();
        seen.tabs = frame->TabHost()->count();
    };
    // Queued before RunTabulant, which doesn't return until the frame is closed. The first look is
    // taken while the connect dialog is up, the second after it was rejected.
    prompter.OnDialog([&](QDialog& dialog) {
        look(during);
        during.dialog = dialog.windowTitle();
        during.ownedByFrame = dialog.parentWidget() == RunningFrame();
        dialog.reject();
        // The delay lets this handler and the dialog finish before the frame is looked at again.
        // Closing the frame is what ends the run; the captured locals outlive it.
        QTimer::singleShot(20, [&] {
            look(after);
            RunningFrame()->close();
        });
    });

    EXPECT_EQ(RunTabulant(), 0);

    EXPECT_EQ(prompter.PendingDialogs(), 0u);
    EXPECT_TRUE(during.visible);
    EXPECT_EQ(during.dialog, "Connect");
    EXPECT_TRUE(during.ownedByFrame);
    // Both snapshots must agree: turning down the connection changes neither title nor status and
    // opens no tab.
    for (const CSeen* seen : {&during, &after}) {
        EXPECT_EQ(seen->title, "Tabulant");
        EXPECT_EQ(seen->status, "Ready");
        EXPECT_EQ(seen->tabs, 0);
    }
    EXPECT_TRUE(prompter.Texts().empty());
    EXPECT_EQ(RunningFrame(), nullptr);
}

TEST(StartUp, ARefusedConfigurationIsToldInTheStatusBar)
{
    CPrivateHome home;
    // The configuration beside the executable: too large to be read.
    const std::string path = CXmlConfig().ModuleFilePath("config").value();
    // The file lies beside the executable, outside the private home. Stopping when one exists
    // keeps the test from overwriting it and then deleting it.
    ASSERT_FALSE(QFile::exists(QString::fromStdString(path)));
    // Removes the file on every way out, including a failed assertion. It is set up before the
    // file is created, so no return in between can leave the file there.
    struct CRemove
    {
        std::string path;
        ~CRemove() { QFile::remove(QString::fromStdString(path)); }
    } remove{path};
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\"?><root>");
    // 2 * 1024 * 1024 is 2097152 bytes, well over the limit of 1 MB that the message names.
    file.write(QByteArray(2 * 1024 * 1024, 'x'));
    file.write("</root>");
    file.close();

    CScriptedPrompter prompter;
    QString status;
    prompter.OnDialog([&](QDialog& dialog) {
        // Read while the connect dialog is up, so the refusal is already in the status bar before
        // the user does anything.
        status = RunningFrame()->StatusLabel()->text();
        dialog.reject();
        QTimer::singleShot(0, [] { RunningFrame()->close(); });
    });
    EXPECT_EQ(RunTabulant(), 0);
    EXPECT_EQ(status.toStdString(), "Configuration not used: " + path + " is larger than 1 MB");
}

// A configuration that is a link to a file of the user's: refused at start,
// still marked after a command-line login's status replaced the refusal,
// told in the connect dialog, and neither the link nor its target is written
// when a setting is saved.
TEST(StartUp, ARefusedConfigurationStaysMarkedAndIsNeverWrittenOver)
{
    CPrivateHome home;
    const TestLogin admin = test_server::Admin();
    // The login given below holds host, port and user but no password; that comes from this option
    // file in the private home.
    home.Dir().Write("home/.my.cnf", "[client]\npassword=" + admin.password + "\n");
    // Saving the setting would change keep_tabs in this text, so comparing the file with it
    // afterwards shows whether a write went through the link.
    const std::string mine = "<?xml version=\"1.0\"?>\n<root><settings><keep_tabs>0</keep_tabs></settings></root>\n";
    home.Dir().Write("mine.xml", mine);
    const std::string path = CXmlConfig().ModuleFilePath("config").value();
    ASSERT_FALSE(QFile::exists(QString::fromStdString(path)));
    struct CRemove
    {
        std::string path;
        // Removing the path deletes the link itself and not the file it points to.
        ~CRemove() { std::filesystem::remove(path); }
    } remove{path};
    std::filesystem::create_symlink(home.Dir().File("mine.xml"), path);
    const std::string refusal = "Configuration not used: " + path + " is not a regular file";

    SLoginOverrides login;
    login.host = admin.host;
    login.port = admin.port;
    login.user = admin.user;
    CScriptedPrompter prompter;
    QString mark, markName, saveStatus, dialogError;
    // A command-line login brings up no dialog to hook into, so a timer watches the status line
    // until it tells of the connection.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        CMainFrame* frame = RunningFrame();
        // The text has to match the program's own to the letter; until it does, each tick returns
        // and the next one looks again.
        if (!frame || frame->StatusLabel()->text() != QStringLiteral("Connected successfull"))
            return;
        // Stopped before the steps below, which must run only once.
        poll.stop();
        // Without a mark both strings stay empty and the comparisons after the run fail.
        if (QLabel* label = frame->Mark("config")) {
            mark = label->toolTip();
            markName = label->accessibleName();
        }
        // Switching the setting makes the program try to save its configuration, which must be
        // refused and told in the status line.
        SendCommand(frame, ID_DB_KEEP_TABS);
        saveStatus = frame->StatusLabel()->text();
        // The handler is queued before Connect is sent, since the dialog is already over when
        // SendCommand returns.
        prompter.OnDialog([&](QDialog& dialog) {
            dialogError = dialog.findChild<QLabel*>("error") ? dialog.findChild<QLabel*>("error")->text() : "";
            dialog.reject();
        });
        SendCommand(frame, ID_DB_CONNECT);
        frame->close();
    });
    poll.start();
    EXPECT_EQ(RunTabulant(login), 0);
    EXPECT_EQ(prompter.PendingDialogs(), 0u);
    EXPECT_EQ(mark.toStdString(), refusal);
    EXPECT_EQ(markName.toStdString(), refusal);
    EXPECT_EQ(saveStatus.toStdString(), "The setting could not be saved. Configuration not saved: " + path +
                                            " is not a regular file; it is not used and is not written over");
    EXPECT_EQ(dialogError.toStdString(), refusal);
    // The link is checked as well as its target: a save that replaced the link by a new file would
    // leave the target untouched.
    EXPECT_EQ(std::filesystem::read_symlink(path), home.Dir().File("mine.xml"));
    EXPECT_EQ(home.Dir().Read("mine.xml"), mine);
}

TEST(StartUp, ExitCodeIsZeroAfterTheCloseThatARefusingTabDelayed)
{
    CPrivateHome home;
    CScriptedPrompter prompter;
    std::vector<std::string> steps;

    // The timer fires once the event loop inside RunTabulant is running, when the frame exists.
    QTimer::singleShot(50, [&] {
        RunningFrame()->Opener().OpenQuery("SELECT 1;");
        prompter.Answer(IDCANCEL);
        RunningFrame()->close();
        steps.push_back(RunningFrame()->isVisible() ? "still running" : "closed");
        // The second close comes from a later turn of the event loop, so the first has been
        // refused completely and the program has gone on running in between.
        QTimer::singleShot(20, [&] {
            prompter.Answer(IDNO);
            RunningFrame()->close();
        });
    });

    EXPECT_EQ(RunTabulant(), 0);
    EXPECT_EQ(steps, (std::vector<std::string>{"still running"}));
    // The question was asked once for each close: the refusal did not count as an answer for the
    // second.
    EXPECT_EQ(prompter.Texts().size(), 2u);
}

} // namespace
