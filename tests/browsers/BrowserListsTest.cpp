// The browser tabs: lists and headers, details of the selected object,
// refresh, layout.

#include "tests/browsers/BrowserFixture.h"

#include "ui/CommandIds.h"
#include "ui/CommandTable.h"
#include "browsers/DBLeftView.h"
#include "ui/ReportGrid.h"
#include "tests/support/TestServer.h"
#include "ui/GreenPane.h"
#include "ui/Icons.h"

#include <QAction>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSplitter>
#include <gmock/gmock.h>
#include <map>

using ::testing::Contains;
using ::testing::Not;
using ::testing::UnorderedElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Asks the server over the admin connection instead of the session under test, so the expected
// rows don't depend on the code being tested. Each string is one row with its cells joined by
// tabs, the shape Details also returns, so the two vectors compare directly. Both names go between
// backquotes as they are, so neither may contain one.
std::vector<std::string> AdminShowColumns(const std::string& db, const std::string& table)
{
    return test_server::AdminRows("SHOW COLUMNS FROM `" + db + "`.`" + table + "`");
}

} // namespace

// Sends no command of its own: the tabs it checks come from the connect that the fixture has
// finished before the body runs.
TEST_F(BrowserTest, ConnectOpensEachBrowserOnceWithItsObjects)
{
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Tables", "Views", "Routines"}));
    auto* tables = Find(EObjectKind::Table);
    auto* views = Find(EObjectKind::View);
    auto* routines = Find(EObjectKind::Routine);
    // ASSERT ends the test body at once, where EXPECT would go on and dereference a null browser
    // below.
    ASSERT_TRUE(tables && views && routines);
    EXPECT_EQ(tabs->ActiveView(), tables);

    EXPECT_EQ(Header(*tables), s_database + "::tables");
    EXPECT_EQ(Header(*views), s_database + "::views");
    EXPECT_EQ(Header(*routines), s_database + "::routines");
    // Views never among the tables; a procedure and a function of one name both listed.
    EXPECT_THAT(Names(*tables), UnorderedElementsAre("items", "notes", InjectionName()));
    EXPECT_THAT(Names(*views), UnorderedElementsAre("item_labels", "it's", "semi;colon"));
    EXPECT_THAT(Names(*routines), UnorderedElementsAre("twin", "twin", "restock", "double_it"));

    const std::pair<CMainBrowserView*, uint16_t> browsers[] = {
        {tables, IDI_ROW_TABLE}, {views, IDI_ROW_VIEW}, {routines, IDI_ROW_ROUTINE}};
    for (const auto& [browser, icon] : browsers) {
        // QIcon has no equality operator, so icons are compared as images rendered at 16 by 16.
        const QImage expected = LoadIcon(icon).pixmap(16, 16).toImage();
        // If the icon failed to load on both sides, two null images would compare equal and the
        // loop would prove nothing.
        ASSERT_FALSE(expected.isNull());
        // Names has already waited for each list's exact read, so the rows walked here are the
        // final ones.
        const CReportModel& model = browser->ObjectList()->Model();
        for (int row = 0; row < model.RowCount(); ++row)
            EXPECT_EQ(model.data(model.index(row, 0), Qt::DecorationRole).value<QIcon>()
                          .pixmap(16, 16).toImage(),
                      expected);
        // The sentinel shows that GetSelectedName leaves its argument alone when it returns false,
        // not merely that it fails.
        std::string name = "untouched";
        EXPECT_FALSE(browser->GetSelectedName(name));
        EXPECT_EQ(name, "untouched");
        EXPECT_FALSE(DetailsShown(*browser));
        EXPECT_TRUE(browser->CanClose());
    }
    EXPECT_TRUE(prompter.Messages().empty());
}

// Collects the enabled state of each command by id, then walks kViewCommands: seven ids must be
// enabled and the rest disabled, whichever of the three browsers is in front.
TEST_F(BrowserTest, WithABrowserActiveTheElementCommandsAreTheEnabledViewCommands)
{
    for (const uint16_t show : {ID_DB_SHOW_TABLES, ID_DB_SHOW_VIEWS, ID_DB_SHOW_ROUTINES}) {
        SCOPED_TRACE(show);
        Command(show);
        // Called directly so that the states belong to the tab just shown, whenever the frame
        // would otherwise update them.
        frame->UpdateCommandStates();
        // The menu items, and the frame's keys of commands in no menu.
        std::map<uint16_t, bool> enabled;
        for (QAction* menu : frame->menuBar()->actions())
            for (QAction* item : menu->menu()->actions())
                if (!item->isSeparator())
                    enabled[item->data().value<uint16_t>()] = item->isEnabled();
        // An id that is both in a menu and among the frame's own actions ends up with the latter's
        // state, because this loop assigns over the first one.
        for (QAction* key : frame->actions())
            enabled[key->data().value<uint16_t>()] = key->isEnabled();
        for (const uint16_t id : kViewCommands) {
            const bool element = id == ID_ELEMENT_BROWSE || id == ID_ELEMENT_CREATE ||
                                 id == ID_ELEMENT_EDIT || id == ID_ELEMENT_DROP ||
                                 id == ID_ELEMENT_IMPORT || id == ID_ELEMENT_REFRESH || id == ID_EDIT_FIND;
            // at throws for an id neither loop found. With operator[] a missing action would be
            // inserted as false and pass for a disabled command.
            EXPECT_EQ(enabled.at(id), element) << id;
        }
    }
}

TEST_F(BrowserTest, ConnectingAgainReloadsTheSameBrowsersAndKeepsOtherTabs)
{
    // The query tab must survive the reconnect, and leaving Routines in front means the later
    // check on the active tab passes only if connecting brings Tables forward.
    Command(ID_DB_SHOW_QUERY);
    Command(ID_DB_SHOW_ROUTINES);
    const std::string db = "`" + s_database + "`.";
    // Created over the admin connection, so the browsers can learn of both objects only by reading
    // their lists again.
    test_server::Admin("CREATE TABLE " + db + "again (a int); CREATE VIEW " + db +
                       "again_view AS SELECT 1 AS a");
    // The answer has to be ready before the command, because the command is what opens the dialog.
    // Without arguments it gives the admin login and s_database.
    AnswerConnect();
    Command(ID_DB_CONNECT);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Tables", "Views", "Routines", "SQL"}));
    EXPECT_EQ(tabs->ActiveView(), Find(EObjectKind::Table));
    EXPECT_THAT(Names(*Find(EObjectKind::Table)), ::testing::Contains("again"));
    EXPECT_THAT(Names(*Find(EObjectKind::View)), ::testing::Contains("again_view"));
    // s_database is static and shared by the tests of this suite; anything left in it would break
    // the tests that expect an exact list of names.
    test_server::Admin("DROP VIEW " + db + "again_view; DROP TABLE " + db + "again");
}

TEST_F(BrowserTest, SelectingATableShowsReplacesAndHidesItsColumns)
{
    auto& tables = Show(EObjectKind::Table);
    // The six columns are those of SHOW COLUMNS, which puts Default fifth, hence section 4 below.
    EXPECT_EQ(tables.DetailList()->Model().ColumnCount(), 6);
    EXPECT_EQ(tables.DetailList()->model()->headerData(4, Qt::Horizontal).toString(), "Default");

    ASSERT_TRUE(Select(tables, "items"));
    EXPECT_TRUE(DetailsShown(tables));
    EXPECT_THAT(Details(tables), ElementsAreArray(AdminShowColumns(s_database, "items")));
    // The nullable column without a default reads "null" under Default.
    ASSERT_EQ(Details(tables).size(), 3u);
    EXPECT_EQ(Cells(Details(tables)[1]),
              (std::vector<std::string>{"label", "varchar(40)", "YES", "", "null", ""}));

    ASSERT_TRUE(Select(tables, "notes"));
    // Nothing was deselected in between, so an exact match shows that the rows of items were
    // replaced and not added to.
    EXPECT_THAT(Details(tables), ElementsAreArray(AdminShowColumns(s_database, "notes")));

    tables.ObjectList()->clearSelection();
    EXPECT_FALSE(DetailsShown(tables));

    // Selects again so that Refresh has a selection, a current row and a detail pane to discard.
    ASSERT_TRUE(Select(tables, "items"));
    Command(ID_ELEMENT_REFRESH);
    std::string name;
    EXPECT_FALSE(tables.GetSelectedName(name));
    EXPECT_FALSE(tables.ObjectList()->currentIndex().isValid());
    EXPECT_FALSE(DetailsShown(tables));
}

// Builds the expected detail rows from the catalogue itself: column names from one query, values
// from another, joined pairwise by position.
TEST_F(BrowserTest, SelectingAViewOrRoutineShowsItsCatalogueRow)
{
    struct Case
    {
        uint16_t show;
        std::string name;
        std::string catalogue;
        // Pasted into SQL as it stands, so a quote inside a literal is doubled here: the name it's
        // is written 'it''s', while the name field keeps the plain text shown in the list.
        std::string where;
    };
    const Case cases[] = {
        {ID_DB_SHOW_VIEWS, "it's", "VIEWS", "TABLE_SCHEMA='" + s_database + "' AND TABLE_NAME='it''s'"},
        // The statement runner keeps a quoted semicolon inside its statement.
        {ID_DB_SHOW_VIEWS, "semi;colon", "VIEWS",
         "TABLE_SCHEMA='" + s_database + "' AND TABLE_NAME='semi;colon'"},
        {ID_DB_SHOW_ROUTINES, "double_it", "ROUTINES",
         "ROUTINE_SCHEMA='" + s_database + "' AND ROUTINE_NAME='double_it'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Command(c.show);
        auto* browser = dynamic_cast<CMainBrowserView*>(tabs->ActiveView());
        ASSERT_NE(browser, nullptr);
        ASSERT_TRUE(Select(*browser, c.name));
        EXPECT_TRUE(DetailsShown(*browser));

        // ORDINAL_POSITION is the order in which SELECT * returns the columns, which lets the loop
        // below pair name and value by index.
        const std::vector<std::string> columns = test_server::AdminRows(
            "SELECT COLUMN_NAME FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA="
            "'information_schema' AND TABLE_NAME='" + c.catalogue + "' ORDER BY ORDINAL_POSITION");
        const std::vector<std::string> row = test_server::AdminRows(
            "SELECT * FROM INFORMATION_SCHEMA." + c.catalogue + " WHERE " + c.where);
        ASSERT_EQ(row.size(), 1u);
        const std::vector<std::string> values = Cells(row.front());
        // Guards the indexing below. A value that itself held a tab would be split into additional
        // cells and stop the test here.
        ASSERT_EQ(values.size(), columns.size());
        std::vector<std::string> expected;
        // For the view it's, one of these lines is TABLE_NAME, a tab and then it's.
        for (size_t i = 0; i < columns.size(); ++i)
            expected.push_back(columns[i] + "\t" + values[i]);
        EXPECT_THAT(Details(*browser), ElementsAreArray(expected));
        EXPECT_EQ(browser->DetailList()->model()->headerData(1, Qt::Horizontal).toString(), "Value");
    }
}

TEST_F(BrowserTest, RoutineNameOfTwoRoutinesShowsAnEmptyInformationList)
{
    auto& routines = Show(EObjectKind::Routine);
    // Fills the detail list first, so that its being empty for twin means the old rows were
    // removed and not that nothing was ever loaded.
    ASSERT_TRUE(Select(routines, "double_it"));
    ASSERT_FALSE(Details(routines).empty());
    ASSERT_TRUE(Select(routines, "twin"));
    EXPECT_TRUE(DetailsShown(routines));
    EXPECT_TRUE(Details(routines).empty());
}

TEST_F(BrowserTest, RefreshPicksUpObjectsCreatedAndDroppedMeanwhile)
{
    const std::string db = "`" + s_database + "`.";
    test_server::Admin("CREATE TABLE " + db + "fresh (a int); CREATE VIEW " + db +
                       "fresh_view AS SELECT 1 AS a; DROP TABLE " + db + "notes");
    auto& tables = Show(EObjectKind::Table);
    // Showing a browser doesn't read its list again: the dropped notes is still there and fresh is
    // not. Only the Refresh that follows swaps them.
    EXPECT_THAT(Names(tables), UnorderedElementsAre("items", "notes", InjectionName()));
    Command(ID_ELEMENT_REFRESH);
    EXPECT_THAT(Names(tables), UnorderedElementsAre("items", "fresh", InjectionName()));
    auto& views = Show(EObjectKind::View);
    // Refresh acts on the browser in front, so the views need their own after the one for the
    // tables.
    Command(ID_ELEMENT_REFRESH);
    EXPECT_THAT(Names(views), UnorderedElementsAre("item_labels", "it's", "semi;colon", "fresh_view"));
    // Puts notes back, because other tests of the suite list and select it in the shared database.
    test_server::Admin("DROP VIEW " + db + "fresh_view; DROP TABLE " + db + "fresh;"
                       "CREATE TABLE " + db + "notes (code char(4) NOT NULL, body text)");
}

TEST_F(BrowserTest, TablesShowAtOnceLessTheKnownViewsAndANewViewLeavesWhenTheExactReadEnds)
{
    auto& tables = Show(EObjectKind::Table);
    // Lets the pending exact read finish before late_view exists. Otherwise that read might
    // already count it among the known views and the next Refresh would hide it at once.
    ASSERT_TRUE(WaitForNames(tables));
    const std::string db = "`" + s_database + "`.";
    test_server::Admin("CREATE VIEW " + db + "late_view AS SELECT 1 AS a");
    Command(ID_ELEMENT_REFRESH);
    // Before any event: the views of the last exact read are left out, the new one is not known yet.
    EXPECT_TRUE(tables.IsReadingNames());
    EXPECT_THAT(ShownNames(tables), UnorderedElementsAre("items", "notes", InjectionName(), "late_view"));
    // Selected while the exact read is still pending, to show below that removing late_view from
    // the list doesn't disturb the selection.
    ASSERT_TRUE(Select(tables, "notes"));

    ASSERT_TRUE(WaitForNames(tables));
    // The list as ListTables reads it; the selection made meanwhile stays.
    const std::vector<std::string> baseTables = test_server::AdminRows(
        "SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_SCHEMA='" + s_database +
        "' AND TABLE_TYPE='BASE TABLE'");
    EXPECT_THAT(ShownNames(tables), ::testing::UnorderedElementsAreArray(baseTables));
    std::string selected;
    EXPECT_TRUE(tables.GetSelectedName(selected));
    EXPECT_EQ(selected, "notes");
    EXPECT_TRUE(DetailsShown(tables));
    EXPECT_THAT(Details(tables), ElementsAreArray(AdminShowColumns(s_database, "notes")));

    // Now known: the next Refresh leaves it out at once.
    Command(ID_ELEMENT_REFRESH);
    // ShownNames looks before any event has run and Names after the exact read. Equal results mean
    // the quick list was already right and the read changed nothing.
    EXPECT_THAT(ShownNames(tables), UnorderedElementsAre("items", "notes", InjectionName()));
    EXPECT_THAT(Names(tables), UnorderedElementsAre("items", "notes", InjectionName()));
    test_server::Admin("DROP VIEW " + db + "late_view");
}

// The reverse of a new view showing for a moment: here the remembered views are out of date and
// hide a real table until the exact read corrects them.
TEST_F(BrowserTest, AViewReplacedByATableOfItsNameComesBackWhenTheExactReadEnds)
{
    const std::string db = "`" + s_database + "`.";
    test_server::Admin("CREATE VIEW " + db + "turncoat AS SELECT 1 AS a");
    auto& tables = Show(EObjectKind::Table);
    Command(ID_ELEMENT_REFRESH);
    // Names waits for the exact read, after which turncoat is remembered as a view. Without that
    // wait the quick list below would have no reason to leave it out.
    EXPECT_THAT(Names(tables), Not(Contains("turncoat")));
    test_server::Admin("DROP VIEW " + db + "turncoat; CREATE TABLE " + db + "turncoat (a int)");
    Command(ID_ELEMENT_REFRESH);
    // The quick list still subtracts the views of the previous exact read, so the new table is
    // missing for now.
    EXPECT_THAT(ShownNames(tables), Not(Contains("turncoat")));
    EXPECT_THAT(Names(tables), Contains("turncoat"));
    test_server::Admin("DROP TABLE " + db + "turncoat");
}

TEST_F(BrowserTest, TheFirstFillAfterConnectShowsNoViewAmongTheTables)
{
    const std::string db = "`" + s_database + "`.";
    test_server::Admin("CREATE VIEW " + db + "early_view AS SELECT 1 AS a");
    AnswerConnect(test_server::Admin());
    Command(ID_DB_CONNECT);
    auto* tables = Find(EObjectKind::Table);
    ASSERT_NE(tables, nullptr);
    // No read is pending after connecting, because this first fill is already exact. ShownNames
    // can therefore be checked without waiting, unlike after a Refresh.
    EXPECT_FALSE(tables->IsReadingNames());
    EXPECT_THAT(ShownNames(*tables), UnorderedElementsAre("items", "notes", InjectionName()));
    test_server::Admin("DROP VIEW " + db + "early_view");
}

TEST_F(BrowserTest, WhenTheExactReadCannotConnectTheSessionReadsTheTables)
{
    // A login allowed one connection: the exact read's own connection is refused.
    const std::string user = test_server::UniqueName("one_link");
    const std::string account = "'" + user + "'@'127.0.0.1'";
    // The session takes up the single connection that MAX_USER_CONNECTIONS allows, which forces
    // the second one to fail. Dropping first keeps a leftover account from making CREATE USER
    // fail.
    test_server::Admin("DROP USER IF EXISTS " + account + "; CREATE USER " + account +
                       " IDENTIFIED BY 'pw' WITH MAX_USER_CONNECTIONS 1; GRANT ALL ON `" + s_database +
                       "`.* TO " + account);
    // Starts from the admin login and changes just the user and password, so its other settings
    // still lead to the same server.
    TestLogin login = test_server::Admin();
    login.user = user;
    login.password = "pw";
    AnswerConnect(login);
    Command(ID_DB_CONNECT);
    // Had the connect failed or used another account, the limit would not apply and the rest of
    // the test would prove nothing.
    ASSERT_EQ(session->GetConnectParams().user, user);
    auto* tables = Find(EObjectKind::Table);
    ASSERT_NE(tables, nullptr);
    // Kept for comparison after the Refresh: the refused connection and the fallback to the
    // session must leave no trace in the status bar.
    const std::string status = StatusText();
    EXPECT_THAT(Names(*tables), UnorderedElementsAre("items", "notes", InjectionName()));
    // The first fill read both lists on the session; a Refresh tries the worker.
    Command(ID_ELEMENT_REFRESH);
    EXPECT_THAT(Names(*tables), UnorderedElementsAre("items", "notes", InjectionName()));
    EXPECT_EQ(StatusText(), status);
    // Closes the account's own connection before the account is dropped.
    session->Close();
    test_server::Admin("DROP USER " + account);
}

TEST_F(BrowserTest, NotConnectedGivesAnEmptyListAndTheStatus)
{
    auto& tables = Show(EObjectKind::Table);
    ASSERT_TRUE(Select(tables, "items"));
    // As a session that never connected: no connection, no database.
    session->Close();
    // The header is built from the session's database name, so clearing it leaves just "::tables".
    session->SetDatabase("");
    Command(ID_ELEMENT_REFRESH);
    EXPECT_EQ(Header(tables), "::tables");
    EXPECT_TRUE(Names(tables).empty());
    EXPECT_FALSE(DetailsShown(tables));
    EXPECT_EQ(StatusText(), "MySql is not initialized");
}

TEST_F(BrowserTest, AfterTheConnectionIsLostOldRowsShowAnEmptyDetailList)
{
    auto& views = Show(EObjectKind::View);
    // The views were listed while connected, so the row can still be selected; what fails is
    // reading its details.
    session->Close();
    ASSERT_TRUE(Select(views, "item_labels"));
    EXPECT_TRUE(DetailsShown(views));
    EXPECT_TRUE(Details(views).empty());
    EXPECT_EQ(StatusText(), "MySql is not initialized");
}

TEST_F(BrowserTest, SplitterBarStartsAtAQuarterAndKeepsItsDistanceFromTheLeft)
{
    auto& tables = Show(EObjectKind::Table);
    // Layout is done in response to events, so widths are meaningful only once these have run.
    RunEvents();
    const int hostWidth = frame->TabHost()->width();
    // Integer division, matching a bar on whole pixels: a host 1003 wide gives a list of 250.
    EXPECT_EQ(tables.ListPane()->width(), hostWidth / 4);

    ASSERT_TRUE(Select(tables, "items"));
    RunEvents();
    const int listWidth = tables.ListPane()->width();
    const int detailWidth = tables.DetailPane()->width();
    EXPECT_GT(detailWidth, listWidth);
    // The whole gain must go to the details. With a list of 250 and details of 750, they become
    // 250 and 870.
    frame->resize(frame->width() + 120, frame->height());
    RunEvents();
    EXPECT_EQ(tables.ListPane()->width(), listWidth);
    EXPECT_EQ(tables.DetailPane()->width(), detailWidth + 120);
}

TEST_F(BrowserTest, ListColumnsFitTheirLongestTextAndHeader)
{
    // Sixty wide letters stay under the server's limit of 64 characters for a table name, yet are
    // far wider than the list pane.
    const std::string longName(60, 'w');
    test_server::Admin("CREATE TABLE `" + s_database + "`.`" + longName + "` (a int)");
    auto& tables = Show(EObjectKind::Table);
    Command(ID_ELEMENT_REFRESH);
    CDBLeftView& list = *tables.ObjectList();
    const QFontMetrics metrics(list.font());
    // A lower bound, since the column may add margins to the text and icon. It is checked straight
    // after Refresh, so the width must be set without waiting for events.
    EXPECT_GE(list.columnWidth(0),
              metrics.horizontalAdvance(QString::fromStdString(longName)) + list.iconSize().width());
    // The list is narrower than the name: it scrolls to show the rest.
    RunEvents();
    // The next check needs an overflow: if the column fitted, the scroll range would be zero and
    // the difference negative.
    ASSERT_LT(list.viewport()->width(), list.columnWidth(0));
    // Scrolling is by pixel, so the range is exactly the hidden part: a column of 700 in a
    // viewport of 240 gives 460.
    EXPECT_EQ(list.horizontalScrollBar()->maximum(), list.columnWidth(0) - list.viewport()->width());

    ASSERT_TRUE(Select(tables, "items"));
    CReportGrid& details = *tables.DetailList();
    // "varchar(40)" is wider than its header "Type"; "Default" wider than its cells.
    EXPECT_GE(details.columnWidth(1), metrics.horizontalAdvance("varchar(40)"));
    // Measured with the header's own font, which may differ from that of the cells.
    EXPECT_GE(details.columnWidth(4), QFontMetrics(details.horizontalHeader()->font())
                                          .horizontalAdvance("Default"));
    test_server::Admin("DROP TABLE `" + s_database + "`.`" + longName + "`");
}
