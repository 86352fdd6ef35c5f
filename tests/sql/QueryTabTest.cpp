/*
 * Runs SQL from query tabs on a real server and checks whether the lower pane shows the result
 * grid or the message text, and what it holds. A statement goes from the editor through the
 * frame's command to the session, and Command returns after the run, so the result can be read at
 * once. Tables are created through test_server::Admin in the suite's database. Since the tests
 * share that database, each table here has a name of its own. Other tests cover the splitter, the
 * fonts and the question asked on closing.
 */
#include "tests/sql/QueryTabFixture.h"

#include "ui/CommandIds.h"
#include "sql/SQLQueryView.h"
#include "sql/SQLResultView.h"
#include "tests/support/TestServer.h"
#include "ui/GreenPane.h"
#include "sql/ResultGrid.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QRegularExpression>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QString Cell(CReportGrid* grid, int row, int column)
{
    return grid->model()->index(row, column).data().toString();
}

QStringList Headers(CReportGrid* grid)
{
    QStringList names;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        names << grid->model()->headerData(c, Qt::Horizontal).toString();
    return names;
}

// The stack's current widget alone does not tell: in a new tab neither pane is visible. So the
// pane must be the current one and visible, with the other one hidden.
bool ShowsGrid(CMainSQLView* view)
{
    return view->LowerPane()->currentWidget() == view->GridPane() && view->GridPane()->isVisible() &&
           !view->MessagePane()->isVisible();
}

bool ShowsMessage(CMainSQLView* view)
{
    return view->LowerPane()->currentWidget() == view->MessagePane() &&
           view->MessagePane()->isVisible() && !view->GridPane()->isVisible();
}

// The start becomes the anchor and the end the cursor. Equal positions leave nothing selected.
void SelectRange(CSQLQueryView* editor, int start, int end)
{
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
}

// Has no anchors, so that callers can add "^" and what follows. The next part comes right after
// the full stop, as in "Successfull on 0.01 sec.Affected rows: 3."
const QString kTimingLine = QStringLiteral("Successfull on \\d+\\.\\d\\d sec\\.");

} // namespace

TEST_F(QueryTabTest, NewTabShowsTheTemplateAndClosesWithoutAsking)
{
    CMainSQLView* view = Open();
    auto* host = frame->TabHost();
    EXPECT_EQ(host->tabText(host->currentIndex()), QStringLiteral("SQL"));
    // The comment is shown, not held: what is typed is the whole text.
    EXPECT_EQ(view->Editor()->placeholderText(), QStringLiteral("-- Type your SQL expression here"));
    EXPECT_EQ(view->Editor()->GetText(), "");
    EXPECT_FALSE(view->IsModified());
    EXPECT_EQ(view->Editor()->font().family(), frame->GetEditorFont().family());
    EXPECT_FALSE(view->MessagePane()->isVisible());
    EXPECT_FALSE(view->GridPane()->isVisible());

    // Execute is enabled although the text is empty, and Save although nothing has changed.
    for (uint16_t id : {ID_QUERY_EXECUTE, ID_QUERY_EXECUTE_SELECTION, ID_QUERY_LOAD, ID_QUERY_SAVE})
        EXPECT_TRUE(view->IsCommandEnabled(id)) << id;
    for (uint16_t id : {ID_ELEMENT_BROWSE, ID_ELEMENT_REFRESH, ID_FIELD_ADD, ID_DB_SHOW_QUERY})
        EXPECT_FALSE(view->IsCommandEnabled(id)) << id;

    tabs->CloseActiveTab();
    EXPECT_TRUE(prompter.Messages().empty());
    EXPECT_TRUE(tabs->Views().empty());

    // The first view went with its tab, so typing is tried in a new one.
    CMainSQLView* typed = Open();
    QTest::keyClicks(typed->Editor(), "SELECT SLEEP(0)");
    EXPECT_EQ(typed->Editor()->GetText(), "SELECT SLEEP(0)");
}

TEST_F(QueryTabTest, SplitterBarStartsAtHalfHeightAndKeepsItsDistanceFromTheTop)
{
    CMainSQLView* view = Open();
    // The panes get their heights when the layout events are handled; before that there is nothing
    // to measure.
    RunEvents();
    auto* splitter = qobject_cast<QSplitter*>(view->GetViewWindow());
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->orientation(), Qt::Vertical);
    const int top = view->EditorPane()->height();
    const int lower = view->LowerPane()->height();
    // The two pixels leave room for rounding and the splitter's handle.
    EXPECT_NEAR(top, frame->TabHost()->height() / 2, 2);
    EXPECT_GT(lower, 0);

    frame->resize(frame->width(), frame->height() + 120);
    RunEvents();
    EXPECT_EQ(view->EditorPane()->height(), top);
    // The whole growth of 120 pixels goes to the lower pane.
    EXPECT_EQ(view->LowerPane()->height(), lower + 120);
}

TEST_F(QueryTabTest, SelectWithNullShowsTheGrid)
{
    CMainSQLView* view = Open("SELECT 1 AS a, NULL AS b");
    // Text given to Open counts as a change, because the tab has no file that holds it.
    EXPECT_TRUE(view->IsModified());
    Command(ID_QUERY_EXECUTE);
    ASSERT_TRUE(ShowsGrid(view));
    EXPECT_EQ(Headers(view->Grid()), (QStringList{"a", "b"}));
    ASSERT_EQ(view->Grid()->model()->rowCount(), 1);
    EXPECT_EQ(Cell(view->Grid(), 0, 0), "1");
    EXPECT_EQ(Cell(view->Grid(), 0, 1), "null");
}

TEST_F(QueryTabTest, UpdateShowsTimingAndAffectedRows)
{
    // The names are qualified here, while the tab's UPDATE uses the bare name: its session is
    // connected to that database.
    test_server::Admin("CREATE TABLE " + s_database + ".upd (v INT); INSERT INTO " + s_database +
                       ".upd VALUES (1), (2), (3)");
    // Adding one changes each of the three rows. The server counts changed rows, so a value set to
    // itself would not count.
    CMainSQLView* view = Open("UPDATE upd SET v = v + 1");
    Command(ID_QUERY_EXECUTE);
    ASSERT_TRUE(ShowsMessage(view));
    // Anchored at both ends: one statement gives one line with its line break and nothing more.
    EXPECT_TRUE(QRegularExpression("^" + kTimingLine + "Affected rows: 3\\.\\n$")
                    .match(view->Message()->toPlainText())
                    .hasMatch())
        << view->Message()->toPlainText().toStdString();
    EXPECT_TRUE(view->Message()->isReadOnly());
}

TEST_F(QueryTabTest, ALongScriptShowsTheLinesOfItsLastThousandStatements)
{
    test_server::Admin("CREATE TABLE " + s_database + ".many (v INT)");
    std::string script;
    for (int i = 1; i <= 1002; ++i)
        script += "INSERT INTO many VALUES (" + std::to_string(i) + ");\r\n";
    // The failing statement comes last, so its error has to survive when the oldest lines are
    // dropped.
    script += "SELECT * FROM no_such_table;";
    CMainSQLView* view = Open(script);
    Command(ID_QUERY_EXECUTE);
    ASSERT_TRUE(ShowsMessage(view));
    const QString text = view->Message()->toPlainText();
    const QStringList lines = text.split(u'\n');
    // 1,003 statements, a line each: the first 3 lines are left out, the failure is shown.
    ASSERT_GT(lines.size(), 1000);
    // The note takes index 0, which puts statement n + 3 at index n: lines[1] belongs to the
    // fourth INSERT and lines[1000] to statement 1,003, the failing SELECT.
    EXPECT_EQ(lines[0], QStringLiteral("(The first 3 lines are not shown.)"));
    EXPECT_TRUE(QRegularExpression("^" + kTimingLine + "Affected rows: 1\\.$").match(lines[1]).hasMatch())
        << lines[1].toStdString();
    EXPECT_TRUE(QRegularExpression("^MySql query error: .*no_such_table").match(lines[1000]).hasMatch())
        << lines[1000].toStdString();
}

TEST_F(QueryTabTest, FailingSecondStatementShowsTheErrorAndKeepsTheFlag)
{
    CMainSQLView* view = Open("SELECT 1;\r\nSELECT * FROM no_such_table;");
    Command(ID_QUERY_EXECUTE);
    // The first statement did return a row, but a failure later in the script brings up the
    // message and not the grid.
    ASSERT_TRUE(ShowsMessage(view));
    const QString text = view->Message()->toPlainText();
    EXPECT_TRUE(QRegularExpression("^" + kTimingLine + "Selected rows: 1\\.\\nMySql query error: .*no_such_table")
                    .match(text)
                    .hasMatch())
        << text.toStdString();
    EXPECT_TRUE(view->IsModified());

    // Queued before the close, which asks its question before it returns. Cancel then has to leave
    // the tab open.
    prompter.Answer(IDCANCEL);
    tabs->CloseActiveTab();
    ASSERT_EQ(prompter.Messages().size(), 1u);
    EXPECT_EQ(prompter.Messages()[0].text, QStringLiteral("Do you want to save changes?"));
    EXPECT_EQ(prompter.Messages()[0].caption, QString());
    EXPECT_EQ(prompter.Messages()[0].buttons, EButtons::YesNoCancel);
    EXPECT_EQ(tabs->Views().size(), 1u);
}

TEST_F(QueryTabTest, ExecuteSelectionRunsOnlyTheSelectedStatement)
{
    test_server::Admin("CREATE TABLE " + s_database + ".sel (v INT)");
    const std::string first = "INSERT INTO sel VALUES (1);\r\n";
    CMainSQLView* view = Open(first + "INSERT INTO sel VALUES (2);");
    // Positions count a line break as one character.
    SelectRange(view->Editor(), static_cast<int>(first.size()) - 1,
                static_cast<int>(view->Editor()->toPlainText().size()));
    Command(ID_QUERY_EXECUTE_SELECTION);
    // A 1 in the table would mean that the text outside the selection ran too.
    EXPECT_EQ(test_server::AdminRows("SELECT v FROM " + s_database + ".sel"), (std::vector<std::string>{"2"}));
    ASSERT_TRUE(ShowsMessage(view));
    EXPECT_TRUE(view->Message()->toPlainText().contains("Affected rows: 1."));
    EXPECT_TRUE(view->IsModified());

    // Nothing selected: an empty message.
    SelectRange(view->Editor(), 3, 3);
    Command(ID_QUERY_EXECUTE_SELECTION);
    ASSERT_TRUE(ShowsMessage(view));
    EXPECT_EQ(view->Message()->toPlainText(), QString());
    // Still one row: without a selection, neither the whole text nor the statement at the cursor
    // is run instead.
    EXPECT_EQ(test_server::AdminRows("SELECT COUNT(*) FROM " + s_database + ".sel"),
              (std::vector<std::string>{"1"}));
}

TEST_F(QueryTabTest, GridShowsAtMost200Rows)
{
    // seq_1_to_500 is no table made here but one of MariaDB's sequence tables, which give the
    // numbers in order.
    CMainSQLView* view = Open("SELECT seq FROM seq_1_to_500");
    Command(ID_QUERY_EXECUTE);
    ASSERT_TRUE(ShowsGrid(view));
    EXPECT_EQ(view->Grid()->model()->rowCount(), 200);
    // Index 199 is the last row held, and its value 200 shows that the first 200 rows were kept.
    EXPECT_EQ(Cell(view->Grid(), 199, 0), "200");
}

// Every value shows in its own column, whatever it holds, and the model keeps
// it whole; NULL reads "null" but is marked as NULL (and drawn grey), the text
// 'null' is not. Line breaks, tabs and control characters show as marks.
TEST_F(QueryTabTest, EachValueShowsInItsOwnColumn)
{
    const struct
    {
        const char* select;
        // What the cell displays, by column. A lone \n or \r gives one mark each, the pair \r\n a
        // single one, so "c\r\nd" shows as three characters.
        std::vector<QString> shown;
        // The value as the model holds it. Strings with a NUL byte are built with their length,
        // since a plain literal would end at that byte.
        std::vector<std::string> bytes;
        // Needed besides the bytes, because NULL and the empty text both have none.
        std::vector<bool> nulls;
    } cases[] = {
        {"SELECT 'a\\tb' AS x, 'next' AS y", {u"a\u2192b"_s, "next"}, {"a\tb", "next"}, {false, false}},
        {"SELECT 'a\\nb\\r' AS x, 'c\\r\\nd' AS y", {u"a\u21B5b\u21B5"_s, u"c\u21B5d"_s}, {"a\nb\r", "c\r\nd"},
         {false, false}},
        // A NUL byte neither ends the value nor blanks the rest of the row.
        {"SELECT 'a\\0b' AS x, 'c' AS y", {u"a\u25AFb"_s, "c"}, {std::string("a\0b", 3), "c"}, {false, false}},
        {"SELECT UNHEX('00FF10') AS x, 'after' AS y", {"0x00FF10", "after"}, {std::string("\0\xFF\x10", 3), "after"},
         {false, false}},
        {"SELECT NULL AS x, 'null' AS y", {"null", "null"}, {"", "null"}, {true, false}},
        {"SELECT '' AS x, NULL AS y", {"", "null"}, {"", ""}, {false, true}},
    };
    CMainSQLView* view = Open();
    for (const auto& c : cases) {
        view->Editor()->SetText(c.select);
        Command(ID_QUERY_EXECUTE);
        ASSERT_TRUE(ShowsGrid(view)) << c.select;
        QAbstractItemModel* model = view->Grid()->model();
        ASSERT_EQ(model->columnCount(), 2) << c.select;
        for (int column = 0; column < 2; ++column) {
            const QModelIndex index = model->index(0, column);
            EXPECT_EQ(Cell(view->Grid(), 0, column), c.shown[column]) << c.select << " column " << column;
            EXPECT_EQ(view->Grid()->Model().Cell(0, column).bytes, c.bytes[column]) << c.select;
            EXPECT_EQ(index.data(CReportModel::IsNullRole).toBool(), c.nulls[column]) << c.select;
            // A colour of its own is set for NULL only, so its presence must match the NULL flag.
            EXPECT_EQ(index.data(Qt::ForegroundRole).isValid(), c.nulls[column]) << c.select;
        }
    }
}

TEST_F(QueryTabTest, ColumnsFitTheirWidestCellAndTheirHeader)
{
    // The first column is as wide as its header, the second as wide as its longest value, so both
    // ways of fitting are tried in one result.
    CMainSQLView* view = Open("SELECT 'x' AS a_rather_long_column_name, REPEAT('W', 12) AS w "
                              "UNION ALL SELECT 'y', 'short'");
    Command(ID_QUERY_EXECUTE);
    ASSERT_TRUE(ShowsGrid(view));
    QHeaderView* header = view->Grid()->horizontalHeader();
    EXPECT_GE(header->sectionSize(0), header->fontMetrics().horizontalAdvance("a_rather_long_column_name"));
    EXPECT_GE(header->sectionSize(1), view->Grid()->fontMetrics().horizontalAdvance(QString(12, 'W')));
    // The upper bound allows 40 pixels of padding; a column that took more would not be fitted.
    EXPECT_LT(header->sectionSize(1), view->Grid()->fontMetrics().horizontalAdvance(QString(12, 'W')) + 40);
}

TEST_F(QueryTabTest, TextsOfAnyLengthRun)
{
    // Far beyond the old 1023-character limit, by Execute and by Execute selection.
    const std::string literal(1'000'000, 'x');
    // The server counts the characters itself, so the answer 1000000 proves that the whole
    // statement arrived.
    const std::string statement = "SELECT LENGTH('" + literal + "') AS n";
    CMainSQLView* view = Open("-- a long one\r\n" + statement);
    Command(ID_QUERY_EXECUTE);
    ASSERT_TRUE(ShowsGrid(view));
    EXPECT_EQ(Cell(view->Grid(), 0, 0), "1000000");

    view->Editor()->SetText("SELECT 2 AS m;\r\n-- " + literal);
    // The 13 characters are "SELECT 2 AS m" without the semicolon. The long literal stays outside
    // the selection, in a comment.
    SelectRange(view->Editor(), 0, 13);
    Command(ID_QUERY_EXECUTE_SELECTION);
    ASSERT_TRUE(ShowsGrid(view));
    EXPECT_EQ(Headers(view->Grid()), QStringList{"m"});
}
