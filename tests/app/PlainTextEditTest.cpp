// The text box every editor uses takes a paste or a drop only from a source
// that holds data: with an empty clipboard, paste leaves the text as it is.

#include "ui/PlainTextEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The clipboard as X11 leaves it with no owner (a source without formats), or
// as the offscreen platform leaves it (no source at all).
void EmptyClipboard(bool withSource)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (withSource)
        clipboard->setMimeData(new QMimeData);
    else
        clipboard->clear();
}

// A drag entering the box and dropped, as the window system delivers it.
void Drop(CPlainTextEdit& box, const QMimeData* source)
{
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, source, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box.viewport(), &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, source, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box.viewport(), &drop);
}

struct Action
{
    const char* name;
    std::function<void(CPlainTextEdit&)> run;
};

const Action kPastes[] = {
    {"Ctrl+V", [](CPlainTextEdit& box) { QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier); }},
    {"Shift+Insert", [](CPlainTextEdit& box) { QTest::keyClick(&box, Qt::Key_Insert, Qt::ShiftModifier); }},
    {"paste()", [](CPlainTextEdit& box) { box.paste(); }},
    {"drop of the clipboard", [](CPlainTextEdit& box) { Drop(box, QGuiApplication::clipboard()->mimeData()); }},
};

} // namespace

TEST(PlainTextEdit, PasteAndDropFromAnEmptyClipboardChangeNothing)
{
    for (const bool withSource : {true, false})
        for (const Action& action : kPastes) {
            CPlainTextEdit box;
            box.setPlainText(QStringLiteral("select 1"));
            box.show();
            EmptyClipboard(withSource);
            action.run(box);
            EXPECT_EQ(box.toPlainText(), QStringLiteral("select 1"))
                << action.name << (withSource ? " with a source without formats" : " without a source");
        }
}

TEST(PlainTextEdit, PasteAndDropOfTextStillInsertIt)
{
    for (const Action& action : kPastes) {
        CPlainTextEdit box;
        box.show();
        QGuiApplication::clipboard()->setText(QStringLiteral("from t"));
        action.run(box);
        EXPECT_EQ(box.toPlainText(), QStringLiteral("from t")) << action.name;
    }
    QGuiApplication::clipboard()->clear();
}
