/*
 * Sends key events, clipboard data and menu actions to the editor of a query tab, then checks its
 * text, its modified mark and its colours. Tabs come from the fixture's Open, and a command sent
 * through Command has finished its run when the call returns. Marks repaints the syntax and turns
 * the colours into a string with one letter per character, so a whole text is compared at once.
 * Two tests depend on what the shown window has in view, because colouring follows the visible
 * part of the document.
 */
#include "tests/sql/QueryTabFixture.h"

#include "ui/CommandIds.h"
#include "sql/SQLQueryView.h"
#include "sql/SQLResultView.h"
#include "tests/support/RunWait.h"
#include "sql/ResultGrid.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

namespace {

// Repaints before reading, so that the letters belong to the text, selection and scroll position
// of this moment and not to an earlier paint.
std::string Marks(CSQLQueryView* editor)
{
    editor->PaintSyntax();
    return ColourMarks(editor);
}

} // namespace

// The mark says the text differs from the tab's file, or, without a file,
// that the tab holds text: keys that change nothing leave it as it is, and
// Execute does not clear it.
TEST_F(QueryTabTest, TheMarkSaysTheTextDiffersFromItsFile)
{
    // Keys with the text the platform gives them (Delete comes as DEL).
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString text;
    } unchanging[] = {
        {Qt::Key_A, Qt::ControlModifier, QString(QChar(1))},  {Qt::Key_C, Qt::ControlModifier, QString(QChar(3))},
        {Qt::Key_Left, Qt::NoModifier, {}},                   {Qt::Key_End, Qt::ControlModifier, {}},
        {Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7f))}, {Qt::Key_Insert, Qt::NoModifier, {}},
    };
    const QString path = TempPath(QStringLiteral("marked.sql"));
    WriteBytes(path, "DO 1;\n");
    // Without a file the text is compared with nothing, with one it is compared with the loaded
    // "DO 1;". Each pass starts from a new tab.
    for (const bool withFile : {false, true}) {
        CMainSQLView* view = Open();
        CSQLQueryView* editor = view->Editor();
        if (withFile) {
            // The answer has to be queued first: the load command opens its dialog before it
            // returns.
            PickFile(path);
            Command(ID_QUERY_LOAD);
        }
        for (const auto& c : unchanging) {
            // At the end of the text Delete has nothing to take away. The move also drops the
            // selection that Ctrl+A left, so no later key acts on the whole text.
            editor->moveCursor(QTextCursor::End);
            QTest::sendKeyEvent(QTest::Click, editor, c.key, c.text, c.modifiers);
            EXPECT_FALSE(view->IsModified()) << QKeySequence(c.key | c.modifiers).toString().toStdString();
        }
        editor->moveCursor(QTextCursor::End);
        QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_Space, " ", Qt::NoModifier);
        EXPECT_TRUE(view->IsModified());
        // Back to the file's text, or to none: no mark.
        QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_Backspace, "\b", Qt::NoModifier);
        EXPECT_FALSE(view->IsModified()) << editor->GetText();

        editor->moveCursor(QTextCursor::Start);
        // Without a file the text is empty here, so Delete would change nothing.
        if (withFile) {
            // Delete takes a character away: that is a change too, and undoing it is none.
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_Delete, QString(QChar(0x7f)), Qt::NoModifier);
            EXPECT_TRUE(view->IsModified());
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_Z, QString(QChar(0x1a)), Qt::ControlModifier);
            EXPECT_FALSE(view->IsModified()) << editor->GetText();
            editor->moveCursor(QTextCursor::Start);
        }

        // A run that succeeds saves nothing: the mark stays, and closing asks.
        QTest::keyClicks(editor, "DO 2;");
        EXPECT_TRUE(view->IsModified());
        Command(ID_QUERY_EXECUTE);
        ASSERT_TRUE(WaitForRun(view));
        EXPECT_TRUE(view->Message()->toPlainText().startsWith("Successfull")) << view->Message()->toPlainText().toStdString();
        EXPECT_TRUE(view->IsModified());
        EXPECT_TRUE(view->TabTitle().caption.ends_with('*'));
        prompter.Answer(IDCANCEL);
        tabs->CloseActiveTab();
        EXPECT_EQ(prompter.Texts(), std::vector<QString>{"Do you want to save changes?"});
        // Cancel kept the tab, so it is closed a second time. No gives the text up and leaves no
        // tab behind for the next pass.
        prompter.Clear();
        prompter.Answer(IDNO);
        tabs->CloseActiveTab();
        EXPECT_TRUE(tabs->Views().empty());
        prompter.Clear();
    }
}

TEST_F(QueryTabTest, PasteWithAnEmptyClipboardLeavesTheTextAsItIs)
{
    CSQLQueryView* editor = Open("select 1")->Editor();

    // A clipboard without an owner, as on X11 right after logging in; the
    // frame's Paste command calls paste() on the focus widget.
    QGuiApplication::clipboard()->setMimeData(new QMimeData);
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Insert, Qt::ShiftModifier);
    editor->paste();
    EXPECT_EQ(editor->GetText(), "select 1");

    QGuiApplication::clipboard()->setText(QStringLiteral(" from t"));
    editor->moveCursor(QTextCursor::End);
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor->GetText(), "select 1 from t");
    // The clipboard is shared by the whole process, so the text is removed before other tests run.
    QGuiApplication::clipboard()->clear();
}

TEST_F(QueryTabTest, EditorColoursKeywordsAndCommentsAsTyped)
{
    CMainSQLView* view = Open("select a\r\n-- from x\r\n/* c\r\nd */ Where");
    // A line break is one character here and gets a dot: "select a" and its break make the nine
    // marks "kkkkkk...". The "from" inside the line comment stays c, and the block comment goes on
    // after its break.
    EXPECT_EQ(Marks(view->Editor()), "kkkkkk..."
                                     "ccccccccc."
                                     "cccc."
                                     "cccc.kkkkk");
    EXPECT_EQ(view->Editor()->GetText(), "select a\r\n-- from x\r\n/* c\r\nd */ Where");

    // A selected keyword keeps the selection's colours.
    QTextCursor cursor = view->Editor()->textCursor();
    cursor.setPosition(1);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    view->Editor()->setTextCursor(cursor);
    // Only characters 1 and 2 are selected, yet the whole keyword loses its colour.
    EXPECT_EQ(Marks(view->Editor()).substr(0, 9), ".........");
}

TEST_F(QueryTabTest, LongDocumentIsColouredWhereItIsInView)
{
    // Over 1 MB.
    std::string lines;
    // A line is 17 bytes, so 62,000 of them make 1,054,000 bytes.
    for (int i = 0; i < 62000; ++i)
        lines += "select x from t\r\n";
    lines += "where last";
    const struct
    {
        std::string head;
        char expected;
    } cases[] = {
        {"/* closed */\r\n", 'k'},
        {"/* open to the end\r\n", 'c'},
    };
    CMainSQLView* view = Open();
    for (const auto& c : cases) {
        view->Editor()->SetText(c.head + lines);
        view->Editor()->moveCursor(QTextCursor::End);
        view->Editor()->ensureCursorVisible();
        // Lets the scroll to the end take effect before the marks are taken.
        RunEvents();
        const std::string marks = Marks(view->Editor());
        const size_t end = marks.size();
        // The last line, "where last", has ten characters, and the first five are the keyword.
        // Behind the open comment they must be c, although that comment starts a million
        // characters above the view.
        EXPECT_EQ(marks.substr(end - 10, 5), std::string(5, c.expected)) << c.head;

        // Only the blocks in view were looked at.
        const int first = view->Editor()->cursorForPosition(QPoint(0, 0)).block().position();
        // In the document a line takes 16 positions, its break counting as one, so the lines fill
        // 992,000. A first visible position above 900,000 means that the view did scroll down.
        EXPECT_GT(first, 900000);
        for (const QTextEdit::ExtraSelection& selection : view->Editor()->extraSelections())
            EXPECT_GE(selection.cursor.selectionStart(), first);
    }
}

TEST_F(QueryTabTest, ContextMenuIsTheQueryMenuAndReachesTheFrame)
{
    CMainSQLView* view = Open("SELECT 7 AS s");
    // The caller owns the menu, so it is held here until the test ends.
    std::unique_ptr<QMenu> menu(view->Editor()->CreateContextMenu(nullptr));
    QStringList captions;
    for (QAction* action : menu->actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(captions, (QStringList{"E&xecute", "Execute selec&tion", "Execute c&urrent statement", "&Cancel", "-",
                                     "&Load", "&Save", "Save &as", "-", "&History"}));
    for (QAction* action : menu->actions())
        EXPECT_TRUE(action->isEnabled());

    // Triggers the action itself instead of using Command, so that the way from the menu to the
    // frame is what starts the run. That is why the wait is done here.
    menu->actions().at(0)->trigger();
    ASSERT_TRUE(WaitForRun(view));
    ASSERT_EQ(view->Grid()->model()->columnCount(), 1);
    EXPECT_EQ(view->Grid()->model()->index(0, 0).data().toString(), QStringLiteral("7"));
}

TEST_F(QueryTabTest, KeywordOnThePartlyVisibleLastLineStaysPlain)
{
    std::string text;
    for (int i = 0; i < 80; ++i)
        text += "from -- x\r\n";
    CSQLQueryView* editor = Open(text)->Editor();
    QTextDocument* document = editor->document();
    auto top = [&](int number) { return editor->cursorRect(QTextCursor(document->findBlockByNumber(number))).top(); };
    // Taken from the first two lines; the search below relies on all lines being this high.
    const int lineHeight = top(1) - top(0);
    ASSERT_GT(lineHeight, 0);

    // Cut the view through the middle of a line.
    int cut = -1;
    // If the view ends exactly between two lines, no line is cut. With lines of 20 pixels and an
    // edge at 400, growing by 10 moves the edge to 410, through the next line, so a second attempt
    // is enough.
    for (int attempt = 0; attempt < 2 && cut < 0; ++attempt) {
        const int bottom = editor->viewport()->height();
        for (int number = 0; number < document->blockCount() && cut < 0; ++number)
            if (top(number) < bottom && top(number) + lineHeight > bottom)
                cut = number;
        if (cut < 0)
            editor->resize(editor->width(), editor->height() + lineHeight / 2);
    }
    ASSERT_GT(cut, 0);

    const std::string marks = Marks(editor);
    auto line = [&](int number) {
        // Marks has one letter per document position, so a block's position is its index. Nine is
        // the length of "from -- x".
        return marks.substr(static_cast<size_t>(document->findBlockByNumber(number).position()), 9);
    };
    EXPECT_EQ(line(cut - 1), "kkkk.cccc");
    // Only the keyword goes plain on the cut line; its comment keeps its colour.
    EXPECT_EQ(line(cut), ".....cccc");
}
