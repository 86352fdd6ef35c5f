// The editor colours a line again only when its text, its block-comment
// state, its selected part or its place at the bottom of the view changed,
// and keeps the other lines' extra selections. Whatever happened before, its
// colouring must be the one a fresh editor gives the same text in the same
// view.

#include "tests/sql/QueryTabFixture.h"

#include "sql/SQLQueryView.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>

#include <random>

namespace {

constexpr int kWidth = 600;

struct CShownEditor
{
    explicit CShownEditor(int height)
    {
        editor.setFont(QFont(QStringLiteral("Courier New"), 10));
        // Qt shows the horizontal scroll bar a while after a line grows
        // wider than the view; with it always there, two editors of one size
        // show the same lines.
        editor.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        editor.resize(kWidth, height);
        editor.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&editor));
    }
    CSQLQueryView editor;
};

// What an editor that never coloured anything before shows for the text,
// scroll position, selection and size of editor.
int FirstLineInView(const CSQLQueryView& editor) { return editor.cursorForPosition(QPoint(0, 0)).blockNumber(); }

std::string Fresh(const CSQLQueryView& editor)
{
    CShownEditor fresh(editor.height());
    fresh.editor.setFont(editor.font());
    fresh.editor.setPlainText(editor.toPlainText());
    fresh.editor.setTextCursor(QTextCursor(fresh.editor.document()));
    QTextCursor cursor(fresh.editor.document());
    cursor.setPosition(editor.textCursor().anchor());
    cursor.setPosition(editor.textCursor().position(), QTextCursor::KeepAnchor);
    fresh.editor.setTextCursor(cursor);
    fresh.editor.verticalScrollBar()->setValue(editor.verticalScrollBar()->value());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(fresh.editor.viewport()->height(), editor.viewport()->height());
    EXPECT_EQ(FirstLineInView(fresh.editor), FirstLineInView(editor));
    fresh.editor.PaintSyntax();
    return ColourMarks(&fresh.editor);
}

// The first line where the two colourings differ, with both, or "" when they agree.
std::string FirstDifference(const CSQLQueryView& editor, const std::string& shown, const std::string& fresh)
{
    if (shown == fresh)
        return {};
    for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next()) {
        const size_t at = static_cast<size_t>(block.position());
        const size_t length = static_cast<size_t>(block.length() - 1);
        if (shown.compare(at, length, fresh, at, length) != 0)
            return "line " + std::to_string(block.blockNumber()) + " (first in view " +
                   std::to_string(FirstLineInView(editor)) + ")\n  text  " + block.text().toStdString() +
                   "\n  shown " + shown.substr(at, length) + "\n  fresh " + fresh.substr(at, length);
    }
    return "different lengths";
}

std::string Script()
{
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "select a, b AS c FROM t WHERE x IN (1) -- line\n"
                "/* a comment\n"
                "   over lines */ insert INTO u VALUES (1);\n"
                "update t set a = NULL where b and not c;\n";
    return text;
}

} // namespace

TEST(IncrementalColouring, AnySequenceOfChangesEndsAsAFreshPass)
{
    const QString pieces[] = {"x", " ", "select", "/*", "*/", "-- ", "\n", "from", "e", "(", "\t", "*", "/", "'", "#", "/*!"};
    CShownEditor shown(300);
    CSQLQueryView& editor = shown.editor;
    editor.setPlainText(QString::fromStdString(Script()));
    std::mt19937 random(18);
    auto pick = [&](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
    // A position in or near the lines in view, where most edits land.
    auto near = [&] {
        const int first = editor.document()->findBlockByNumber(FirstLineInView(editor)).position();
        const int size = editor.document()->characterCount() - 1;
        return std::clamp(first - 200 + pick(2000), 0, size);
    };

    for (int step = 0; step < 400; ++step) {
        QTextCursor cursor = editor.textCursor();
        const int action = pick(10);
        switch (action) {
        case 0:
        case 1:
        case 2: {
            // Typed, as keys or as text put in place.
            cursor.setPosition(near());
            editor.setTextCursor(cursor);
            const QString& piece = pieces[pick(static_cast<int>(std::size(pieces)))];
            if (action == 0 && piece != QStringLiteral("\n") && piece != QStringLiteral("\t"))
                QTest::keyClicks(&editor, piece);
            else
                editor.textCursor().insertText(piece);
            break;
        }
        case 3:
            cursor.setPosition(near());
            cursor.setPosition(std::min(cursor.position() + pick(4) + 1, editor.document()->characterCount() - 1),
                               QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            break;
        case 4:
            cursor.setPosition(near());
            cursor.setPosition(near(), QTextCursor::KeepAnchor);
            editor.setTextCursor(cursor);
            break;
        case 5:
            cursor.clearSelection();
            editor.setTextCursor(cursor);
            break;
        case 6:
            editor.verticalScrollBar()->setValue(editor.verticalScrollBar()->value() + pick(21) - 10);
            break;
        case 7:
            editor.resize(kWidth, 120 + pick(300));
            break;
        case 8:
            editor.undo();
            break;
        case 9:
            editor.redo();
            break;
        }
        // The pass the editor asked for runs once the change is handled.
        QCoreApplication::sendPostedEvents();
        ASSERT_EQ(FirstDifference(editor, ColourMarks(&editor), Fresh(editor)), "")
            << "step " << step << ", action " << action;
    }
}

TEST(IncrementalColouring, AnotherFontSizeShowsOtherLinesInView)
{
    CShownEditor shown(250);
    CSQLQueryView& editor = shown.editor;
    editor.setPlainText(QString::fromStdString(Script()));
    for (const int points : {10, 13, 7, 10}) {
        editor.setFont(QFont(QStringLiteral("Courier New"), points));
        QCoreApplication::sendPostedEvents();
        ASSERT_EQ(FirstDifference(editor, ColourMarks(&editor), Fresh(editor)), "") << points << " points";
    }
}

TEST(IncrementalColouring, EachKeystrokeIsColouredBeforeItsOnePaint)
{
    CShownEditor shown(300);
    CSQLQueryView& editor = shown.editor;
    editor.setPlainText(QString::fromStdString(Script()));
    QTextCursor cursor(editor.document()->findBlockByNumber(2));
    cursor.movePosition(QTextCursor::EndOfBlock);
    editor.setTextCursor(cursor);
    QCoreApplication::processEvents();

    // What each paint of the view shows.
    struct CPaints : QObject
    {
        const CSQLQueryView* editor = nullptr;
        std::vector<std::string> shown;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                shown.push_back(ColourMarks(editor));
            return false;
        }
    } paints;
    paints.editor = &editor;
    editor.viewport()->installEventFilter(&paints);

    // The line ends "VALUES (1);": it gains a keyword, loses it, gains a comment.
    for (const QChar key : QStringLiteral(" nullx -- ")) {
        paints.shown.clear();
        QTest::keyClick(&editor, key.toLatin1());
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        ASSERT_EQ(paints.shown.size(), 1u) << "after '" << key.toLatin1() << "'";
        EXPECT_EQ(FirstDifference(editor, paints.shown.front(), Fresh(editor)), "")
            << "after '" << key.toLatin1() << "'";
    }
    editor.viewport()->removeEventFilter(&paints);
}
