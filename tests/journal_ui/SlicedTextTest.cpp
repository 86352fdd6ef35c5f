// A document's raw text read a slice at a time between events.

#include "journal/ui/SlicedText.h"

#include <QSignalSpy>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// Each text goes through the same steps: fill a document, read it through events, compare with
// toRawText(). The texts cover an empty document, one with blank lines, one with special
// separators, and one of over 8 million characters that needs many slices.
TEST(SlicedText, ReadsTheRawTextOfAnyDocument)
{
    QString big;
    while (big.size() < 8 * 1024 * 1024)
        big += QStringLiteral("SELECT name, COUNT(*) FROM orders GROUP BY name;\n-- a comment\n");
    for (const QString& text : {QString(), QStringLiteral("one line"), QStringLiteral("a\u00a0b\nc\u2028d\r\n\u00e9\n"),
                                QStringLiteral("\n\n"), big}) {
        QTextDocument document;
        document.setPlainText(text);
        // A new cursor stands at position 0, so every text, even the empty one, gets this prefix.
        // toPlainText() would turn the no-break space into a plain space; the raw text keeps it.
        QTextCursor(&document).insertText(QStringLiteral("x\u00a0"));
        CSlicedText reading(document, nullptr);
        QSignalSpy read(&reading, &CSlicedText::Read);
        ASSERT_TRUE(read.wait(20000)) << text.size();
        EXPECT_FALSE(reading.IsReading());
        ASSERT_EQ(read.count(), 1);
        EXPECT_TRUE(read.at(0).at(0).toString() == document.toRawText()) << text.left(40).toStdString();
    }
}

TEST(SlicedText, AChangeEndsTheReadUnfinished)
{
    QString text;
    while (text.size() < 8 * 1024 * 1024)
        text += QStringLiteral("SELECT 1;\n");
    QTextDocument document;
    document.setPlainText(text);
    CSlicedText reading(document, nullptr);
    QSignalSpy read(&reading, &CSlicedText::Read);
    EXPECT_TRUE(reading.IsReading());
    // One slice, then the change.
    QCoreApplication::processEvents();
    // Fails if one pass of the event loop could finish the read, since the change below would then
    // interrupt nothing.
    ASSERT_TRUE(reading.IsReading());
    QTextCursor(&document).insertText(QStringLiteral("-- typed\n"));
    EXPECT_FALSE(reading.IsReading());
    EXPECT_FALSE(read.wait(200));
}

} // namespace
