// The query tab's result: the count line, how cells show, column widths,
// selection and copy, sorting, the cell viewer.

#include "tests/sql/QueryTabFixture.h"

#include "sql/CellViewer.h"
#include "sql/ResultGrid.h"
#include "sql/ResultPanel.h"
#include "sql/SQLQueryView.h"
#include "tests/support/TestServer.h"
#include "ui/GreenPane.h"
#include "ui/CommandIds.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The clipboard's text as UTF-8. NUL bytes inside it are kept, so a copied 'a\0b' can be compared
// whole.
std::string Clipboard() { return QApplication::clipboard()->text().toStdString(); }

QStringList MenuCaptions(QMenu& menu)
{
    QStringList captions;
    for (QAction* action : menu.actions())
        captions << (action->isSeparator() ? u"-"_s : action->text());
    return captions;
}

// A column's values as shown, top to bottom.
QStringList Column(CResultGrid* grid, int column)
{
    QStringList values;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        values << grid->model()->index(row, column).data().toString();
    return values;
}

} // namespace

// Adds the selection of a block of cells to the query tab fixture. The tests get their grid from a
// tab's result, mostly through ShowResult, and read the model, the count line or the clipboard.
class ResultGridTest : public QueryTabTest
{
protected:
    // Selects the cells from (top, left) to (bottom, right).
    static void SelectRange(CResultGrid* grid, int top, int left, int bottom, int right)
    {
        // Both corners belong to the range.
        const QItemSelection range(grid->model()->index(top, left), grid->model()->index(bottom, right));
        // Comes before the select call, because making a cell current changes the selection too.
        // ClearAndSelect then leaves exactly the range.
        grid->setCurrentIndex(grid->model()->index(top, left));
        grid->selectionModel()->select(range, QItemSelectionModel::ClearAndSelect);
    }
};

TEST_F(ResultGridTest, CountLineSaysHowManyRowsOfHowManyAndHowLong)
{
    // The limit is 200 rows unless a setting changes it. A result of exactly 200 reads "200 rows";
    // from 201 on the line names both numbers, so rows beyond the limit are still counted.
    const struct
    {
        const char* select;
        int held;
        const char* counted;
    } cases[] = {
        {"SELECT 1 AS n FROM DUAL WHERE 0", 0, "0 rows"},
        {"SELECT 1 AS n", 1, "1 row"},
        {"SELECT seq FROM seq_1_to_200", 200, "200 rows"},
        {"SELECT seq FROM seq_1_to_201", 200, "200 of 201 rows"},
        {"SELECT seq FROM seq_1_to_1000000", 200, "200 of 1,000,000 rows"},
    };
    for (const auto& c : cases) {
        CMainSQLView* view = ShowResult(c.select);
        EXPECT_EQ(view->Grid()->model()->rowCount(), c.held) << c.select;
        const QString line = view->Results()->CountLine()->text();
        EXPECT_TRUE(QRegularExpression(u"^"_s + QString::fromUtf8(c.counted) + u" \u00B7 \\d+\\.\\d\\d s$"_s)
                        .match(line)
                        .hasMatch())
            << line.toStdString();
        EXPECT_TRUE(view->Results()->CountLine()->isVisible());
        tabs->CloseActiveTab();
    }
}

TEST_F(ResultGridTest, TheRowLimitIsASetting)
{
    SResultSettings settings;
    settings.rowLimit = 3;
    // ShowResult opens its tab with the default settings, so the tab is made here with its own.
    tabs->OpenTab(new CMainSQLView(*frame, *session, "SELECT seq FROM seq_1_to_10", nullptr, nullptr, settings), "SQL", IDI_TAB_QUERY);
    Command(ID_QUERY_EXECUTE);
    auto* view = dynamic_cast<CMainSQLView*>(tabs->ActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Column(view->Grid(), 0), (QStringList{"1", "2", "3"}));
    // The limit cuts the rows held, not the count: all ten are still reported.
    EXPECT_TRUE(view->Results()->CountLine()->text().startsWith(u"3 of 10 rows"_s));
}

TEST_F(ResultGridTest, NullTheTextNullAndEmptyAreToldApart)
{
    CMainSQLView* view = ShowResult("SELECT NULL AS a, 'null' AS b, '' AS c");
    CResultGrid* grid = view->Grid();
    EXPECT_EQ(Column(grid, 0), QStringList{"null"});
    EXPECT_EQ(Column(grid, 1), QStringList{"null"});
    EXPECT_EQ(Column(grid, 2), QStringList{""});
    const bool nulls[] = {true, false, false};
    for (int column = 0; column < 3; ++column) {
        const QModelIndex index = grid->model()->index(0, column);
        EXPECT_EQ(index.data(CReportModel::IsNullRole).toBool(), nulls[column]) << column;
        // The colour sets NULL apart, since the text in the first two cells is the same.
        EXPECT_EQ(index.data(Qt::ForegroundRole).value<QColor>() == QColor(Qt::gray), nulls[column]) << column;
    }
    // NULL copies as nothing, the text as it is.
    SelectRange(grid, 0, 0, 0, 2);
    grid->copy();
    // Two tabs separate three fields. The first is empty for NULL and the last for the empty text,
    // so the two look alike until SetNullCopy gives NULL a text.
    EXPECT_EQ(Clipboard(), "\tnull\t");
    grid->SetNullCopy("NULL");
    grid->copy();
    EXPECT_EQ(Clipboard(), "NULL\tnull\t");
}

TEST_F(ResultGridTest, BinaryShowsInHexWithItsByteCount)
{
    // The first and the fourth column hold the same five bytes, 48 65 6C 6C 6F. One is binary and
    // shows in hex, the other is converted to utf8mb4 and reads "Hello": the column's type
    // decides, not its content.
    CMainSQLView* view = ShowResult("SELECT X'48656C6C6F' AS b, X'00' AS one, REPEAT(X'AB', 200) AS long_b, "
                              "CONVERT(X'48656C6C6F' USING utf8mb4) AS t, 42 AS n");
    const QAbstractItemModel* model = view->Grid()->model();
    EXPECT_EQ(model->index(0, 0).data().toString(), u"0x48656C6C6F"_s);
    EXPECT_EQ(model->index(0, 0).data(Qt::ToolTipRole).toString(), u"5 bytes"_s);
    EXPECT_EQ(model->index(0, 1).data(Qt::ToolTipRole).toString(), u"1 byte"_s);
    // Cut after 128 bytes; the model keeps all 200.
    EXPECT_EQ(model->index(0, 2).data().toString(), u"0x"_s + u"AB"_s.repeated(128) + u"\u2026"_s);
    // The cell above shows 128 bytes as 256 hex digits, between "0x" and the ellipsis. Code that
    // needs the value must take it from the model, not from the shown text.
    EXPECT_EQ(view->Grid()->Model().Cell(0, 2).bytes, std::string(200, '\xAB'));
    EXPECT_EQ(model->index(0, 3).data().toString(), u"Hello"_s);
    EXPECT_FALSE(model->index(0, 3).data(Qt::ToolTipRole).isValid());
    EXPECT_EQ(model->index(0, 4).data().toString(), u"42"_s);
    // The alignment also carries a vertical part, which the mask removes before the comparison.
    EXPECT_EQ(model->index(0, 4).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    EXPECT_EQ(model->index(0, 3).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);
}

TEST_F(ResultGridTest, LongTextsAreCutInTheCellAndKeptWholeInTheModel)
{
    // The limit of 256 counts characters, not bytes: the 300 accented letters take two bytes each,
    // so the model holds 600. The second value is exactly at the limit and gets no ellipsis.
    CMainSQLView* view = ShowResult("SELECT REPEAT('\u00E9', 300) AS t, REPEAT('x', 256) AS exact");
    const QAbstractItemModel* model = view->Grid()->model();
    EXPECT_EQ(model->index(0, 0).data().toString(), QString(256, u'\u00E9') + u"\u2026"_s);
    EXPECT_EQ(view->Grid()->Model().Cell(0, 0).bytes.size(), 600u);
    EXPECT_EQ(model->index(0, 1).data().toString(), QString(256, u'x'));
}

TEST_F(ResultGridTest, ColumnsFitWhatTheyShowUpToTwoFifthsOfTheGrid)
{
    // The long one first and last: what is measured of one column does not
    // mislead the measure of the next.
    for (const char* select : {"SELECT 'line one\\ntab\\tend' AS t, 7 AS n, REPEAT('wide ', 200) AS w, "
                               "X'0102' AS b, NULL AS nothing_here_at_all",
                               "SELECT REPEAT('wide ', 200) AS w, 'line one\\ntab\\tend' AS t, 7 AS n, "
                               "X'0102' AS b, NULL AS nothing_here_at_all"}) {
        CMainSQLView* view = ShowResult(select);
        CResultGrid* grid = view->Grid();
        // Taken from the viewport, so borders and row numbers do not count. A viewport of 700
        // pixels gives a cap of 280.
        const int cap = grid->viewport()->width() * 2 / 5;
        for (int column = 0; column < 5; ++column) {
            const QModelIndex index = grid->model()->index(0, column);
            // The long column is found by its text, because its place differs between the two
            // statements.
            if (index.data().toString().startsWith(u"wide"_s)) {
                EXPECT_EQ(grid->columnWidth(column), cap) << select;
                continue;
            }
            // The cell's text and the grid line, or the header: neither is cut, and little more.
            const int fits = std::max(grid->sizeHintForIndex(index).width() + 1,
                                      grid->horizontalHeader()->sectionSizeHint(column));
            EXPECT_GE(grid->columnWidth(column), fits) << select << " " << column;
            EXPECT_LT(grid->columnWidth(column), fits + 8) << select << " " << column;
        }
    }
}


namespace {

// One SQL value with the bytes expected on each way out of the grid. The value is put into "SELECT
// ... AS v", so it has to be a single expression.
struct CCellCase
{
    const char* value;      // an SQL expression
    // Tabs separate cells here, so a tab, a line break or a quote puts the cell in quotes, with
    // inner quotes doubled. A comma does not.
    std::string clipboard;  // the cell copied
    // With a comma as separator it is the other way round: 'x,y' is quoted and a tab is not. NULL
    // is an empty field and the empty text a pair of quotes, which keeps them apart.
    std::string csv;        // the cell as a CSV field
    std::string json;       // the cell as a JSON value
};

} // namespace

// Turns the export, which reports its end by a signal, into a call that returns the file's
// content.
class CellBytesTest : public ResultGridTest
{
protected:
    // Exports the tab's result and returns the file's bytes.
    std::string Export(CMainSQLView* view, EExportFormat format, char separator, const QString& name)
    {
        // Listens before the export starts, so that the signal cannot come unheard.
        QSignalSpy finished(view->Results(), &CResultPanel::ExportFinished);
        CExportRequest request;
        request.path = TempPath(name).toStdString();
        request.format = format;
        request.separator = separator;
        view->Results()->StartExport(request);
        // Runs the event loop until the signal arrives, for 20 seconds at the longest.
        EXPECT_TRUE(finished.wait(20000));
        return ReadBytes(TempPath(name));
    }
};

// Tabs, line breaks, quotes and NUL bytes, NULL and the empty text, binary
// values and numbers: exactly what the clipboard and the files get.
TEST_F(CellBytesTest, CopyAndExportGiveExactBytes)
{
    using namespace std::string_literals;
    const CCellCase cases[] = {
        {"'a\\tb'", "\"a\tb\"", "a\tb", "\"a\\tb\""},
        {"'a\\nb'", "\"a\nb\"", "\"a\nb\"", "\"a\\nb\""},
        {"'a\\r\\nb'", "\"a\r\nb\"", "\"a\r\nb\"", "\"a\\r\\nb\""},
        {"'say \"hi\"'", "\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\"", "\"say \\\"hi\\\"\""},
        {"'a\\0b'", "a\0b"s, "a\0b"s, "\"a\\u0000b\""},
        {"'x,y'", "x,y", "\"x,y\"", "\"x,y\""},
        {"NULL", "", "", "null"},
        {"''", "", "\"\"", "\"\""},
        {"X'00FF'", "0x00FF", "0x00FF", "\"0x00FF\""},
        {"CAST(12.50 AS DECIMAL(6,2))", "12.50", "12.50", "12.50"},
        {"'\u00E9\\\\'", "\u00E9\\", "\u00E9\\", "\"\u00E9\\\\\""},
    };
    CMainSQLView* view = Open();
    // Gives each export a file name of its own. With two exports for each of the 11 cases the
    // names run from 1 to 22, so no check can read the file of an earlier one.
    int file = 0;
    for (const CCellCase& c : cases) {
        view->Editor()->SetText(std::string("SELECT ") + c.value + " AS v");
        Command(ID_QUERY_EXECUTE);
        ASSERT_EQ(view->LowerPane()->currentWidget(), static_cast<QWidget*>(view->GridPane())) << c.value;
        CResultGrid* grid = view->Grid();
        // The copy is made with a real key press, so the grid needs the focus and a current cell,
        // which is also the selected one.
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 0));
        QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(Clipboard(), c.clipboard) << c.value;
        // CSV lines end in \r\n after the header and after the row, JSON lines in a single \n, and
        // JSON has no header line.
        EXPECT_EQ(Export(view, EExportFormat::Csv, ',', QString::number(++file)), "v\r\n" + c.csv + "\r\n")
            << c.value;
        EXPECT_EQ(Export(view, EExportFormat::JsonLines, ',', QString::number(++file)), "{\"v\":" + c.json + "}\n")
            << c.value;
    }
    // With tabs between the fields a tab is quoted.
    view->Editor()->SetText("SELECT 'a\\tb' AS v, 2 AS w");
    Command(ID_QUERY_EXECUTE);
    EXPECT_EQ(Export(view, EExportFormat::Csv, '\t', u"tabs"_s), "v\tw\r\n\"a\tb\"\t2\r\n");
}

TEST_F(ResultGridTest, RangesCopyAsLinesOfTabSeparatedCells)
{
    CMainSQLView* view = ShowResult("SELECT 'a1' AS A, 'b1' AS B, 'c1' AS `C \"q\"` UNION ALL SELECT 'a2', 'b\\t2', 'c2'");
    CResultGrid* grid = view->Grid();
    SelectRange(grid, 0, 1, 1, 2);
    grid->copy();
    // The cell with a tab inside is quoted, as the tab would otherwise read as the border between
    // two cells. Lines are joined by \n, with none after the last.
    EXPECT_EQ(Clipboard(), "b1\tc1\n\"b\t2\"\tc2");
    grid->CopyWithHeaders();
    // Header names follow the same rule as cells: C "q" is put in quotes and its own quotes are
    // doubled.
    EXPECT_EQ(Clipboard(), "B\t\"C \"\"q\"\"\"\nb1\tc1\n\"b\t2\"\tc2");
    // Two cells apart: the rows and columns between them stay empty.
    grid->selectionModel()->select(grid->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
    // Select adds to the selection, where ClearAndSelect would drop the first cell.
    grid->selectionModel()->select(grid->model()->index(1, 2), QItemSelectionModel::Select);
    grid->copy();
    // Two fields a line, for columns A and C: a1 and an empty one, then an empty one and c2.
    // Column B holds no selected cell and gets no field.
    EXPECT_EQ(Clipboard(), "a1\t\n\tc2");
    // A row by its number (what a click on the number does).
    ASSERT_TRUE(grid->verticalHeader()->isVisible());
    // Row numbers start at 1, so the row with index 1 is labelled 2.
    EXPECT_EQ(grid->model()->headerData(1, Qt::Vertical).toInt(), 2);
    grid->selectRow(1);
    grid->copy();
    EXPECT_EQ(Clipboard(), "a2\t\"b\t2\"\tc2");
    // The frame's Copy command finds the grid's copy by name.
    grid->selectAll();
    // The name is looked up at run time. If copy were renamed or no longer invokable, this would
    // still compile and the call would fail.
    ASSERT_TRUE(QMetaObject::invokeMethod(grid, "copy"));
    EXPECT_EQ(Clipboard(), "a1\tb1\tc1\na2\t\"b\t2\"\tc2");

    std::unique_ptr<QMenu> menu(grid->CreateContextMenu(nullptr));
    EXPECT_EQ(MenuCaptions(*menu), (QStringList{"Copy", "Copy with headers", "Copy as INSERT statements",
                                                "Select all", "-", "View cell...", "Export...", "Import...", "-",
                                                "Fetch more", "Fetch all"}));
}

// The menu key and Shift+F10 open the grid's menu at the current cell.
TEST_F(ResultGridTest, TheMenuKeysOpenTheContextMenuAtTheCurrentCell)
{
    CResultGrid* grid = ShowResult("SELECT 1 AS a, 2 AS b UNION ALL SELECT 3, 4")->Grid();
    grid->setCurrentIndex(grid->model()->index(1, 1));
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Menu, Qt::NoModifier}, std::pair{Qt::Key_F10, Qt::ShiftModifier}}) {
        QTest::keyClick(grid, key, modifiers);
        // The key press has to return while the menu is open, so the menu must not block;
        // otherwise this line would not be reached.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << QKeySequence(key | modifiers).toString().toStdString();
        EXPECT_EQ(menu->actions().value(0)->text(), "Copy");
        const QRect cell = grid->visualRect(grid->currentIndex());
        EXPECT_EQ(menu->pos(), grid->viewport()->mapToGlobal(cell.center()));
        // Closed here, so that the second key has to open a menu of its own.
        menu->close();
    }
}

TEST_F(ResultGridTest, CopyAsInsertStatementsRebuildsTheRows)
{
    const std::string table = "`" + s_database + "`.ins";
    // The rows hold what needs care in a literal: a quote, a backslash, double quotes, a line
    // break, binary and NULL. Backslashes are halved twice, by C++ and by the server, so the first
    // name is stored with a single one.
    test_server::Admin("CREATE TABLE " + table + " (id INT, name VARCHAR(40), data VARBINARY(8), price DECIMAL(6,2),"
                       " note TEXT); INSERT INTO " + table + " VALUES (1, 'O''Brien \\\\ \"x\"', X'00FF', 12.50, NULL),"
                       " (2, 'line\\nbreak', '', -3.00, 'n')");
    // The alias shows which name is used: the statement must say `id`, the table's own column, and
    // not ident.
    CMainSQLView* view = ShowResult("SELECT id AS ident, name, data, price, note FROM ins ORDER BY id");
    CResultGrid* grid = view->Grid();
    grid->selectAll();
    grid->CopyAsInserts();
    const std::string inserts = Clipboard();
    const std::string into = "INSERT INTO `" + s_database + "`.`ins` (`id`, `name`, `data`, `price`, `note`) VALUES ";
    // Each row is a statement of its own, ended by a semicolon. Binary is written in hex, and an
    // empty one as X''.
    EXPECT_EQ(inserts, into + "(1, 'O\\'Brien \\\\ \\\"x\\\"', X'00FF', 12.50, NULL);\n" + into +
                           "(2, 'line\\nbreak', X'', -3.00, 'n');");
    // The rows are noted, deleted and inserted again from the copied text, and must then be the
    // same. HEX makes the binary column comparable as text.
    const auto before = test_server::AdminRows("SELECT id, name, HEX(data), price, note FROM " + table + " ORDER BY id");
    test_server::Admin("USE `" + s_database + "`; DELETE FROM ins; " + inserts);
    EXPECT_EQ(test_server::AdminRows("SELECT id, name, HEX(data), price, note FROM " + table + " ORDER BY id"), before);

    // A table of another database than the session's: pasted back in the
    // session's database, the rows go where they came from.
    const std::string scratch = test_server::FreshDatabase(test_server::UniqueName("scratch"));
    test_server::Admin("CREATE TABLE `" + scratch + "`.ins (id INT); INSERT INTO `" + scratch + "`.ins VALUES (7)");
    CMainSQLView* other = ShowResult("SELECT * FROM `" + scratch + "`.ins");
    other->Grid()->selectAll();
    other->Grid()->CopyAsInserts();
    EXPECT_EQ(Clipboard(), "INSERT INTO `" + scratch + "`.`ins` (`id`) VALUES (7);");
    // Both databases have a table ins with a column id. A statement without the database name
    // would run without an error and add its row to the wrong one.
    test_server::Admin("USE `" + s_database + "`; " + Clipboard());
    // The row from the other database is now there twice, while the session's own table keeps its
    // two rows.
    EXPECT_EQ(test_server::AdminRows("SELECT id FROM `" + scratch + "`.ins").size(), 2u);
    EXPECT_EQ(test_server::AdminRows("SELECT id FROM " + table).size(), 2u);

    // Columns of an expression or of two tables, also of one name in two
    // databases: the table is `result`.
    const struct
    {
        // With no single table behind the columns, the aliases serve as column names. In the
        // second statement table and column have the same names on both sides, so only the
        // database tells them apart. LIMIT 1 is needed because the other table now holds the 7
        // twice.
        std::string select;
        std::string insert;
    } mixed[] = {
        {"SELECT 1 + 1 AS two, name FROM ins WHERE id = 2",
         "INSERT INTO `result` (`two`, `name`) VALUES (2, 'line\\nbreak');"},
        {"SELECT a.id, b.id AS twin FROM ins a JOIN `" + scratch + "`.ins b WHERE a.id = 2 LIMIT 1",
         "INSERT INTO `result` (`id`, `twin`) VALUES (2, 7);"},
    };
    for (const auto& c : mixed) {
        CMainSQLView* view = ShowResult(c.select);
        view->Grid()->selectAll();
        view->Grid()->CopyAsInserts();
        EXPECT_EQ(Clipboard(), c.insert) << c.select;
    }
    // The fixture drops only the suite's own database. The checks above do not end the test when
    // they fail, so this line is still reached.
    test_server::DropDatabase(scratch);
}

TEST_F(ResultGridTest, HeaderClicksSortTheRowsHeldAndSaySo)
{
    // The tags name the rows in any order; they arrive as bacdefg.
    CMainSQLView* view = ShowResult("SELECT 10 AS n, 'b' AS tag UNION ALL SELECT 9, 'a' UNION ALL SELECT NULL, 'c' "
                              "UNION ALL SELECT 100, 'd' UNION ALL SELECT -1, 'e' UNION ALL SELECT 9.0, 'f' "
                              "UNION ALL SELECT 2.5, 'g'");
    CResultGrid* grid = view->Grid();
    QHeaderView* header = grid->horizontalHeader();
    const auto click = [&](int column) {
        // The click goes to the header's viewport, five pixels into the section, to keep off the
        // border, where a press can resize a column instead.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    const QString server = view->Results()->CountLine()->text();
    EXPECT_FALSE(server.contains(u"sorted"_s));

    click(0);
    // The order is NULL, -1, 2.5, 9, 9.0, 10, 100. Compared as text, 10 and 100 would come before
    // 2.5.
    EXPECT_EQ(Column(grid, 1).join(""), u"cegaf" "bd"_s) << "NULL first, by value, equal ones as they came";
    EXPECT_EQ(header->sortIndicatorSection(), 0);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_TRUE(view->Results()->CountLine()->text().endsWith(u" \u00B7 sorted here by n, ascending, the rows held only"_s))
        << view->Results()->CountLine()->text().toStdString();
    EXPECT_FALSE(grid->selectionModel()->hasSelection()) << "a header click only sorts";

    click(0);
    // Not simply the ascending order reversed: a and f, both 9, stay in the order they arrived in,
    // and NULL goes last.
    EXPECT_EQ(Column(grid, 1).join(""), u"dbafgec"_s);
    EXPECT_TRUE(view->Results()->CountLine()->text().contains(u"descending"_s));

    click(0);
    // The third click ends the sorting: the rows are back in the server's order, no header has an
    // indicator and the count line reads as before.
    EXPECT_EQ(Column(grid, 1).join(""), u"bacdefg"_s);
    EXPECT_EQ(header->sortIndicatorSection(), -1);
    EXPECT_EQ(view->Results()->CountLine()->text(), server);

    // The selected cell moves with its row.
    grid->setCurrentIndex(grid->model()->index(1, 1));
    click(1);
    EXPECT_EQ(Column(grid, 1).join(""), u"abcdefg"_s);
    EXPECT_EQ(grid->currentIndex().data().toString(), u"a"_s);
    EXPECT_EQ(grid->currentIndex().row(), 0);
}

TEST_F(ResultGridTest, NumbersSortByValueWhateverTheirLength)
{
    // The two largest values differ only after 20 digits, more than a double can tell apart.
    // Sorted as doubles they would be equal and stay as they came, .5 before .25.
    CMainSQLView* view = ShowResult("SELECT CAST(v AS DECIMAL(40,10)) AS v FROM (SELECT '12345678901234567890.5' AS v "
                              "UNION ALL SELECT '12345678901234567890.25' UNION ALL SELECT '-0.001' "
                              "UNION ALL SELECT '0' UNION ALL SELECT '-12345678901234567890') AS t");
    view->Grid()->SortBy(0, Qt::AscendingOrder);
    // The ten decimals come from DECIMAL(40,10), so -0.001 is shown with its zeros.
    EXPECT_EQ(Column(view->Grid(), 0),
              (QStringList{"-12345678901234567890.0000000000", "-0.0010000000", "0.0000000000",
                           "12345678901234567890.2500000000", "12345678901234567890.5000000000"}));
    CMainSQLView* floats = ShowResult("SELECT 1e10 AS f UNION ALL SELECT 2.5e-3 UNION ALL SELECT -7e2");
    floats->Grid()->SortBy(0, Qt::AscendingOrder);
    EXPECT_EQ(Column(floats->Grid(), 0), (QStringList{"-700", "0.0025", "10000000000"}));
}

TEST_F(ResultGridTest, EnterOpensTheCellsWholeValue)
{
    CMainSQLView* view = ShowResult("SELECT 'a\\tb\\nc\\r\\n\u00E9' AS t, X'000102FF61' AS b, NULL AS n");
    CResultGrid* grid = view->Grid();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QTest::keyClick(grid, Qt::Key_Return);
    // The viewer is a child of the grid, which is how the test finds it.
    auto* viewer = grid->findChild<CCellViewer*>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->windowTitle(), u"t, row 1"_s);
    CBytesView* bytes = viewer->View();
    EXPECT_EQ(bytes->Mode(), CBytesView::EMode::Utf8);
    // A lone \n and the pair \r\n both end a line, and the \r does not show up in the text.
    ASSERT_EQ(bytes->LineCount(), 3);
    // A tab fills up to the next multiple of eight: after "a" that is seven spaces.
    EXPECT_EQ(bytes->LineText(0), u"a       b"_s);
    EXPECT_EQ(bytes->LineText(1), u"c"_s);
    EXPECT_EQ(bytes->LineText(2), u"\u00E9"_s);
    viewer->close();
    // A closed viewer is deleted by a posted event. It has to be processed here, or the next
    // search could find the old viewer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(grid->findChild<CCellViewer*>(), nullptr) << "a closed viewer goes";

    const QPoint cell = grid->visualRect(grid->model()->index(0, 1)).center();
    // A real double click starts with a press and a release, so these are sent first.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
    viewer = grid->findChild<CCellViewer*>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->View()->Mode(), CBytesView::EMode::HexDump) << "binary opens as a hex dump";
    EXPECT_EQ(viewer->SizeLabel()->text(), u"5 bytes"_s);
    // Offset, 16 bytes in two groups of 8 (the 11 missing ones blank), the printable ones.
    EXPECT_EQ(viewer->View()->LineText(0), u"00000000  00 01 02 FF 61"_s + QString(11 * 3 + 1, u' ') + u"  |....a|"_s);
    // Modes are chosen by their place in the box, so a new entry before the last one would shift
    // the indexes used here.
    viewer->ModeBox()->setCurrentIndex(1);
    EXPECT_EQ(viewer->View()->Mode(), CBytesView::EMode::Latin1);
    // In Latin-1 each byte is one character: FF is a letter, while 00, 01 and 02 show as marks.
    EXPECT_EQ(viewer->View()->LineText(0), QString(u"\u25AF\u25AF\u25AF\u00FFa"_s));

    // Save to file writes the exact bytes; Copy gives the text as shown.
    const QString path = TempPath(u"value.bin"_s);
    PickFile(path);
    EXPECT_TRUE(viewer->SaveToFile());
    // The literal is split because "a" is a hex digit and would be read as part of \xFF. The
    // length is given because the value starts with a NUL byte.
    EXPECT_EQ(ReadBytes(path), std::string("\0\1\2\xFF" "a", 5));
    viewer->ModeBox()->setCurrentIndex(2);
    viewer->Copy();
    EXPECT_EQ(Clipboard(), "0x000102FF61");
    viewer->close();
}

// A 20 MB value: cut in its cell, whole in the viewer and in the saved file.
TEST_F(ResultGridTest, ATwentyMegabyteCellStaysWhole)
{
    test_server::Admin("SET GLOBAL max_allowed_packet = 67108864");
    const TestLogin login = test_server::Admin();
    // A new global limit applies to new connections only, so the session has to connect again.
    // With a smaller limit REPEAT would give NULL instead of the long text.
    session->Close();
    ASSERT_TRUE(session->Connect(login.user, login.password, s_database, login.host, login.port));
    constexpr size_t kSize = 20 * 1024 * 1024;
    // The repeated text is 16 bytes long, and 1,310,720 times 16 is 20,971,520, the 20 MB of
    // kSize.
    CMainSQLView* view = ShowResult("SELECT REPEAT('0123456789abcde\\n', 1310720) AS big");
    CResultGrid* grid = view->Grid();
    ASSERT_EQ(grid->Model().Cell(0, 0).bytes.size(), kSize);
    // The extra character is the ellipsis.
    EXPECT_EQ(grid->model()->index(0, 0).data().toString().size(), CReportModel::kShownCharacters + 1);

    CCellViewer* viewer = grid->ViewCell(grid->model()->index(0, 0));
    ASSERT_NE(viewer, nullptr);
    // No second copy of the value while the grid holds it.
    EXPECT_EQ(&viewer->View()->Bytes(), &grid->Model().Cell(0, 0).bytes);
    EXPECT_EQ(viewer->SizeLabel()->text(), u"20,971,520 bytes"_s);
    // The value ends in a line break, which leaves one empty line after the last full one.
    EXPECT_EQ(viewer->View()->LineCount(), 1310720 + 1);
    EXPECT_EQ(viewer->View()->LineText(1310719), u"0123456789abcde"_s);
    viewer->SetMode(CBytesView::EMode::HexDump);
    // A dump row holds 16 bytes, just one repetition, and there is no empty row at the end.
    EXPECT_EQ(viewer->View()->LineCount(), 1310720);
    // A copy of the test's own, since the model's string is about to be replaced.
    const std::string value = grid->Model().Cell(0, 0).bytes;
    // The next result replaces the grid's: the viewer keeps the value.
    view->Editor()->SetText("SELECT 1 AS one");
    Command(ID_QUERY_EXECUTE);
    ASSERT_EQ(grid->Model().Cell(0, 0).bytes, "1");
    // The last row starts at 20,971,520 - 16, which is 013FFFF0 in hex. Its final byte, the line
    // break 0A, shows as a dot.
    EXPECT_EQ(viewer->View()->LineText(1310719), u"013FFFF0  30 31 32 33 34 35 36 37  38 39 61 62 63 64 65 0A  |0123456789abcde.|"_s);
    const QString path = TempPath(u"big.txt"_s);
    PickFile(path);
    ASSERT_TRUE(viewer->SaveToFile());
    // Compared with == so that a failure does not print two values of 20 MB.
    EXPECT_TRUE(ReadBytes(path) == value);
    viewer->close();
}
