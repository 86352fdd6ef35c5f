// Execute current statement and the F9 command in a real query tab.

#include "tests/sql/QueryTabFixture.h"

#include "sql/SQLQueryView.h"
#include "sql/SQLResultView.h"
#include "tests/support/TestServer.h"
#include "ui/CommandIds.h"
#include "ui/GreenPane.h"
#include "sql/ResultGrid.h"

#include <QAbstractItemModel>
#include <QStackedWidget>

namespace {

// Semicolons stand where they must not split: inside a string, a routine body and a quoted name.
// The Cyrillic letters take two bytes each and the lines end in CR LF, so byte offsets run ahead
// of the editor's positions.
const std::string kScript =
    "SELECT 'Привет;' AS greeting;\r\n"
    "SELECT 2 AS n;\r\n"
    "-- next: a routine; its body holds semicolons\r\n"
    "DELIMITER $$\r\n"
    "CREATE PROCEDURE cur_p() BEGIN SELECT 'in body' AS b; END$$\r\n"
    "DELIMITER ;\r\n"
    "CALL cur_p();\r\n"
    "SELECT \"x;y\" AS `q;r`;\r\n"
    "\r\n";

// The first cell and header of the grid, or the message text.
std::string Outcome(CMainSQLView* view)
{
    // A statement with rows brings the grid to the front, others the message, so the visible page
    // decides what to read.
    if (view->LowerPane()->currentWidget() == view->GridPane())
        return view->Grid()->model()->headerData(0, Qt::Horizontal).toString().toStdString() + "=" +
               view->Grid()->model()->index(0, 0).data().toString().toStdString();
    return view->Message()->toPlainText().toStdString();
}

// Goes to the first place where the text occurs, plus shift characters. A failed ASSERT ends this
// helper but not the calling test.
void PlaceCursor(CSQLQueryView* editor, const QString& at, int shift)
{
    const qsizetype found = editor->toPlainText().indexOf(at);
    ASSERT_GE(found, 0) << at.toStdString();
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(static_cast<int>(found) + shift);
    editor->setTextCursor(cursor);
}

} // namespace

TEST_F(QueryTabTest, ExecuteCurrentStatementRunsTheStatementUnderTheCursor)
{
    // A procedure left by an earlier run would make the CREATE step fail.
    test_server::Admin("DROP PROCEDURE IF EXISTS " + s_database + ".cur_p");
    CMainSQLView* view = Open(kScript);
    // Cleared so that the check at the end can show that running statements does not mark the text
    // as changed.
    view->SetModified(false);

    struct Step
    {
        const char* at;
        int shift;
        std::string outcome;
    };
    // For "SELECT 2" the byte offset is 7 more than the editor's position: six for the letters of
    // "Привет" and one for the CR. "вет;" with shift 4 lands behind the semicolon inside the
    // string, and "greeting;" with 9 right behind the one that ends the statement; both still mean
    // the first statement. "a routine" lies in a comment, so the statement after it runs.
    const Step steps[] = {
        // Positions in the editor count characters; the splitter counts bytes of CR LF text.
        {"SELECT 2", 0, "n=2"},
        {"вет;", 4, "greeting=Привет;"},
        {"greeting;", 9, "greeting=Привет;"},
        {"a routine", 2, ""},
        {"CALL", 6, "b=in body"},
        {"x;y", 2, "q;r=x;y"},
    };
    // The order matters: the step in the comment creates the procedure that the CALL step needs.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.at);
        PlaceCursor(view->Editor(), QString::fromUtf8(step.at), step.shift);
        Command(ID_QUERY_EXECUTE_CURRENT);
        if (step.outcome.empty()) {
            // The CREATE ran on its own: the routine exists, the CALL did not run yet.
            EXPECT_NE(Outcome(view).find("Successfull on"), std::string::npos) << Outcome(view);
            // Asked over the admin connection, so the answer does not depend on what the tab
            // shows.
            EXPECT_EQ(test_server::AdminRows("SELECT COUNT(*) FROM information_schema.ROUTINES WHERE "
                                             "ROUTINE_SCHEMA = '" + s_database + "' AND ROUTINE_NAME = 'cur_p'"),
                      (std::vector<std::string>{"1"}));
        } else {
            EXPECT_EQ(Outcome(view), step.outcome);
        }
        // One statement ran, on its own.
        EXPECT_TRUE(frame->StatusText().startsWith("Ran 1 statement in ")) << frame->StatusText().toStdString();
    }
    EXPECT_FALSE(view->IsModified());
    test_server::Admin("DROP PROCEDURE " + s_database + ".cur_p");
}

TEST_F(QueryTabTest, ExecuteCurrentStatementAfterTheLastOneRunsNothingAndSaysSo)
{
    CMainSQLView* view = Open("SELECT 5 AS five;\r\n-- the end\r\n");
    // Behind the last statement just a comment is left, which does not count as one.
    view->Editor()->moveCursor(QTextCursor::End);
    Command(ID_QUERY_EXECUTE_CURRENT);
    EXPECT_EQ(view->LowerPane()->currentIndex(), 0);
    EXPECT_EQ(frame->StatusText(), "No statement at or after the cursor");

    // The same tab must still run a statement after the command that found none.
    PlaceCursor(view->Editor(), QStringLiteral("five"), 0);
    Command(ID_QUERY_EXECUTE_CURRENT);
    EXPECT_EQ(Outcome(view), "five=5");
}

TEST_F(QueryTabTest, F9RunsTheSelectionWhenThereIsOneElseTheWholeText)
{
    CMainSQLView* view = Open("SELECT 1 AS one;\r\nSELECT 2 AS two;");
    Command(ID_QUERY_EXECUTE_KEY);
    // Both statements ran, and the grid shows the result of the last.
    EXPECT_EQ(Outcome(view), "two=2");

    QTextCursor cursor = view->Editor()->textCursor();
    cursor.setPosition(0);
    // "SELECT 1 AS one;" is 16 characters long, so the selection ends behind its semicolon and
    // leaves the second statement out.
    cursor.setPosition(16, QTextCursor::KeepAnchor);
    view->Editor()->setTextCursor(cursor);
    Command(ID_QUERY_EXECUTE_KEY);
    EXPECT_EQ(Outcome(view), "one=1");
}

// A failing statement is selected where it stands in the editor, also when
// it needed its DELIMITER line to run on its own.
TEST_F(QueryTabTest, AFailingCurrentStatementIsSelectedInPlace)
{
    // The selection takes in a closing semicolon but not a closing $$. In the second script the
    // two-byte letter and the CR LF line ends would shift the selection if byte offsets were used
    // as editor positions.
    const std::pair<std::string, std::string> cases[] = {
        {"SELECT 1;\r\nSELECT nosuch_col FROM dual;\r\nSELECT 3;", "SELECT nosuch_col FROM dual;"},
        {"SELECT 'ж';\r\nDELIMITER $$\r\nSELECT 2$$\r\nSELECT nosuch_col FROM dual$$\r\nDELIMITER ;\r\n",
         "SELECT nosuch_col FROM dual"},
    };
    for (const auto& [script, failing] : cases) {
        SCOPED_TRACE(script);
        CMainSQLView* view = Open(script);
        PlaceCursor(view->Editor(), QStringLiteral("nosuch"), 2);
        Command(ID_QUERY_EXECUTE_CURRENT);
        EXPECT_NE(Outcome(view).find("nosuch_col"), std::string::npos) << Outcome(view);
        // selectedText() gives line breaks as U+2029; both statements stand on one line, so they
        // compare directly.
        EXPECT_EQ(view->Editor()->textCursor().selectedText().toStdString(), failing);
    }
}
