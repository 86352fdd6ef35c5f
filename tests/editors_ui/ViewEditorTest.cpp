// The view editor tab: new views from the template, existing views loaded
// from the server, the build and the unsaved-changes flag.

#include "tests/editors_ui/EditorFixture.h"

#include "ui/CommandIds.h"
#include "editors/ui/MainViewView.h"
#include "ui/ReportGrid.h"
#include "tests/support/TestServer.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

namespace {

// Drives the view editor through its widgets and checks what comes out: the script handed to the
// opener, the prompts shown and the modified flag. The tests open a tab through m_opener, find its
// controls by object name in the active form, then press "build" or close the tabs. Scripts
// collect in m_opener->m_opened and questions in m_prompter, so expectations cover everything
// gathered since the test began. The helpers look up the active tab on every call, so an editor
// must be open before they are used.
class ViewEditorTest : public EditorTest
{
protected:
    CMainViewView* Editor() { return dynamic_cast<CMainViewView*>(m_tabs->ActiveView()); }
    QPlainTextEdit* Body() { return Child<QPlainTextEdit>(ActiveForm(), "body"); }
    QLineEdit* Name() { return Child<QLineEdit>(ActiveForm(), "name"); }
    // Gives the object name of the checked button. An empty result means that no button is
    // checked, which differs from "none", itself a button.
    QString Checked()
    {
        for (const char* name : {"none", "local", "cascade"})
            if (Child<QRadioButton>(ActiveForm(), name)->isChecked())
                return name;
        return {};
    }
};

TEST_F(ViewEditorTest, NewViewBuiltUntouchedCarriesTheTemplate)
{
    m_opener->OpenEditor(EObjectKind::View, {});
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(TabCaption(), "View");
    EXPECT_EQ(Checked(), "none");
    EXPECT_FALSE(Editor()->IsModified());
    EXPECT_EQ(Body()->font().family(), m_frame->GetEditorFont().family());
    EXPECT_FALSE(Editor()->IsCommandEnabled(ID_FIELD_ADD));

    Name()->setText("v");
    Press("build");
    EXPECT_TRUE(m_prompter.Messages().empty());
    ASSERT_EQ(m_opener->m_opened.size(), 1u);
    // The script is the header, a blank line, the body, a blank line and the semicolon. Taking
    // those away leaves the template "SELECT \r\n\r\n FROM \r\n", including the space after each
    // keyword.
    EXPECT_EQ(m_opener->m_opened[0], "CREATE VIEW v AS\r\n\r\nSELECT \r\n\r\n FROM \r\n\r\n\r\n;");
    // Reached by index, so the check does not depend on which tab is active after the build.
    EXPECT_FALSE(m_tabs->Views()[0]->IsModified());
}

TEST_F(ViewEditorTest, TypedBodyAndCheckOptionReachTheScript)
{
    m_opener->OpenEditor(EObjectKind::View, {});
    Child<QRadioButton>(ActiveForm(), "local")->setChecked(true);
    EXPECT_FALSE(Editor()->IsModified()) << "the check option does not set the flag";
    Body()->setPlainText("select 1\nfrom dual");
    EXPECT_TRUE(Editor()->IsModified());
    Name()->setText("v");
    Press("build");
    ASSERT_EQ(m_opener->m_opened.size(), 1u);
    // The body's single \n arrives as \r\n, and the clause stands directly before the semicolon.
    EXPECT_EQ(m_opener->m_opened[0],
              "CREATE VIEW v AS\r\n\r\nselect 1\r\nfrom dual\r\n\r\nWITH LOCAL CHECK OPTION;");
}

TEST_F(ViewEditorTest, LongBodyReachesTheScriptWhole)
{
    m_opener->OpenEditor(EObjectKind::View, {});
    std::string body = "SELECT 1 AS c0";
    // Grows one line to 3009 characters, ending at column c247. Without line breaks there is no \n
    // to convert, so the script can be compared with body as it is.
    for (int i = 1; body.size() < 3000; ++i)
        body += ", " + std::to_string(i) + " AS c" + std::to_string(i);
    Body()->setPlainText(QString::fromStdString(body));
    Name()->setText("wide");
    Press("build");
    ASSERT_EQ(m_opener->m_opened.size(), 1u);
    EXPECT_EQ(m_opener->m_opened[0], "CREATE VIEW wide AS\r\n\r\n" + body + "\r\n\r\n;");
}

TEST_F(ViewEditorTest, BuildNeedsANameAndABody)
{
    m_opener->OpenEditor(EObjectKind::View, {});
    Press("build");
    Name()->setText("v");
    Body()->clear();
    Press("build");
    // The first press finds the template body but no name, the second a name but no body, so each
    // gives one message.
    EXPECT_EQ(m_prompter.Texts(),
              (std::vector<QString>{"Table name is required", "Script body is required"}));
    for (const auto& asked : m_prompter.Messages()) {
        EXPECT_EQ(asked.caption, "");
        EXPECT_EQ(asked.buttons, EButtons::Ok);
    }
    EXPECT_TRUE(m_opener->m_opened.empty());
    // Clearing the body set the flag, and the refused build leaves it set.
    EXPECT_TRUE(Editor()->IsModified());
}

TEST_F(ViewEditorTest, PasteWithAnEmptyClipboardLeavesTheBodyAsItIs)
{
    m_opener->OpenEditor(EObjectKind::View, {});
    QPlainTextEdit* body = Body();
    const QString before = body->toPlainText();

    // A clipboard without an owner, as on X11 right after logging in; the
    // frame's Paste command calls paste() on the focus widget.
    QGuiApplication::clipboard()->setMimeData(new QMimeData);
    // Both key shortcuts and the direct call are tried, since each is a separate way into paste.
    QTest::keyClick(body, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(body, Qt::Key_Insert, Qt::ShiftModifier);
    body->paste();
    EXPECT_EQ(body->toPlainText(), before);
    EXPECT_FALSE(Editor()->IsModified());

    // Real text must now arrive by the same shortcut, which shows that the keys do reach the
    // widget.
    QGuiApplication::clipboard()->setText(QStringLiteral("1"));
    QTest::keyClick(body, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(body->toPlainText().size(), before.size() + 1);
    EXPECT_TRUE(Editor()->IsModified());
    // The clipboard is shared by the whole process, so the text is removed before other tests run.
    QGuiApplication::clipboard()->clear();
}

struct LoadCase
{
    const char* clause;
    const char* checked;
};

class ViewEditorLoad : public ViewEditorTest, public ::testing::WithParamInterface<LoadCase>
{
};

TEST_P(ViewEditorLoad, OpensOnTheStoredCheckOptionAndDefinition)
{
    // OR REPLACE lets every parameter case set up the same names again.
    test_server::Admin("CREATE OR REPLACE TABLE `" + s_database + "`.base (a int)");
    test_server::Admin("CREATE OR REPLACE VIEW `" + s_database + "`.shown AS SELECT a FROM `" +
                       s_database + "`.base WHERE a > 1 " + GetParam().clause);
    m_opener->OpenEditor(EObjectKind::View, "shown");
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(TabCaption(), "shown");
    EXPECT_EQ(Name()->text(), "shown");
    EXPECT_FALSE(Name()->isEnabled());
    EXPECT_EQ(Checked(), GetParam().checked);
    // The server stores its own rewritten definition with quoted identifiers, hence `a` where the
    // statement had a plain a.
    EXPECT_NE(Body()->toPlainText().indexOf("`a` > 1"), -1) << Body()->toPlainText().toStdString();
    EXPECT_FALSE(Editor()->IsModified());
    EXPECT_TRUE(m_tabs->CloseAllTabs());
    EXPECT_TRUE(m_prompter.Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(CheckOptions, ViewEditorLoad,
                         ::testing::Values(LoadCase{"", "none"},
                                           LoadCase{"WITH LOCAL CHECK OPTION", "local"},
                                           LoadCase{"WITH CASCADED CHECK OPTION", "cascade"}));

TEST_F(ViewEditorTest, MissingViewOpensOnNoneWithAnEmptyBody)
{
    m_opener->OpenEditor(EObjectKind::View, "no_such_view");
    EXPECT_EQ(Checked(), "none");
    EXPECT_EQ(Body()->toPlainText(), "");
    EXPECT_FALSE(Name()->isEnabled());
    EXPECT_FALSE(Editor()->IsModified());
}

TEST_F(ViewEditorTest, CloseAsksWhileModifiedAndBodyFillsTheForm)
{
    m_opener->OpenEditor(EObjectKind::View, {});
    QWidget* form = ActiveForm();
    QPlainTextEdit* body = Body();
    m_frame->resize(700, 500);
    QApplication::processEvents();
    const QRect small = body->geometry();
    m_frame->resize(1000, 700);
    QApplication::processEvents();
    const QRect large = body->geometry();
    EXPECT_EQ(large.width() - small.width(), 300);
    // QRect::right() is left + width - 1, hence the extra 1: in a form 700 wide, a body from 10 to
    // 689 leaves 10 on both sides.
    EXPECT_EQ(form->width() - large.right() - 1, large.left()) << "equal side margins";
    EXPECT_EQ(form->height() - large.bottom() - 1, large.left()) << "bottom margin as the sides";
    EXPECT_GT(large.height(), small.height());

    body->appendPlainText("x");
    // Yes means keep editing, so closing fails and the tab stays; No discards the change and
    // closes it.
    m_prompter.Answer(IDYES);
    EXPECT_FALSE(m_tabs->CloseAllTabs());
    m_prompter.Answer(IDNO);
    EXPECT_TRUE(m_tabs->CloseAllTabs());
    EXPECT_EQ(m_prompter.Texts(),
              (std::vector<QString>{"You have unsaved changes. Do you want continue edit?",
                                    "You have unsaved changes. Do you want continue edit?"}));
}

} // namespace
