// The browsers from the keyboard: the keys of the element commands, Enter and
// double clicks, the keyboard's place in new tabs, and the filter box.

#include "tests/browsers/BrowserFixture.h"

#include "browsers/DBLeftView.h"
#include "browsers/FilterBox.h"
#include "editors/ui/EditorView.h"
#include "sql/MainSQLView.h"
#include "sql/ResultGrid.h"
#include "sql/SQLQueryView.h"
#include "tests/support/RunWait.h"
#include "tests/support/TestServer.h"
#include "ui/CommandIds.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>
#include <gmock/gmock.h>

namespace {

// Sends real key events to the browsers and checks what they open, select or leave alone. SetUp
// makes the frame the active window, since Qt has a focus widget only in an active one; Press then
// sends its key to whatever holds the focus, so a test also proves that the focus is where a user
// would expect it. Most tests begin with ShowSelected, which shows a browser and selects a name,
// and then look at the current tab, the captions or the names listed. Some tests fill the list or
// post events directly where the keyboard alone would not do.
class KeyboardTest : public BrowserTest
{
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        frame->activateWindow();
        // Activation is up to the window system and may come late, so it is waited for; without it
        // focusWidget() would be null and Press would fail.
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }
    // The target is the focused widget and not a parameter, so a misplaced focus makes the test
    // fail instead of being hidden. The key is an int so that callers can pass values taken from a
    // list of pairs.
    static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
    }
    // Shows the browser with the keyboard in its list and the name selected.
    CMainBrowserView& ShowSelected(EObjectKind kind, const std::string& name)
    {
        CMainBrowserView& browser = Show(kind);
        // Pending events are run first so that the focus has settled in the list before it is
        // checked.
        RunEvents();
        EXPECT_EQ(QApplication::focusWidget(), browser.ObjectList());
        EXPECT_TRUE(Select(browser, name)) << name;
        return browser;
    }
    CEditorView* ActiveEditor() const { return dynamic_cast<CEditorView*>(tabs->ActiveView()); }
};

TEST_F(KeyboardTest, F9AndCtrlSInABrowserRunAndSaveNothing)
{
    ShowSelected(EObjectKind::Table, "items");
    const std::vector<std::string> captions = Captions();
    const std::string status = StatusText();
    // The casts give the three pairs one type, without which the braced list could not be deduced
    // for the loop.
    for (const auto& [key, modifiers] : {std::pair{int(Qt::Key_F9), Qt::KeyboardModifiers()},
                                         std::pair{int(Qt::Key_S), Qt::KeyboardModifiers(Qt::ControlModifier)},
                                         std::pair{int(Qt::Key_F9), Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
        Press(key, modifiers);
        RunEvents();
    }
    // Unchanged captions and status text, no message and no dialog left pending: together they
    // show that the keys had no visible effect.
    EXPECT_EQ(Captions(), captions);
    EXPECT_EQ(StatusText(), status);
    EXPECT_TRUE(prompter.Messages().empty());
    EXPECT_EQ(prompter.PendingDialogs(), 0u);
}

TEST_F(KeyboardTest, CtrlEnterBrowsesTablesAndViewsAndIsNotAvailableForRoutines)
{
    ShowSelected(EObjectKind::View, "item_labels");
    Press(Qt::Key_Return, Qt::ControlModifier);
    RunEvents();
    CMainSQLView* query = ActiveQuery();
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(ActiveQueryText(), "SELECT * FROM `item_labels`;");
    ASSERT_TRUE(WaitForRun(query));
    EXPECT_EQ(query->Grid()->model()->rowCount(), 2);
    // In the query tab Ctrl+Enter is Execute, with the keyboard in the editor.
    EXPECT_EQ(QApplication::focusWidget(), query->Editor());
    query->Editor()->SetText("SELECT 41 + 1 AS answer;");
    // The idle update enables Execute again once the run is over.
    RunEvents();
    Press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(WaitForRun(query));
    EXPECT_EQ(query->Grid()->model()->index(0, 0).data().toString(), "42");
    // Taken after the query tab has opened, so the later comparison shows that the refused command
    // added no tab.
    const size_t views = tabs->Views().size();

    ShowSelected(EObjectKind::Routine, "restock");
    Press(Qt::Key_Return, Qt::ControlModifier);
    RunEvents();
    EXPECT_EQ(tabs->Views().size(), views);
    EXPECT_EQ(StatusText(), "Browse is not available for routines");
}

TEST_F(KeyboardTest, EnterAndDoubleClickEditTheSelectedObject)
{
    ShowSelected(EObjectKind::Table, "notes");
    Press(Qt::Key_Return);
    CEditorView* editor = ActiveEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Captions().back(), "notes");
    // An editor tab has the keyboard in its first enabled control: a server
    // table's name cannot change, its field list can. Ctrl+S saves nothing there.
    auto* fields = editor->GetViewWindow()->findChild<QWidget*>("fields");
    ASSERT_NE(fields, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), fields);
    Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(prompter.PendingDialogs(), 0u);
    EXPECT_TRUE(prompter.Messages().empty());

    CMainBrowserView& views = ShowSelected(EObjectKind::View, "it's");
    CDBLeftView& list = *views.ObjectList();
    // The rectangle is in viewport coordinates, and an item view gets its mouse events through its
    // viewport, so the double click is sent there.
    const QRect row = list.visualRect(list.Model().index(list.SelectedRow(), 0));
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_NE(ActiveEditor(), nullptr);
    EXPECT_EQ(Captions().back(), "it's");

    // A routine's Edit is its re-create script.
    ShowSelected(EObjectKind::Routine, "double_it");
    // The keypad's Enter is a key of its own in Qt, distinct from Return, and must work the same
    // way.
    Press(Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_NE(ActiveQuery(), nullptr);
    EXPECT_NE(ActiveQueryText().find("double_it"), std::string::npos);

    // Nothing selected: Enter opens nothing and asks nothing.
    Show(EObjectKind::Table).ObjectList()->clearSelection();
    const size_t open = tabs->Views().size();
    Press(Qt::Key_Return);
    EXPECT_EQ(tabs->Views().size(), open);
    EXPECT_TRUE(prompter.Messages().empty());
}

TEST_F(KeyboardTest, CtrlFPutsTheKeyboardInTheFilterBox)
{
    CMainBrowserView& browser = ShowSelected(EObjectKind::Table, "items");
    browser.FilterBox()->setText("it");
    // The focus goes back to the list so that Ctrl+F is what moves it to the box.
    browser.ObjectList()->setFocus();
    Press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), browser.FilterBox());
    // What it holds is selected: typing replaces it.
    EXPECT_EQ(browser.FilterBox()->selectedText(), "it");
}

// The menu key and Shift+F10 open the list's context menu at its current row.
TEST_F(KeyboardTest, TheMenuKeysOpenTheContextMenuAtTheCurrentRow)
{
    CMainBrowserView& browser = ShowSelected(EObjectKind::Table, "items");
    CDBLeftView* list = browser.ObjectList();
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Menu, Qt::NoModifier}, std::pair{Qt::Key_F10, Qt::ShiftModifier}}) {
        // Reset for each key, so a menu opened by the first cannot pass for one opened by the
        // second.
        QMenu* opened = nullptr;
        QPoint at;
        // The list's menu runs modally: it is read and closed from the event loop.
        QTimer::singleShot(0, [&] {
            opened = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (opened) {
                at = opened->pos();
                opened->close();
            }
        });
        // The timer is set before this call, because the call does not return until the menu has
        // closed. By then `opened` and `at` are filled in.
        QTest::keyClick(list, key, modifiers);
        ASSERT_NE(opened, nullptr) << QKeySequence(key | modifiers).toString().toStdString();
        const QRect cell = list->visualRect(list->currentIndex());
        // The menu is expected at the centre of the current cell, in screen coordinates as
        // QMenu::pos() gives them for a popup.
        EXPECT_EQ(at, list->viewport()->mapToGlobal(cell.center()));
    }
}

TEST_F(KeyboardTest, F5RefreshesTheBrowser)
{
    CMainBrowserView& tables = ShowSelected(EObjectKind::Table, "items");
    test_server::Admin("CREATE TABLE `" + s_database + "`.fresh (a int)");
    Press(Qt::Key_F5);
    EXPECT_THAT(Names(tables), ::testing::Contains("fresh"));
    test_server::Admin("DROP TABLE `" + s_database + "`.fresh");
}

TEST_F(KeyboardTest, ListsAreInNaturalOrderWithoutRegardToCase)
{
    const std::string db = "`" + s_database + "`.";
    test_server::Admin("CREATE TABLE " + db + "`T10` (a int); CREATE TABLE " + db + "t2 (a int);"
                       "CREATE TABLE " + db + "`Item9` (a int); CREATE TABLE " + db + "t02x (a int)");
    CMainBrowserView& tables = Show(EObjectKind::Table);
    Command(ID_ELEMENT_REFRESH);
    // Digits compare as numbers and case is ignored: "Item9" precedes "items" because a digit
    // sorts before a letter, "t2" and "t02x" tie on 2 and the shorter comes first, and "T10"
    // follows because 10 is greater than 2.
    EXPECT_EQ(Names(tables), (std::vector<std::string>{"Item9", "items", "notes", "t2", "t02x", "T10",
                                                       InjectionName()}));
    test_server::Admin("DROP TABLE " + db + "`T10`, " + db + "t2, " + db + "`Item9`, " + db + "t02x");
}

TEST_F(KeyboardTest, TheFilterNarrowsSaysWhenNothingMatchesAndEscBringsTheSelectionBack)
{
    CMainBrowserView& tables = ShowSelected(EObjectKind::Table, "notes");
    RunEvents();
    ASSERT_TRUE(DetailsShown(tables));
    QLabel* none = tables.NoMatchLabel();
    CFilterBox* filter = tables.FilterBox();
    EXPECT_EQ(filter->accessibleName(), "Filter tables");

    // Shift+Tab reaches Qt as Key_Backtab. It steps back from the list to the filter box, so this
    // also fixes their tab order.
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), filter);
    // The match ignores case and may lie inside the name: "OTE" finds "notes". The selected row is
    // still listed, so its details stay.
    QTest::keyClicks(filter, "OTE");
    EXPECT_EQ(Names(tables), std::vector<std::string>{"notes"});
    EXPECT_FALSE(none->isVisible());
    EXPECT_TRUE(DetailsShown(tables));

    // Typed after what is already there, making "OTEzz", which the label repeats as it was typed.
    QTest::keyClicks(filter, "zz");
    RunEvents();
    EXPECT_TRUE(Names(tables).empty());
    EXPECT_TRUE(none->isVisible());
    EXPECT_EQ(none->text(), "No tables match \"OTEzz\"");
    EXPECT_FALSE(DetailsShown(tables));

    QTest::keyClick(filter, Qt::Key_Escape);
    RunEvents();
    EXPECT_EQ(filter->text(), "");
    EXPECT_EQ(Names(tables).size(), 3u);
    EXPECT_FALSE(none->isVisible());
    // Nothing has been clicked since the filter hid the row, so the selection and its details must
    // have been restored by clearing the filter.
    std::string selected;
    ASSERT_TRUE(tables.GetSelectedName(selected));
    EXPECT_EQ(selected, "notes");
    ASSERT_TRUE(DetailsShown(tables));
    EXPECT_EQ(Cells(Details(tables).at(0)).at(0), "code");

    // Down goes into the list.
    QTest::keyClick(filter, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), tables.ObjectList());

    // A refresh keeps the filter.
    filter->setText("item");
    Command(ID_ELEMENT_REFRESH);
    EXPECT_EQ(Names(tables), std::vector<std::string>{"items"});
}

TEST_F(KeyboardTest, ARowsToolTipIsItsWholeName)
{
    CMainBrowserView& tables = Show(EObjectKind::Table);
    CDBLeftView& list = *tables.ObjectList();
    for (int row = 0; row < list.Model().RowCount(); ++row) {
        const QRect rect = list.visualRect(list.Model().index(row, 0));
        // A tool tip event carries the position twice, local to the viewport and on the screen.
        // sendEvent delivers it at once, so the text can be read on the next line without
        // hovering.
        QHelpEvent help(QEvent::ToolTip, rect.center(), list.viewport()->mapToGlobal(rect.center()));
        QApplication::sendEvent(list.viewport(), &help);
        EXPECT_EQ(QToolTip::text().toStdString(), list.Model().Cell(row, 0).bytes);
    }
}

TEST_F(KeyboardTest, AboutNamesTheServersVersionWhenConnected)
{
    // The checks sit inside the handler and would be skipped silently if no dialog opened; the
    // flag catches that.
    bool seen = false;
    prompter.OnDialog([&](QDialog& dialog) {
        seen = true;
        auto* versions = dialog.findChild<QLabel*>("versions");
        ASSERT_NE(versions, nullptr);
        const QStringList lines = versions->text().split('\n');
        ASSERT_EQ(lines.size(), 4);
        EXPECT_EQ(lines[3].toStdString(), "Server " + session->GetServerInfo());
        EXPECT_NE(lines[3].indexOf("MariaDB"), -1);
        dialog.accept();
    });
    Command(ID_APP_ABOUT);
    EXPECT_TRUE(seen);
}

// 10,000 names: sorted as people read them, narrowed keystroke by keystroke.
TEST_F(KeyboardTest, TenThousandNamesSortAndFilter)
{
    std::vector<std::string> names;
    // Added from 10000 down to 1, with "t" for odd and "T" for even numbers, so neither the order
    // nor the case of the input is of any help to the sort.
    for (int i = 10000; i >= 1; --i)
        names.push_back((i % 2 ? "t" : "T") + std::to_string(i));
    names.insert(names.begin() + 5000, {"b", "a10", "A9"});
    CMainBrowserView& tables = Show(EObjectKind::Table);
    CDBLeftView& list = *tables.ObjectList();
    list.Fill(s_database, names);

    // A9 comes before a10 because 9 is less than 10. The numbered names then follow by number
    // alone, whatever the case of their letter.
    std::vector<std::string> expected = {"A9", "a10", "b"};
    for (int i = 1; i <= 10000; ++i)
        expected.push_back((i % 2 ? "t" : "T") + std::to_string(i));
    ASSERT_EQ(Names(tables), expected);

    // Works out the expected result by a plain search through the sorted names, so each comparison
    // checks the order as well as the matches. The text must already be in lower case, since only
    // the names are lowered here.
    auto matching = [&](const std::string& text) {
        std::vector<std::string> shown;
        for (const std::string& name : expected) {
            std::string lower = name;
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (lower.find(text) != std::string::npos)
                shown.push_back(name);
        }
        return shown;
    };
    CFilterBox* filter = tables.FilterBox();
    std::string typed;
    for (const char key : std::string("T99")) {
        QTest::keyClicks(filter, QString(QChar(key)));
        typed += static_cast<char>(std::tolower(key));
        EXPECT_EQ(Names(tables), matching(typed)) << typed;
    }
    // The names containing "t99" are 99 itself, 990 to 999 and 9900 to 9999: 1 + 10 + 100 = 111.
    EXPECT_EQ(Names(tables).size(), 111u);
    QTest::keyClicks(filter, "x");
    EXPECT_TRUE(Names(tables).empty());
    EXPECT_TRUE(tables.NoMatchLabel()->isVisible());
    QTest::keyClick(filter, Qt::Key_Escape);
    // The 10,000 numbered names and the three others are all back.
    EXPECT_EQ(Names(tables).size(), 10003u);
}

} // namespace
