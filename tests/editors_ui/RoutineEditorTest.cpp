// The routine editor tab, opened through the routine type dialog.

#include "tests/editors_ui/EditorFixture.h"

#include "ui/CommandIds.h"
#include "editors/ui/MainProcView.h"
#include "ui/ReportGrid.h"

#include <QCheckBox>

namespace {

class RoutineEditorTest : public EditorTest
{
protected:
    // Null when the current tab is not a routine editor. That is the case after a successful
    // build, when the query tab is in front, so the test then goes through Views()[0].
    CMainProcView* Editor() { return dynamic_cast<CMainProcView*>(m_tabs->ActiveView()); }

    // New routine through the frame's command, choosing the kind's button.
    void NewRoutine(const char* button)
    {
        // The answer is queued before the editor is opened, because the type dialog runs inside
        // OpenEditor and has to find its handler waiting.
        m_prompter.OnDialog([button](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Select type of routine");
            Child<QPushButton>(&dialog, button)->click();
        });
        m_opener->OpenEditor(EObjectKind::Routine, {});
    }

    // Queues the answers for the parameter dialog, then presses the button that opens it. For a
    // function the mode is passed as an empty string, which findText does not find, so the
    // disabled mode box stays without a choice.
    void AddParam(const char* name, const char* type, const char* length, const char* mode)
    {
        m_prompter.OnDialog([=](QDialog& dialog) {
            Child<QLineEdit>(&dialog, "name")->setText(name);
            auto* types = Child<QComboBox>(&dialog, "type");
            types->setCurrentIndex(types->findText(type));
            Child<QLineEdit>(&dialog, "length")->setText(length);
            auto* modes = Child<QComboBox>(&dialog, "mode");
            modes->setCurrentIndex(modes->findText(mode));
            PressOk(dialog);
        });
        Press("add");
    }
};

TEST_F(RoutineEditorTest, CancelledTypeDialogOpensNothing)
{
    m_prompter.OnDialog([](QDialog& dialog) { dialog.reject(); });
    m_opener->OpenEditor(EObjectKind::Routine, {});
    // No pending dialog means that the type dialog did appear and used up its handler, so the
    // empty tab list comes from the cancel.
    EXPECT_EQ(m_prompter.PendingDialogs(), 0u);
    EXPECT_TRUE(m_tabs->Views().empty());
}

TEST_F(RoutineEditorTest, FunctionHasTwoColumnsAndTakesLengthsOnEveryType)
{
    NewRoutine("function");
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->Kind(), "FUNCTION");
    EXPECT_EQ(TabCaption(), "Routine");
    ASSERT_EQ(List()->Model().ColumnCount(), 2);
    EXPECT_EQ(List()->Model().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Name");
    EXPECT_EQ(List()->Model().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Type");
    auto* returnType = Child<QComboBox>(ActiveForm(), "returnType");
    EXPECT_TRUE(returnType->isEnabled());
    // The same number of types as the parameter dialog offers. None is selected at first, so a
    // return type has to be chosen before the build.
    EXPECT_EQ(returnType->count(), 11);
    EXPECT_EQ(returnType->currentIndex(), -1);

    AddParam("x", "integer", "11", "");
    ASSERT_EQ(List()->Model().RowCount(), 1);
    EXPECT_EQ(RowTexts(0), (std::vector<std::string>{"x", "integer(11)"}));
    EXPECT_TRUE(Editor()->IsModified());

    Child<QLineEdit>(ActiveForm(), "name")->setText("f");
    Press("build");
    // The name is filled in and the return type is not, so this one message stops the build and no
    // script is opened.
    EXPECT_EQ(m_prompter.Texts(), std::vector<QString>{"Function type is required"});
    EXPECT_TRUE(m_opener->m_opened.empty());

    returnType->setCurrentIndex(returnType->findText("varchar"));
    Child<QLineEdit>(ActiveForm(), "length")->setText("10abc");
    Child<QCheckBox>(ActiveForm(), "deterministic")->setChecked(true);
    Press("build");
    ASSERT_EQ(m_opener->m_opened.size(), 1u);
    // The return length goes into the script as typed, giving varchar(10abc), and the ticked box
    // gives DETERMINISTIC. A function's body starts with RETURN and has no mode column in its
    // parameter list.
    EXPECT_EQ(m_opener->m_opened[0],
              "CREATE FUNCTION f\r\n\r\n(   x  integer(11))\r\n  RETURNS varchar(10abc)\r\n"
              "  DETERMINISTIC\r\n  RETURN\r\n-- write your routine body here\r\n;");
    // The build clears the flag. The editor is looked up by position because the query tab is now
    // the current one.
    EXPECT_FALSE(m_tabs->Views()[0]->IsModified());
}

TEST_F(RoutineEditorTest, ProcedureHasThreeColumnsAndNoReturnType)
{
    NewRoutine("procedure");
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->Kind(), "PROCEDURE");
    ASSERT_EQ(List()->Model().ColumnCount(), 3);
    EXPECT_EQ(List()->Model().headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "In/Out");
    EXPECT_FALSE(Child<QComboBox>(ActiveForm(), "returnType")->isEnabled());
    EXPECT_FALSE(Child<QLineEdit>(ActiveForm(), "length")->isEnabled());
    EXPECT_FALSE(Editor()->IsModified());

    AddParam("a", "integer", "", "IN");
    AddParam("b", "varchar", "20", "OUT");
    EXPECT_EQ(RowTexts(1), (std::vector<std::string>{"b", "varchar(20)", "OUT"}));

    Press("build");
    // The wording says "Function" for a procedure as well.
    EXPECT_EQ(m_prompter.Texts(), std::vector<QString>{"Function name is required"});
    Child<QLineEdit>(ActiveForm(), "name")->setText("p");
    Press("build");
    ASSERT_EQ(m_opener->m_opened.size(), 1u);
    // With the box left unticked the script says NOT DETERMINISTIC. A procedure has no RETURNS
    // line, its parameters start with their mode, and its body is enclosed in BEGIN and END.
    EXPECT_EQ(m_opener->m_opened[0],
              "CREATE PROCEDURE p\r\n\r\n( IN  a  integer,\r\n  OUT  b  varchar(20))\r\n"
              "  NOT DETERMINISTIC\r\n  BEGIN\r\n-- write your routine body here\r\nEND;");
}

TEST_F(RoutineEditorTest, DeleteRemovesTheSelectedParameterOrSaysNothingIsSelected)
{
    NewRoutine("procedure");
    AddParam("a", "integer", "", "IN");
    AddParam("b", "date", "", "INOUT");
    // Adding the parameters has set the flag. It is cleared by hand so that the checks below can
    // show that a refused delete leaves it alone and a real one sets it.
    Editor()->SetModified(false);
    Press("delete");
    EXPECT_EQ(m_prompter.Texts(), std::vector<QString>{"Nothing is selected"});
    EXPECT_EQ(List()->Model().RowCount(), 2);
    EXPECT_FALSE(Editor()->IsModified());

    SelectRow(0);
    Press("delete");
    ASSERT_EQ(List()->Model().RowCount(), 1);
    EXPECT_EQ(RowTexts(0)[0], "b");
    EXPECT_TRUE(Editor()->IsModified());

    // Cancelling the parameter dialog must not add a row.
    m_prompter.OnDialog([](QDialog& dialog) { dialog.reject(); });
    Press("add");
    EXPECT_EQ(List()->Model().RowCount(), 1);
}

// Ticking the deterministic box or choosing a return type does not count as a change, so such a
// tab closes without a question. Text in the name or length box does count.
TEST_F(RoutineEditorTest, FlagFollowsNameAndLengthOnlyAndCloseAsks)
{
    NewRoutine("function");
    Child<QCheckBox>(ActiveForm(), "deterministic")->setChecked(true);
    auto* returnType = Child<QComboBox>(ActiveForm(), "returnType");
    returnType->setCurrentIndex(1);
    EXPECT_FALSE(Editor()->IsModified());
    EXPECT_TRUE(m_tabs->CloseAllTabs());

    for (const char* box : {"name", "length"}) {
        NewRoutine("function");
        Child<QLineEdit>(ActiveForm(), box)->setText("1");
        EXPECT_TRUE(Editor()->IsModified()) << box;
        // The question is whether to go on editing, so Yes keeps the tab and No closes it. Two
        // questions for each of the two boxes make the four messages checked at the end.
        m_prompter.Answer(IDYES);
        EXPECT_FALSE(m_tabs->CloseAllTabs());
        m_prompter.Answer(IDNO);
        EXPECT_TRUE(m_tabs->CloseAllTabs());
    }
    EXPECT_EQ(m_prompter.Texts().size(), 4u);
}

TEST_F(RoutineEditorTest, ParameterListFillsTheFormWhenResized)
{
    NewRoutine("function");
    QWidget* form = ActiveForm();
    CReportGrid* list = List();
    for (const QSize size : {QSize(600, 400), QSize(900, 650)}) {
        m_frame->resize(size);
        // The layout runs while events are processed, so the geometry is read after that.
        // QRect::right() is left + width - 1, which is why the edges are compared with width - 1
        // and height - 1.
        QApplication::processEvents();
        EXPECT_EQ(list->geometry().right(), form->width() - 1) << size.width();
        EXPECT_EQ(list->geometry().bottom(), form->height() - 1) << size.height();
    }
}

} // namespace
