/*
 * Paints a byte string as UTF-8 or Latin-1 text or as a hex dump, making only the lines in sight.
 * Layout finds where each text line starts for the present width and sets the scroll bar; LineText
 * then builds a line on demand from those starts, or from the line number in a dump. Whatever
 * changes the bytes, the mode or the size must run Layout again, or the starts no longer fit.
 * SetBytes keeps a pointer, so the caller's string must stay alive and unchanged until KeepCopy or
 * the next SetBytes.
 */
#include "sql/BytesView.h"

#include "db/ResultText.h"

#include <QFontDatabase>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int kTabWidth = 8;
constexpr size_t kDumpBytes = 16;
constexpr int kMargin = 4;
// Control characters other than tab and the line breaks.
const QChar kControlMark(0x25AF);

// UTF-8 continuation bytes have the top bits 10, that is 0x80 to 0xBF: 0xA9 & 0xC0 gives 0x80.
bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

QString DumpLine(const std::string& bytes, size_t offset)
{
    static const char digits[] = "0123456789ABCDEF";
    const size_t end = std::min(bytes.size(), offset + kDumpBytes);
    QString line = QStringLiteral("%1 ").arg(offset, 8, 16, QLatin1Char('0')).toUpper();
    QString printable;
    // Runs over all 16 places even when fewer bytes are left, padding each missing one with three
    // spaces so that the text column lines up. Byte 0x4A adds " 4A" to the line and "J" to the
    // printable part.
    for (size_t i = offset; i < offset + kDumpBytes; ++i) {
        if (i - offset == kDumpBytes / 2)
            line += QLatin1Char(' ');
        if (i < end) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            line += QLatin1Char(' ');
            line += QLatin1Char(digits[byte >> 4]);
            line += QLatin1Char(digits[byte & 15]);
            printable += byte >= 0x20 && byte < 0x7F ? QLatin1Char(static_cast<char>(byte)) : QLatin1Char('.');
        } else {
            line += QStringLiteral("   ");
        }
    }
    return line + QStringLiteral("  |") + printable + QLatin1Char('|');
}

} // namespace

CBytesView::CBytesView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    Layout();
}

void CBytesView::SetBytes(const std::string& bytes)
{
    m_bytes = &bytes;
    Layout();
}

void CBytesView::KeepCopy()
{
    // Already on the own copy, so there is nothing to take over.
    if (m_bytes == &m_own)
        return;
    m_own = *m_bytes;
    m_bytes = &m_own;
}

void CBytesView::SetMode(EMode mode)
{
    m_mode = mode;
    verticalScrollBar()->setValue(0);
    Layout();
}

int CBytesView::LineCount() const
{
    // Rounds up, so 33 bytes make 3 lines; empty data still counts as one line, which LineText
    // returns as empty.
    if (m_mode == EMode::HexDump)
        return static_cast<int>(std::max<size_t>(1, (Bytes().size() + kDumpBytes - 1) / kDumpBytes));
    return static_cast<int>(m_lineStarts.size());
}

QString CBytesView::LineText(int line) const
{
    if (line < 0 || line >= LineCount())
        return {};
    const auto index = static_cast<size_t>(line);
    const std::string& bytes = Bytes();
    if (m_mode == EMode::HexDump)
        return bytes.empty() ? QString() : DumpLine(bytes, index * kDumpBytes);
    const size_t start = m_lineStarts[index];
    size_t end = index + 1 < m_lineStarts.size() ? m_lineStarts[index + 1] : bytes.size();
    // The stored range runs up to the next start and so includes the line break, which must not be
    // drawn as control marks.
    while (end > start && (bytes[end - 1] == '\n' || bytes[end - 1] == '\r'))
        --end;
    const char* data = bytes.data() + start;
    const auto length = static_cast<qsizetype>(end - start);
    const QString text = m_mode == EMode::Utf8 ? QString::fromUtf8(data, length) : QString::fromLatin1(data, length);
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        // Fills up to the next multiple of 8: after 3 characters a tab becomes 5 spaces. Layout
        // counts tabs by the same rule.
        if (c == u'\t')
            shown += QString(kTabWidth - shown.size() % kTabWidth, QLatin1Char(' '));
        else if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            shown += kControlMark;
        else
            shown += c;
    }
    return shown;
}

QString CBytesView::WholeText() const
{
    const auto length = static_cast<qsizetype>(Bytes().size());
    switch (m_mode) {
    case EMode::Utf8:
        return QString::fromUtf8(Bytes().data(), length);
    case EMode::Latin1:
        return QString::fromLatin1(Bytes().data(), length);
    case EMode::HexDump:
        break;
    }
    // Copying in hex mode gives the bytes' hex text without the dump's offsets and printable
    // column.
    return QString::fromLatin1(HexText(Bytes()));
}

void CBytesView::Layout()
{
    // At least 1, as it is the divisor on the next line.
    const int charWidth = std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('M')));
    m_columns = std::max(16, (viewport()->width() - 2 * kMargin) / charWidth);
    m_lineStarts.clear();
    const std::string& bytes = Bytes();
    if (m_mode != EMode::HexDump) {
        m_lineStarts.push_back(0);
        const size_t size = bytes.size();
        int column = 0;
        for (size_t i = 0; i < size;) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            if (byte == '\n' || byte == '\r') {
                // A CR LF pair is one break: "ab\r\ncd" gives the starts 0 and 4. A break at the
                // very end adds an empty last line.
                i += byte == '\r' && i + 1 < size && bytes[i + 1] == '\n' ? 2 : 1;
                m_lineStarts.push_back(i);
                column = 0;
                continue;
            }
            // Wraps before a character that would pass the width. With 16 columns, a tab at column
            // 15 takes 1 and fits, while one at 16 would need 8 and moves to a new line. Requiring
            // column > 0 puts at least one character on each line.
            if (column > 0 && column + (byte == '\t' ? kTabWidth - column % kTabWidth : 1) > m_columns) {
                m_lineStarts.push_back(i);
                column = 0;
            }
            column += byte == '\t' ? kTabWidth - column % kTabWidth : 1;
            ++i;
            // Skips the rest of a multi-byte character, so it counts as one column and no line
            // starts inside it.
            if (m_mode == EMode::Utf8)
                while (i < size && IsContinuation(static_cast<unsigned char>(bytes[i])))
                    ++i;
        }
    }
    UpdateScrollBar();
    viewport()->update();
}

int CBytesView::LineHeight() const { return fontMetrics().lineSpacing(); }

void CBytesView::UpdateScrollBar()
{
    const int visible = std::max(1, (viewport()->height() - 2 * kMargin) / LineHeight());
    verticalScrollBar()->setPageStep(visible);
    verticalScrollBar()->setSingleStep(1);
    // Needs the line starts to be up to date. With 100 lines and 20 visible the range is 0 to 80,
    // so the last page is full.
    verticalScrollBar()->setRange(0, std::max(0, LineCount() - visible));
}

void CBytesView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.setFont(font());
    const int height = LineHeight();
    const int ascent = fontMetrics().ascent();
    const int first = verticalScrollBar()->value();
    const int count = LineCount();
    // drawText takes the baseline, hence the ascent. A line only partly in view at the bottom is
    // drawn too.
    for (int line = first, y = kMargin; line < count && y < viewport()->height(); ++line, y += height)
        painter.drawText(kMargin, y + ascent, LineText(line));
}

void CBytesView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    Layout();
}
