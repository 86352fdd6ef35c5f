#include "sql/SQLQueryView.h"

#include "sql/SyntaxColouring.h"
#include "ui/CommandMenu.h"
#include "ui/CommandTable.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QStringDecoder>
#include <QTextBlock>

#include <algorithm>

namespace {

const QColor kKeywordColour(50, 50, 255);
const QColor kCommentColour(0, 150, 0);

} // namespace

CSQLQueryView::CSQLQueryView(QWidget* parent)
    : CPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    connect(document(), &QTextDocument::contentsChange, this, [this](int position, int, int) {
        const int changed = document()->findBlock(position).blockNumber();
        m_nValidBlocks = std::min(m_nValidBlocks, std::max(changed, 0) + 1);
    });
}

QString WithLineEnds(QString text, const QString& lineEnd)
{
    if (lineEnd != QStringLiteral("\n"))
        text.replace(QLatin1Char('\n'), lineEnd);
    return text;
}

std::string CSQLQueryView::GetText() const
{
    return WithLineEnds(toPlainText(), m_lineEnd).toStdString();
}

std::string CSQLQueryView::GetSelectedText() const
{
    QString text = textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return WithLineEnds(text, m_lineEnd).toStdString();
}

int CSQLQueryView::DocumentPosition(const std::string& text, size_t offset) const
{
    const QString prefix = QString::fromUtf8(text.data(), static_cast<qsizetype>(std::min(offset, text.size())));
    // The document keeps one character per line break, the text m_lineEnd.
    const qsizetype breaks = m_lineEnd.size() > 1 ? prefix.count(m_lineEnd) : 0;
    return static_cast<int>(prefix.size() - breaks * (m_lineEnd.size() - 1));
}

void CSQLQueryView::SetText(const std::string& text)
{
    const size_t lineBreak = text.find_first_of("\r\n");
    if (lineBreak != std::string::npos) {
        if (text[lineBreak] == '\n')
            m_lineEnd = QStringLiteral("\n");
        else if (lineBreak + 1 < text.size() && text[lineBreak + 1] == '\n')
            m_lineEnd = QStringLiteral("\r\n");
        else
            m_lineEnd = QStringLiteral("\r");
    }
    // A leading byte-order mark stays in the text.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    setPlainText(decoder(QByteArrayView(text.data(), static_cast<qsizetype>(text.size()))));
}

bool CSQLQueryView::BlockCommentOpenAt(int blockNumber)
{
    if (blockNumber < m_nValidBlocks)
        return m_commentOpen[blockNumber];
    m_commentOpen.resize(blockNumber + 1);
    QTextBlock block = document()->findBlockByNumber(m_nValidBlocks - 1);
    bool open = m_commentOpen[m_nValidBlocks - 1];
    for (int number = m_nValidBlocks; number <= blockNumber; ++number) {
        const QString text = block.text();
        open = BlockCommentOpenAfter(
            std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), text.size()), open);
        m_commentOpen[number] = open;
        block = block.next();
    }
    m_nValidBlocks = blockNumber + 1;
    return open;
}

void CSQLQueryView::PaintSyntax()
{
    const QTextBlock first = firstVisibleBlock();
    if (!first.isValid())
        return;
    const int bottom = viewport()->height();
    const QPointF offset = contentOffset();

    // The lines in view; a keyword on the partly visible last line stays plain.
    QString visible;
    size_t keywordEnd = std::u16string_view::npos;
    qreal top = blockBoundingGeometry(first).translated(offset).top();
    for (QTextBlock block = first; block.isValid() && top <= bottom; block = block.next()) {
        const qreal height = blockBoundingRect(block).height();
        if (block != first)
            visible += QLatin1Char('\n');
        if (top + height > bottom && keywordEnd == std::u16string_view::npos)
            keywordEnd = static_cast<size_t>(visible.size());
        visible += block.text();
        top += height;
    }

    const int base = first.position();
    const QTextCursor cursor = textCursor();
    auto local = [&](int position) {
        return static_cast<size_t>(std::clamp<qsizetype>(position - base, 0, visible.size()));
    };

    CColouringInput input;
    input.text = std::u16string_view(reinterpret_cast<const char16_t*>(visible.utf16()), visible.size());
    input.inBlockComment = BlockCommentOpenAt(first.blockNumber());
    input.keywordEnd = keywordEnd;
    input.selectionStart = local(cursor.selectionStart());
    input.selectionEnd = local(cursor.selectionEnd());

    const std::vector<CColouredRun> runs = ColourSql(input);
    auto colourOf = [](const CColouredRun& run) {
        return run.colour == ESqlColour::Keyword ? kKeywordColour : kCommentColour;
    };

    // Nothing to do when the runs already in place are these.
    const QList<QTextEdit::ExtraSelection> current = extraSelections();
    if (static_cast<size_t>(current.size()) == runs.size() &&
        std::equal(runs.begin(), runs.end(), current.begin(),
                   [&](const CColouredRun& run, const QTextEdit::ExtraSelection& selection) {
                       return selection.cursor.selectionStart() == base + static_cast<int>(run.start) &&
                              selection.cursor.selectionEnd() ==
                                  base + static_cast<int>(run.start + run.length) &&
                              selection.format.foreground().color() == colourOf(run);
                   }))
        return;

    QList<QTextEdit::ExtraSelection> selections;
    selections.reserve(static_cast<qsizetype>(runs.size()));
    for (const CColouredRun& run : runs) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(document());
        selection.cursor.setPosition(base + static_cast<int>(run.start));
        selection.cursor.setPosition(base + static_cast<int>(run.start + run.length),
                                     QTextCursor::KeepAnchor);
        selection.format.setForeground(colourOf(run));
        selections.push_back(selection);
    }
    setExtraSelections(selections);
}

void CSQLQueryView::paintEvent(QPaintEvent* event)
{
    PaintSyntax();
    CPlainTextEdit::paintEvent(event);
}

void CSQLQueryView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        emit CancelRequested();
        return;
    }
    const QString typed = event->text();
    if (!typed.isEmpty() && typed != QChar(0x7f))
        emit Typed();
    QPlainTextEdit::keyPressEvent(event);
}

QMenu* CSQLQueryView::CreateContextMenu(QWidget* parent)
{
    return BuildCommandMenu(MenuDef(EMenu::Query), parent, m_commandTarget);
}

void CSQLQueryView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = CreateContextMenu(this);
    menu->exec(event->globalPos());
    delete menu;
}
