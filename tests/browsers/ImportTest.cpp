// "Import..." on a table in the Tables browser: the dialog reads the table's
// columns and previews the file on threads of their own, maps fields by
// header name, and imports with the real server; a refused row names its
// line and column, and nothing is imported.

#include "tests/browsers/BrowserFixture.h"
#include "sql/ImportDlg.h"
#include "ui/CommandIds.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>

// Runs the import dialog twice against one table, first with a file that fits and then with one
// the server refuses, and compares the table's rows after each. The local function `import` holds
// the shared course: wait for the columns, name the file, wait for the preview, start, wait for
// the end, then hand the dialog to the caller's check. Each wait depends on the signal of the step
// before it, and the second run relies on the two rows the first one left.
TEST_F(BrowserTest, ImportOnATableLoadsACsvFileThroughItsDialog)
{
    const std::string table = "`" + s_database + "`.imported";
    test_server::Admin("CREATE TABLE " + table + " (code char(4) NOT NULL, body text, n int)");
    CMainBrowserView& tables = Show(EObjectKind::Table);
    tables.Refresh();
    ASSERT_TRUE(WaitForNames(tables));
    ASSERT_TRUE(Select(tables, "imported"));

    moduleDir.Write("good.csv", "BODY,skip me,Code\n\"two\nlines\",x,ab\n\\N,y,cd\n");
    moduleDir.Write("bad.csv", "body,code\nfine,ok\nlong,toolong\n");
    const auto import = [&](const std::string& file, const std::function<void(CImportDlg&)>& check) {
        prompter.OnDialog([&](QDialog& dialog) {
            auto* importer = dynamic_cast<CImportDlg*>(&dialog);
            ASSERT_NE(importer, nullptr);
            QSignalSpy columns(importer, &CImportDlg::ColumnsRead);
            ASSERT_TRUE(columns.wait(20000));
            EXPECT_FALSE(importer->ImportButton()->isEnabled()) << "no file yet";
            QSignalSpy preview(importer, &CImportDlg::PreviewShown);
            importer->FileBox()->setText(QString::fromStdString(moduleDir.File(file)));
            emit importer->FileBox()->editingFinished();
            ASSERT_TRUE(preview.wait(20000));
            // The spy is set up before the click so that a quick import cannot finish unseen.
            QSignalSpy finished(importer, &CImportDlg::ImportFinished);
            ASSERT_TRUE(importer->ImportButton()->isEnabled());
            EXPECT_FALSE(importer->CancelButton()->isVisible());
            importer->ImportButton()->click();
            // The click returns while the import is still running, which is when Cancel must be on
            // offer and Close must not.
            EXPECT_TRUE(importer->IsImporting());
            EXPECT_TRUE(importer->CancelButton()->isVisible());
            EXPECT_FALSE(importer->CloseButton()->isEnabled());
            ASSERT_TRUE(finished.wait(20000));
            check(*importer);
            importer->CloseButton()->click();
        });
        Command(ID_ELEMENT_IMPORT);
        RunEvents();
        EXPECT_EQ(prompter.PendingDialogs(), 0u);
    };

    import("good.csv", [](CImportDlg& dialog) {
        const QStringList mapped{dialog.ColumnBox(0)->currentText(), dialog.ColumnBox(1)->currentText(),
                                 dialog.ColumnBox(2)->currentText()};
        EXPECT_EQ(mapped, (QStringList{"body", "(skip)", "code"}));
        EXPECT_EQ(dialog.Preview()->horizontalHeaderItem(1)->text(), "skip me");
        EXPECT_EQ(dialog.Preview()->item(1, 0)->text(), "two\nlines");
        EXPECT_EQ(dialog.Preview()->verticalHeaderItem(2)->text(), "4") << "the file line of the row";
        EXPECT_EQ(dialog.StatusLine()->text(), "Imported 2 rows into `imported` with multi-row INSERT statements.");
    });
    // No field of the file is mapped to `n`, so it stays null in both rows; the unmatched "skip
    // me" values are nowhere in the table.
    EXPECT_EQ(test_server::AdminRows("SELECT code, body, n FROM " + table + " ORDER BY code"),
              (std::vector<std::string>{"ab\ttwo\nlines\tnull", "cd\tnull\tnull"}));

    import("bad.csv", [](CImportDlg& dialog) {
        EXPECT_EQ(dialog.StatusLine()->text(),
                  "Nothing was imported. Line 3, column `code`: Data too long for column 'code' at row 1");
    });
    EXPECT_EQ(test_server::AdminRows("SELECT COUNT(*) FROM " + table), std::vector<std::string>{"2"});
    test_server::Admin("DROP TABLE " + table);
}
