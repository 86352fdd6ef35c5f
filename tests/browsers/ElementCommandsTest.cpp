// Browse, Create, Edit, Drop and Refresh on the browser tabs, from the menu
// and from the object list's context menu.

#include "tests/browsers/BrowserFixture.h"

#include "ui/CommandIds.h"
#include "browsers/DBLeftView.h"
#include "db/Catalogue.h"
#include "editors/ui/MainTableView.h"
#include "editors/ui/MainViewView.h"
#include "sql/MainSQLView.h"
#include "sql/ResultGrid.h"
#include "tests/support/RunWait.h"
#include "tests/support/TestServer.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QMenu>
#include <QTimer>
#include <gmock/gmock.h>

namespace {

// The type is part of the condition because a procedure and a function may share a name, as twin
// does. The arguments are placed between quotes unchanged, so they must not contain a quote.
bool RoutineExists(const std::string& db, const std::string& name, const std::string& type)
{
    return test_server::AdminRows("SELECT 1 FROM INFORMATION_SCHEMA.ROUTINES WHERE ROUTINE_SCHEMA='" +
                                  db + "' AND ROUTINE_NAME='" + name + "' AND ROUTINE_TYPE='" +
                                  type + "'").size() == 1;
}

// INFORMATION_SCHEMA.TABLES lists views as well as base tables, so this also answers for a view
// such as item_labels.
bool TableExists(const std::string& db, const std::string& name)
{
    return test_server::AdminRows("SELECT 1 FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_SCHEMA='" +
                                  db + "' AND TABLE_NAME='" + name + "'").size() == 1;
}

} // namespace

TEST_F(BrowserTest, DropOpensTheQuotedStatementAndChangesNothing)
{
    struct Case
    {
        uint16_t show;
        std::string name;
        // The exact text expected in the new tab. For routines a tab character and a space stand
        // between the type and the name.
        std::string text;
    };
    // restock also exists in another database: the look-up keeps to the current one.
    const Case cases[] = {
        {ID_DB_SHOW_TABLES, "items", "DROP TABLE `items`;"},
        {ID_DB_SHOW_VIEWS, "item_labels", "DROP VIEW `item_labels`;"},
        {ID_DB_SHOW_ROUTINES, "restock", "DROP PROCEDURE\t `restock`;"},
        {ID_DB_SHOW_ROUTINES, "double_it", "DROP FUNCTION\t `double_it`;"},
        {ID_DB_SHOW_TABLES, InjectionName(), "DROP TABLE `" + InjectionName() + "`;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each pass leaves its new query tab in front, so the browser has to be shown again before
        // the next selection.
        Command(c.show);
        auto* browser = dynamic_cast<CMainBrowserView*>(tabs->ActiveView());
        ASSERT_NE(browser, nullptr);
        ASSERT_TRUE(Select(*browser, c.name));
        const size_t before = tabs->Views().size();
        Command(ID_ELEMENT_DROP);
        // Fatal on purpose: without a new tab, the query text read below could be the one left by
        // the previous pass.
        ASSERT_EQ(tabs->Views().size(), before + 1);
        ASSERT_NE(ActiveQuery(), nullptr);
        EXPECT_EQ(ActiveQueryText(), c.text);
        // A tab opened with a text holds unsaved work from the start.
        EXPECT_EQ(Captions().back(), "SQL*");
        // The browser keeps its selection.
        std::string selected;
        EXPECT_TRUE(browser->GetSelectedName(selected));
        EXPECT_EQ(selected, c.name);
    }
    EXPECT_TRUE(prompter.Messages().empty());
    // Drop only writes the statement into a tab, so each object must still be on the server,
    // including the restock of the other database.
    EXPECT_TRUE(TableExists(s_database, "items"));
    EXPECT_TRUE(TableExists(s_database, "item_labels"));
    EXPECT_TRUE(TableExists(s_database, InjectionName()));
    EXPECT_TRUE(RoutineExists(s_database, "restock", "PROCEDURE"));
    EXPECT_TRUE(RoutineExists(s_database, "double_it", "FUNCTION"));
    EXPECT_TRUE(RoutineExists(s_other, "restock", "PROCEDURE"));
}

TEST_F(BrowserTest, EditAndDropOfAProcedureAndFunctionOfOneNameOpenNothing)
{
    // The name twin doesn't tell which of the two routines is meant, so neither command may pick
    // one.
    auto& routines = Show(EObjectKind::Routine);
    ASSERT_TRUE(Select(routines, "twin"));
    Command(ID_ELEMENT_EDIT);
    Command(ID_ELEMENT_DROP);
    // Three is the number of tabs connecting opens: Tables, Views and Routines.
    EXPECT_EQ(tabs->Views().size(), 3u);
    EXPECT_TRUE(prompter.Messages().empty());
}

TEST_F(BrowserTest, DroppedStatementRunsInItsQueryTab)
{
    // Created after the browsers were filled, so the list needs a Refresh before the row can be
    // selected. The space in the name makes the statement depend on its backquotes.
    test_server::Admin("CREATE PROCEDURE `" + s_database + "`.`odd name`() SELECT 3");
    auto& routines = Show(EObjectKind::Routine);
    Command(ID_ELEMENT_REFRESH);
    ASSERT_TRUE(Select(routines, "odd name"));
    Command(ID_ELEMENT_DROP);
    ASSERT_EQ(ActiveQueryText(), "DROP PROCEDURE\t `odd name`;");
    // Opening the tab has run nothing yet. Only Execute below removes the procedure, which also
    // leaves the shared database as it was.
    EXPECT_TRUE(RoutineExists(s_database, "odd name", "PROCEDURE"));
    Command(ID_QUERY_EXECUTE);
    // Execute returns before the statement has finished, so the server is asked only after the run
    // has ended.
    ASSERT_TRUE(WaitForRun(ActiveQuery()));
    EXPECT_FALSE(RoutineExists(s_database, "odd name", "PROCEDURE"));
}

TEST_F(BrowserTest, BrowseRunsTheSelectAtOnceIntoTheGrid)
{
    struct Case
    {
        uint16_t show;
        std::string name;
        // Expected text of the grid's first column, one entry per row, which is enough to show
        // that the right object was read.
        std::vector<std::string> firstColumn;
    };
    const Case cases[] = {
        {ID_DB_SHOW_VIEWS, "item_labels", {"1", "2"}},
        // One harmless statement: the name is a quoted identifier.
        {ID_DB_SHOW_TABLES, InjectionName(), {"7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Command(c.show);
        auto* browser = dynamic_cast<CMainBrowserView*>(tabs->ActiveView());
        ASSERT_NE(browser, nullptr);
        ASSERT_TRUE(Select(*browser, c.name));
        Command(ID_ELEMENT_BROWSE);
        CMainSQLView* query = ActiveQuery();
        ASSERT_NE(query, nullptr);
        EXPECT_EQ(ActiveQueryText(), "SELECT * FROM `" + c.name + "`;");
        RunEvents();
        // Running the events must not have brought another tab to the front, as the rest of the
        // pass reads its result from this query.
        ASSERT_EQ(ActiveQuery(), query);
        ASSERT_TRUE(WaitForRun(query));
        const QAbstractItemModel* grid = query->Grid()->model();
        ASSERT_NE(grid, nullptr);
        std::vector<std::string> firstColumn;
        // Compares the row count too: an additional or missing row makes the vectors differ in
        // length.
        for (int row = 0; row < grid->rowCount(); ++row)
            firstColumn.push_back(grid->index(row, 0).data().toString().toStdString());
        EXPECT_EQ(firstColumn, c.firstColumn);
    }
    // The database named inside the table's name still exists, so the backquotes kept the
    // semicolon and what follows it within one identifier.
    EXPECT_EQ(test_server::AdminRows("SHOW DATABASES LIKE '" + s_victim + "'").size(), 1u);
}

TEST_F(BrowserTest, WithoutSelectionEditAndDropSayNothingIsSelectedAndBrowseDoesNothing)
{
    for (const uint16_t show : {ID_DB_SHOW_TABLES, ID_DB_SHOW_VIEWS, ID_DB_SHOW_ROUTINES}) {
        SCOPED_TRACE(show);
        Command(show);
        const size_t views = tabs->Views().size();
        // Starts the count afresh for each browser, so the two messages expected below come from
        // this pass alone.
        prompter.Clear();
        Command(ID_ELEMENT_BROWSE);
        Command(ID_ELEMENT_EDIT);
        Command(ID_ELEMENT_DROP);
        // Gives anything the commands may have posted the chance to run before the tabs and
        // messages are counted.
        RunEvents();
        EXPECT_EQ(tabs->Views().size(), views);
        // Three commands but two messages: Edit and Drop each report the missing selection, while
        // Browse stays silent.
        ASSERT_EQ(prompter.Messages().size(), 2u);
        for (const auto& asked : prompter.Messages()) {
            EXPECT_EQ(asked.text, "Nothing is selected");
            EXPECT_EQ(asked.caption, "");
            EXPECT_EQ(asked.buttons, EButtons::Ok);
        }
    }
}

TEST_F(BrowserTest, BrowseOnTheRoutinesBrowserDoesNothing)
{
    auto& routines = Show(EObjectKind::Routine);
    ASSERT_TRUE(Select(routines, "restock"));
    Command(ID_ELEMENT_BROWSE);
    RunEvents();
    EXPECT_EQ(tabs->Views().size(), 3u);
    EXPECT_TRUE(prompter.Messages().empty());
    // With a row selected, Browse does give a reason, but in the status bar and not as a message
    // box.
    EXPECT_EQ(StatusText(), "Browse is not available for routines");
}

// A kind that lacks a verb says so and runs no other kind's code.
TEST_F(BrowserTest, AKindWithoutVerbsSaysSoForEachAndOpensNothing)
{
    static constexpr const char* kHeaders[] = {"Parameter", "Value"};
    // Carries the Table kind but null verbs. Code that chose its action by kind would run the
    // table commands here; code that looks at the verbs finds none and reports so.
    const CBrowserKind things{
        .kind = EObjectKind::Table,
        .showCommand = 0,
        .caption = "Things",
        .noun = "things",
        .tabIcon = IDI_TAB_TABLES,
        .rowIcon = IDI_ROW_TABLE,
        .names = [](CNamesHost host) -> std::unique_ptr<INamesSource> {
            // A names source that ignores the catalogue and gives two fixed names; returning true
            // reports a successful read.
            return std::make_unique<CListedNames>(std::move(host), [](CCatalogue&, std::vector<std::string>& names) {
                names = {"one", "two"};
                return true;
            });
        },
        .detailHeaders = kHeaders,
        .details = [](CCatalogue&, const std::string& name, std::vector<CResultRow>& rows, std::string&) {
            // One row of two cells, which Details joins to "name\ttwo" when two is selected.
            rows = {{{"name"}, {name}}};
            return true;
        },
        .makeEditor = nullptr,
        .browse = nullptr,
        .create = nullptr,
        .edit = nullptr,
        .drop = nullptr,
        .import = nullptr,
    };
    tabs->OpenTab(new CMainBrowserView(things, {*frame, frame->Opener(), *session}), things.caption,
                  things.tabIcon);
    auto* browser = dynamic_cast<CMainBrowserView*>(tabs->ActiveView());
    ASSERT_NE(browser, nullptr);
    // The part after the colons is the kind's noun, not its caption, which is written with a
    // capital.
    EXPECT_EQ(Header(*browser), s_database + "::things");
    ASSERT_TRUE(Select(*browser, "two"));
    EXPECT_EQ(Details(*browser), std::vector<std::string>{"name\ttwo"});

    const size_t open = tabs->Views().size();
    // Each text is the verb's name followed by the kind's noun, so a new kind gets fitting
    // messages from its noun alone.
    const std::pair<uint16_t, const char*> verbs[] = {
        {ID_ELEMENT_BROWSE, "Browse is not available for things"},
        {ID_ELEMENT_CREATE, "Create is not available for things"},
        {ID_ELEMENT_EDIT, "Edit is not available for things"},
        {ID_ELEMENT_DROP, "Drop is not available for things"},
        {ID_ELEMENT_IMPORT, "Import is not available for things"},
    };
    for (const auto& [id, text] : verbs) {
        Command(id);
        RunEvents();
        EXPECT_EQ(StatusText(), text);
        EXPECT_EQ(tabs->Views().size(), open) << text;
    }
    EXPECT_TRUE(prompter.Messages().empty());

    // Without a selection, Edit and Drop still ask for one first.
    browser->ObjectList()->clearSelection();
    // The selection is checked before the verb, so even a kind that cannot edit reports the
    // missing selection first.
    Command(ID_ELEMENT_EDIT);
    EXPECT_EQ(prompter.Texts(), std::vector<QString>{"Nothing is selected"});
}

TEST_F(BrowserTest, EditOnARoutineOpensItsRecreateScriptInAQueryTab)
{
    auto& routines = Show(EObjectKind::Routine);
    ASSERT_TRUE(Select(routines, "restock"));
    Command(ID_ELEMENT_EDIT);
    ASSERT_NE(ActiveQuery(), nullptr);
    EXPECT_EQ(Captions().back(), "SQL*");
    // Looks for two fragments, the quoted name and a piece of the body, and leaves the rest of the
    // script open.
    EXPECT_THAT(ActiveQueryText(), ::testing::HasSubstr("PROCEDURE `restock`"));
    EXPECT_THAT(ActiveQueryText(), ::testing::HasSubstr("qty = qty + n"));
}

TEST_F(BrowserTest, ElementCommandsOutsideABrowserDoNothing)
{
    Command(ID_DB_SHOW_QUERY);
    ASSERT_NE(ActiveQuery(), nullptr);
    for (const uint16_t id : {ID_ELEMENT_BROWSE, ID_ELEMENT_CREATE, ID_ELEMENT_EDIT,
                              ID_ELEMENT_DROP, ID_ELEMENT_REFRESH})
        Command(id);
    RunEvents();
    // The three browsers plus the query tab opened above; no command added one.
    EXPECT_EQ(tabs->Views().size(), 4u);
    EXPECT_TRUE(prompter.Messages().empty());
}

TEST_F(BrowserTest, ContextMenuOffersTheElementsMenuAndItsCommandsReachTheFrame)
{
    auto& tables = Show(EObjectKind::Table);
    RunEvents();
    std::vector<QString> offered;
    // Chooses the item with this caption in the menu that opens next.
    auto choose = [&offered](const QString& caption) {
        QTimer::singleShot(0, [&offered, caption] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // Returns from this lambda only. The test body goes on, and its check of the offered
            // items is what then fails.
            ASSERT_NE(menu, nullptr);
            offered.clear();
            for (QAction* action : menu->actions())
                offered.push_back(action->isSeparator() ? QString("-") : action->text());
            // Captions carry an ampersand for the shortcut key, removed before comparing: "&Edit"
            // matches "Edit". The dots stay, so Import would have to be asked for as "Import...".
            for (QAction* action : menu->actions())
                if (QString(action->text()).remove(QLatin1Char('&')) == caption)
                    action->trigger();
            // Triggering an action from code doesn't close the menu. Closing it ends its loop and
            // lets openMenu return.
            menu->close();
        });
    };
    QWidget* viewport = tables.ObjectList()->viewport();
    auto openMenu = [&] {
        // Sent to the viewport, where a real right click on the list arrives, with the same point
        // in local and in screen coordinates.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                viewport->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(viewport, &event);
    };

    // Nothing is selected yet, so the message itself proves that the menu's Edit reached the
    // frame's command.
    choose("Edit");
    openMenu();
    EXPECT_EQ(offered, (std::vector<QString>{"&Browse", "-", "&Create", "&Edit", "&Drop", "&Import...", "-", "&Refresh"}));
    ASSERT_EQ(prompter.Texts(), (std::vector<QString>{"Nothing is selected"}));

    test_server::Admin("CREATE TABLE `" + s_database + "`.late (a int)");
    choose("Refresh");
    openMenu();
    EXPECT_THAT(Names(tables), ::testing::Contains("late"));
    test_server::Admin("DROP TABLE `" + s_database + "`.late");

    ASSERT_TRUE(Select(tables, "notes"));
    choose("Drop");
    openMenu();
    EXPECT_EQ(ActiveQueryText(), "DROP TABLE `notes`;");
}

TEST_F(BrowserTest, CreateAndEditOpenTheEditorOfTheBrowsersKind)
{
    struct Case
    {
        uint16_t show;
        uint16_t command;
        // Empty for Create, which needs no selection; the new tab then carries the general caption
        // instead of an object's name.
        std::string name;
        std::string caption;
        bool tableEditor;
    };
    const Case cases[] = {
        {ID_DB_SHOW_TABLES, ID_ELEMENT_CREATE, "", "Table", true},
        {ID_DB_SHOW_TABLES, ID_ELEMENT_EDIT, "items", "items", true},
        {ID_DB_SHOW_VIEWS, ID_ELEMENT_CREATE, "", "View", false},
        {ID_DB_SHOW_VIEWS, ID_ELEMENT_EDIT, "item_labels", "item_labels", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        Command(c.show);
        auto* browser = dynamic_cast<CMainBrowserView*>(tabs->ActiveView());
        ASSERT_NE(browser, nullptr);
        if (!c.name.empty()) {
            ASSERT_TRUE(Select(*browser, c.name));
        }
        const size_t before = tabs->Views().size();
        Command(c.command);
        ASSERT_EQ(tabs->Views().size(), before + 1);
        EXPECT_EQ(Captions().back(), c.caption);
        IView* opened = tabs->ActiveView();
        // Both casts are checked, so the tab must hold the editor of the expected kind and not the
        // other one.
        EXPECT_EQ(dynamic_cast<CMainTableView*>(opened) != nullptr, c.tableEditor);
        EXPECT_EQ(dynamic_cast<CMainViewView*>(opened) != nullptr, !c.tableEditor);
    }
    EXPECT_TRUE(prompter.Messages().empty());
}

TEST_F(BrowserTest, EditOfATableDroppedSinceItWasListedOpensNothingAndSaysSo)
{
    test_server::Admin("CREATE TABLE `" + s_database + "`.gone (a int)");
    auto& tables = Show(EObjectKind::Table);
    Command(ID_ELEMENT_REFRESH);
    ASSERT_TRUE(Select(tables, "gone"));
    // Dropped after being selected and without another Refresh, so the browser still offers a row
    // whose table is gone.
    test_server::Admin("DROP TABLE `" + s_database + "`.gone");
    const size_t before = tabs->Views().size();
    Command(ID_ELEMENT_EDIT);
    EXPECT_EQ(tabs->Views().size(), before);
    EXPECT_EQ(StatusText(), "Table not found");
    EXPECT_TRUE(prompter.Messages().empty());
}

TEST_F(BrowserTest, CreateOnTheRoutinesBrowserAsksTheTypeAndCancellingOpensNothing)
{
    Command(ID_DB_SHOW_ROUTINES);
    const size_t before = tabs->Views().size();
    bool asked = false;
    // Installed before the command, because Create opens the dialog and returns only once it has
    // been answered.
    prompter.OnDialog([&asked](QDialog& dialog) {
        asked = true;
        dialog.reject();
    });
    Command(ID_ELEMENT_CREATE);
    // Without this the test would also pass if Create did nothing at all, as no tab opens in
    // either case.
    EXPECT_TRUE(asked);
    EXPECT_EQ(tabs->Views().size(), before);
}

// Without rights on the mysql schema the routine look-up reads INFORMATION_SCHEMA.
TEST_F(BrowserTest, RoutineDropWorksForAUserWhoCannotReadMysqlProc)
{
    const std::string limited = test_server::FreshDatabase(test_server::UniqueName("limited_browsers"));
    // lp exists in both databases, so a look-up that ignored the current one would find two
    // procedures of that name.
    test_server::Admin("CREATE PROCEDURE `" + limited + "`.lp() SELECT 1;"
                       "CREATE FUNCTION `" + limited + "`.lf() RETURNS int RETURN 1;"
                       "CREATE PROCEDURE `" + s_database + "`.lp() SELECT 2");
    AnswerConnect(test_server::Limited(), limited);
    Command(ID_DB_CONNECT);
    // Prints the status text on failure, since a refused login would otherwise show up only as an
    // empty list.
    ASSERT_TRUE(session->IsConnected()) << StatusText();
    auto& routines = Show(EObjectKind::Routine);
    EXPECT_THAT(Names(routines), ::testing::UnorderedElementsAre("lp", "lf"));
    for (const auto& [name, text] : {std::pair<std::string, std::string>{"lp", "DROP PROCEDURE\t `lp`;"},
                                     {"lf", "DROP FUNCTION\t `lf`;"}}) {
        // The previous Drop left its query tab in front, so the routines are shown again before
        // selecting.
        Command(ID_DB_SHOW_ROUTINES);
        ASSERT_TRUE(Select(routines, name));
        Command(ID_ELEMENT_DROP);
        EXPECT_EQ(ActiveQueryText(), text);
    }
    test_server::Admin("DROP PROCEDURE `" + s_database + "`.lp");
    test_server::DropDatabase(limited);
}

TEST_F(BrowserTest, RoutineLookUpFailureGoesToTheStatusBarAndOpensNothing)
{
    auto& routines = Show(EObjectKind::Routine);
    session->Close();
    // The rows listed before the close remain, so there is still a name for Drop to look up.
    ASSERT_TRUE(Select(routines, "restock"));
    const size_t before = tabs->Views().size();
    // Selecting a row on a closed session can itself write the expected message. Overwriting it
    // here makes the check at the end depend on Drop alone.
    frame->SetStatusText("before");
    Command(ID_ELEMENT_DROP);
    EXPECT_EQ(tabs->Views().size(), before);
    EXPECT_EQ(StatusText(), "MySql is not initialized");
}
