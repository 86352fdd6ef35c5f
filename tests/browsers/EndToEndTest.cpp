// From the editors to the server: New and Edit through the frame's commands,
// the built script run with Execute in the query tab it opened.

#include "tests/browsers/BrowserFixture.h"

#include "browsers/DBLeftView.h"
#include "editors/ui/EditorForm.h"
#include "editors/ui/MainProcView.h"
#include "editors/ui/MainTableView.h"
#include "editors/ui/MainViewView.h"
#include "sql/MainSQLView.h"
#include "sql/SQLResultView.h"
#include "tests/support/RunWait.h"
#include "tests/support/TestServer.h"
#include "tests/support/Widgets.h"
#include "ui/CommandIds.h"
#include "ui/ReportGrid.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

using Rows = std::vector<std::string>;

// Fills in the table, view and routine editors through their widgets, runs the script a build
// produces, and then asks the server's INFORMATION_SCHEMA what came of it. The helpers act on
// whichever tab is current: ActiveForm finds the editor, Press clicks in it, and a build makes a
// query tab current, which ExecuteOpenedScript runs. The order therefore matters: fill in the
// form, build, execute, and only then read the catalogue. EditInBrowser brings an existing object
// back into an editor. Handlers for dialogs are queued on prompter before the click or command
// that opens the dialog.
class EndToEndTest : public BrowserTest
{
protected:
    // Looked up afresh on each call, because a build or an Edit changes the current tab. The
    // result is null when no view is active or the active one holds no editor form, as in a query
    // tab.
    QWidget* ActiveForm()
    {
        QWidget* pane = frame->GetActiveViewWindow();
        return pane ? pane->findChild<CEditorForm*>() : nullptr;
    }
    void Press(const char* button)
    {
        if (auto* widget = Child<QPushButton>(ActiveForm(), button))
            widget->click();
    }
    // The table editor's field list among its other lists.
    CReportGrid* List()
    {
        return ActiveForm() ? ActiveForm()->findChild<CReportGrid*>(QStringLiteral("fields")) : nullptr;
    }
    // List() is dereferenced unchecked, so a table editor must be the current tab. Rows count from
    // 0 in the order of the fields.
    void SelectRow(int row) { List()->selectRow(row); }
    std::string TabCaption() const { return Captions().at(frame->TabHost()->currentIndex()); }

    // Runs the whole text of the current tab, which must be the query tab just opened.
    void ExecuteOpenedScript()
    {
        CMainSQLView* query = ActiveQuery();
        ASSERT_NE(query, nullptr) << "no query tab is current";
        // The command acts on the current tab, which is why the query view is fetched first and
        // waited on afterwards. A failed ASSERT here leaves only this helper; the calling test
        // goes on to its own checks.
        frame->OnCommand(ID_QUERY_EXECUTE);
        ASSERT_TRUE(WaitForRun(query));
        // The end of a run does not tell whether the script succeeded, so the message pane is
        // searched for the error text as well.
        EXPECT_FALSE(query->Message()->toPlainText().contains("MySql query error"))
            << "the script did not run cleanly: " << ActiveQueryText();
    }

    // Edit on the named object in the browser that the Show command opens.
    void EditInBrowser(uint16_t showCommand, const std::string& name)
    {
        frame->OnCommand(showCommand);
        auto* browser = dynamic_cast<CMainBrowserView*>(tabs->ActiveView());
        ASSERT_NE(browser, nullptr);
        // The list is read again before selecting, since the object may have been made on the
        // server behind the browser's back, as `rebuilt` is.
        browser->Refresh();
        ASSERT_TRUE(Select(*browser, name)) << name;
        frame->OnCommand(ID_ELEMENT_EDIT);
    }

    void AddField(const char* name, const char* type, const char* length, bool allowNull,
                  const char* defaultValue)
    {
        // The handler is queued before the click, as the dialog is filled in while it is open. It
        // captures the char pointers and not their text, so the arguments must outlive the dialog;
        // string literals do.
        prompter.OnDialog([=](QDialog& dialog) {
            FillFieldDialog(dialog, name, type, length, allowNull, defaultValue);
        });
        Press("add");
    }

    Rows Columns(const std::string& table)
    {
        // Each column comes back as one string with its values joined by tabs, in table order, so
        // a test can compare the whole definition at once.
        return test_server::AdminRows(
            "SELECT COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE, COLUMN_KEY, COLUMN_DEFAULT"
            " FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA='" + s_database +
            "' AND TABLE_NAME='" + table + "' ORDER BY ORDINAL_POSITION");
    }
};

TEST_F(EndToEndTest, NewTableIsCreatedAndEditAltersIt)
{
    frame->OnCommand(ID_DB_NEW_TABLE);
    Child<QLineEdit>(ActiveForm(), "name")->setText("made");
    AddField("id", "integer", "", false, "");
    AddField("title", "varchar", "20", true, "'x'");
    SelectRow(0);
    Press("key");
    Press("build");
    ExecuteOpenedScript();
    // A lower-case null is an SQL NULL: `id` has no default at all. A default that exists comes
    // back as an expression, so the text default keeps its quotes, and a nullable column without
    // one, such as `stamp` below, shows the word NULL.
    EXPECT_EQ(Columns("made"), (Rows{"id\tint(11)\tNO\tPRI\tnull", "title\tvarchar(20)\tYES\t\t'x'"}));

    EditInBrowser(ID_DB_SHOW_TABLES, "made");
    EXPECT_EQ(TabCaption(), "made");
    EXPECT_EQ(List()->Model().RowCount(), 2);
    AddField("stamp", "date", "", true, "");
    Press("build");
    ExecuteOpenedScript();
    const Rows columns = Columns("made");
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[2], "stamp\tdate\tYES\t\tNULL");
}

TEST_F(EndToEndTest, ChangedFieldOfAnExistingTableAltersItAndKeepsItsRows)
{
    test_server::Admin("CREATE TABLE `" + s_database + "`.rebuilt (id int NOT NULL PRIMARY KEY,"
                       " label varchar(10) NOT NULL DEFAULT 'a');"
                       "INSERT INTO `" + s_database + "`.rebuilt VALUES (1, 'one'), (2, 'two')");
    EditInBrowser(ID_DB_SHOW_TABLES, "rebuilt");
    // Row 1 is `label`, the second field; `id` in row 0 stays as it is.
    SelectRow(1);
    prompter.OnDialog([](QDialog& dialog) {
        Child<QLineEdit>(&dialog, "length")->setText("30");
        PressOk(dialog);
    });
    Press("edit");
    Press("build");
    EXPECT_TRUE(prompter.Texts().empty());
    ExecuteOpenedScript();
    EXPECT_EQ(Columns("rebuilt"),
              (Rows{"id\tint(11)\tNO\tPRI\tnull", "label\tvarchar(30)\tNO\t\t'a'"}));
    // The two rows were there before the change, so finding them again shows that the script
    // altered the table without losing its data.
    EXPECT_EQ(test_server::AdminRows("SELECT * FROM `" + s_database + "`.rebuilt ORDER BY id"),
              (Rows{"1\tone", "2\ttwo"}));
}

TEST_F(EndToEndTest, NewViewIsCreatedAndEditReplacesIt)
{
    test_server::Admin("CREATE TABLE `" + s_database + "`.source (n int)");
    frame->OnCommand(ID_DB_NEW_VIEW);
    Child<QLineEdit>(ActiveForm(), "name")->setText("seen");
    Child<QPlainTextEdit>(ActiveForm(), "body")->setPlainText("SELECT n\nFROM source");
    Child<QRadioButton>(ActiveForm(), "local")->setChecked(true);
    Press("build");
    ExecuteOpenedScript();
    const std::string where = " FROM INFORMATION_SCHEMA.VIEWS WHERE TABLE_SCHEMA='" + s_database +
                              "' AND TABLE_NAME='seen'";
    EXPECT_EQ(test_server::AdminRows("SELECT CHECK_OPTION" + where), Rows{"LOCAL"});

    EditInBrowser(ID_DB_SHOW_VIEWS, "seen");
    EXPECT_EQ(TabCaption(), "seen");
    // The editor was opened anew from the server's view, so a checked "local" shows that the check
    // option made the whole round trip.
    EXPECT_TRUE(Child<QRadioButton>(ActiveForm(), "local")->isChecked());
    Child<QPlainTextEdit>(ActiveForm(), "body")->setPlainText("SELECT n * 2 AS twice FROM source");
    Child<QRadioButton>(ActiveForm(), "none")->setChecked(true);
    Press("build");
    ExecuteOpenedScript();
    // The server stores a view's text in its own rewritten form, so the test looks for the new
    // alias instead of comparing the statement. LIKE yields 1 on a match, hence the row "NONE\t1".
    EXPECT_EQ(test_server::AdminRows("SELECT CHECK_OPTION, VIEW_DEFINITION LIKE '%twice%'" + where),
              Rows{"NONE\t1"});
}

TEST_F(EndToEndTest, NewProcedureIsCreated)
{
    // The command for a new routine first asks which kind to make, so the answer has to be waiting
    // before the command is sent.
    prompter.OnDialog([](QDialog& dialog) { Child<QPushButton>(&dialog, "procedure")->click(); });
    frame->OnCommand(ID_DB_NEW_ROUTINE);
    Child<QLineEdit>(ActiveForm(), "name")->setText("proc_made");
    prompter.OnDialog([](QDialog& dialog) {
        Child<QLineEdit>(&dialog, "name")->setText("a");
        auto* type = Child<QComboBox>(&dialog, "type");
        type->setCurrentIndex(type->findText("varchar"));
        Child<QLineEdit>(&dialog, "length")->setText("20");
        auto* mode = Child<QComboBox>(&dialog, "mode");
        mode->setCurrentIndex(mode->findText("INOUT"));
        PressOk(dialog);
    });
    Press("add");
    Child<QCheckBox>(ActiveForm(), "deterministic")->setChecked(true);
    Press("build");
    ExecuteOpenedScript();
    EXPECT_EQ(test_server::AdminRows("SELECT ROUTINE_TYPE, IS_DETERMINISTIC FROM "
                                     "INFORMATION_SCHEMA.ROUTINES WHERE ROUTINE_SCHEMA='" +
                                     s_database + "' AND ROUTINE_NAME='proc_made'"),
              Rows{"PROCEDURE\tYES"});
    EXPECT_EQ(test_server::AdminRows("SELECT PARAMETER_MODE, PARAMETER_NAME, DTD_IDENTIFIER FROM "
                                     "INFORMATION_SCHEMA.PARAMETERS WHERE SPECIFIC_SCHEMA='" +
                                     s_database + "' AND SPECIFIC_NAME='proc_made'"),
              Rows{"INOUT\ta\tvarchar(20)"});
}

TEST_F(EndToEndTest, CreateInEachBrowserOpensItsNewEditor)
{
    frame->OnCommand(ID_DB_SHOW_TABLES);
    frame->OnCommand(ID_ELEMENT_CREATE);
    EXPECT_NE(dynamic_cast<CMainTableView*>(tabs->ActiveView()), nullptr);
    EXPECT_EQ(TabCaption(), "Table");

    frame->OnCommand(ID_DB_SHOW_VIEWS);
    frame->OnCommand(ID_ELEMENT_CREATE);
    EXPECT_NE(dynamic_cast<CMainViewView*>(tabs->ActiveView()), nullptr);
    EXPECT_EQ(TabCaption(), "View");

    frame->OnCommand(ID_DB_SHOW_ROUTINES);
    // Queued only now because the Create commands for tables and views above open no dialog that
    // needs an answer; the one for routines does.
    prompter.OnDialog([](QDialog& dialog) { Child<QPushButton>(&dialog, "function")->click(); });
    frame->OnCommand(ID_ELEMENT_CREATE);
    auto* routine = dynamic_cast<CMainProcView*>(tabs->ActiveView());
    ASSERT_NE(routine, nullptr);
    EXPECT_EQ(routine->Kind(), "FUNCTION");
    EXPECT_EQ(TabCaption(), "Routine");
    // Three browsers and three editors, one tab for each command: 3 + 3 = 6. A Create that reused
    // a browser's tab would give fewer.
    EXPECT_EQ(tabs->Views().size(), 6u);
}

} // namespace
