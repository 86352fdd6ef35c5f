#include "sql/SQLQueryView.h"

#include "sql/SyntaxColouring.h"
#include "ui/CommandMenu.h"
#include "ui/CommandTable.h"
#include "ui/DocumentText.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QStringDecoder>
#include <QTextBlock>

#include <algorithm>

namespace {

const QColor kKeywordColour(50, 50, 255);
const QColor kCommentColour(0, 150, 0);

// The view points into the string's own buffer, so the string must outlive it and stay unchanged
// meanwhile.
std::u16string_view View(const QString& text)
{
    return std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}

// What decides a line's runs besides its text.
struct CLineContext
{
    // What is open where the line starts: a comment or a quote from above.
    SSqlState before;
    // On or below the partly visible last line.
    bool keywordsPlain = false;
    // The part of the selection on the line; none when it only touches it.
    size_t selectionStart = 0;
    size_t selectionEnd = 0;

    // A line whose text is untouched still needs new colours when its context differs, which this
    // comparison finds.
    bool operator==(const CLineContext&) const = default;
};

CLineContext ContextOf(SSqlState before, bool keywordsPlain, const QTextCursor& cursor, int position, int length)
{
    auto local = [&](int at) { return static_cast<size_t>(std::clamp(at - position, 0, length)); };
    CLineContext context{before, keywordsPlain, local(cursor.selectionStart()), local(cursor.selectionEnd())};
    if (context.selectionStart >= context.selectionEnd)
        context.selectionStart = context.selectionEnd = 0;
    return context;
}

// What a pass found on a line, kept by its block until an edit of the
// block's text marks it stale.
class CLineColouring : public QTextBlockUserData
{
public:
    bool stale = true;
    CLineContext context;
    qreal height = 0;
    std::vector<CColouredRun> runs;
    SSqlState after;
    // The pass that last put this line's extra selections into the view's
    // list (0: none), and where they start there.
    uint64_t pass = 0;
    qsizetype first = 0;
};

// The cast is unchecked, so no other kind of user data may be set on these blocks. It gives null
// for a block no pass has reached.
CLineColouring* LineColouring(const QTextBlock& block) { return static_cast<CLineColouring*>(block.userData()); }

// The runs of a line's text in a context, and what is open after it.
void Colour(const QTextBlock& block, const CLineContext& context, std::vector<CColouredRun>& runs, SSqlState& after)
{
    const QString text = block.text();
    CColouringInput input;
    input.text = View(text);
    input.before = context.before;
    input.keywordEnd = context.keywordsPlain ? 0 : std::u16string_view::npos;
    input.selectionStart = context.selectionStart;
    input.selectionEnd = context.selectionEnd;
    runs = ColourSql(input, &after);
}

} // namespace

CSQLQueryView::CSQLQueryView(QWidget* parent)
    : CPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    m_keywordFormat.setForeground(kKeywordColour);
    m_commentFormat.setForeground(kCommentColour);
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { OnContentsChange(position, added); });
    // Scrolling (by the scroll bar or to show the cursor) and undo move the
    // view or the selection without telling so every time: look whenever
    // something may have moved.
    connect(this, &QPlainTextEdit::selectionChanged, this, &CSQLQueryView::ViewMayHaveChanged);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &CSQLQueryView::ViewMayHaveChanged);
    connect(this, &QPlainTextEdit::updateRequest, this, &CSQLQueryView::ViewMayHaveChanged);
}

void CSQLQueryView::OnContentsChange(int position, int added)
{
    const QTextBlock first = document()->findBlock(position);
    // The block where the inserted text ends; blocks that the edit removed took their data with
    // them.
    const QTextBlock last = document()->findBlock(position + added);
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        if (CLineColouring* line = LineColouring(block))
            line->stale = true;
        if (block == last)
            break;
    }
    m_nValidBlocks = std::min(m_nValidBlocks, std::max(first.blockNumber(), 0) + 1);

    // Typing within one line changes nothing else in view unless it changes
    // that line's height or where a comment or quote ends.
    const int blocks = document()->blockCount();
    // Also needs that no other line was edited since the last pass, because m_nEditedBlock can
    // remember just one.
    const bool oneLine = first == last && blocks == m_nBlockCount &&
                         (m_nEditedBlock < 0 || m_nEditedBlock == first.blockNumber());
    m_nBlockCount = blocks;
    if (oneLine)
        m_nEditedBlock = first.blockNumber();
    else
        m_bViewChanged = true;
    ColouringDue();
}

CSQLQueryView::CShownView CSQLQueryView::CurrentView() const
{
    CShownView view;
    const QTextBlock first = firstVisibleBlock();
    view.firstBlock = first.blockNumber();
    view.firstTop = blockBoundingGeometry(first).translated(contentOffset()).top();
    view.height = viewport()->height();
    const QTextCursor cursor = textCursor();
    // Without a selection the fields keep their defaults, so moving a bare cursor doesn't count as
    // a changed view.
    if (cursor.hasSelection()) {
        view.selectionStart = cursor.selectionStart();
        view.selectionEnd = cursor.selectionEnd();
    }
    return view;
}

void CSQLQueryView::ViewMayHaveChanged()
{
    // Once m_bViewChanged is set a full pass is already due, and comparing would add nothing.
    if (!m_bViewChanged && CurrentView() != m_shownView)
        ViewChanged();
}

void CSQLQueryView::ViewChanged()
{
    m_bViewChanged = true;
    ColouringDue();
}

void CSQLQueryView::ColouringDue()
{
    // However many changes come before the pass, one queued call serves them all.
    if (m_bColouringDue)
        return;
    m_bColouringDue = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A paint event may have done the pass already and cleared the flag; the queued call
            // then does nothing.
            if (m_bColouringDue)
                PaintSyntax();
        },
        Qt::QueuedConnection);
}

std::string CSQLQueryView::GetText() const
{
    return WithLineEnds(toPlainText(), m_lineEnd).toStdString();
}

std::string CSQLQueryView::GetSelectedText() const
{
    QString text = textCursor().selectedText();
    // Qt returns a selection's line breaks as Unicode separators rather than '\n', so they are
    // turned back before the line ends go in.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return WithLineEnds(text, m_lineEnd).toStdString();
}

int CSQLQueryView::DocumentPosition(const std::string& text, size_t offset) const
{
    // The offset counts UTF-8 bytes, the result UTF-16 units. With "\r\n" line ends, offset 3 in
    // "a\r\nb" gives a prefix of 3 units with 1 break, hence position 2. An offset past the end is
    // taken as the end.
    const QString prefix = QString::fromUtf8(text.data(), static_cast<qsizetype>(std::min(offset, text.size())));
    // The document keeps one character per line break, the text m_lineEnd.
    const qsizetype breaks = m_lineEnd.size() > 1 ? prefix.count(m_lineEnd) : 0;
    return static_cast<int>(prefix.size() - breaks * (m_lineEnd.size() - 1));
}

size_t CSQLQueryView::CursorOffset() const
{
    // The reverse of DocumentPosition: the text before the cursor gets its line ends back and is
    // counted in UTF-8 bytes, so position 2 in "a\nb" gives 3 with "\r\n".
    return static_cast<size_t>(WithLineEnds(toPlainText().left(textCursor().position()), m_lineEnd).toUtf8().size());
}

void CSQLQueryView::SetText(const std::string& text)
{
    // The first break decides for the whole text, so mixed line ends come back from GetText
    // uniform. A text without any break keeps the line end set before.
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

void CSQLQueryView::NoteLineState(int number, SSqlState state)
{
    if (number != m_nValidBlocks)
        return;
    if (m_lineStates.size() <= static_cast<size_t>(number))
        m_lineStates.resize(static_cast<size_t>(number) + 1);
    m_lineStates[static_cast<size_t>(number)] = state;
    m_nValidBlocks = number + 1;
}

SSqlState CSQLQueryView::StateAt(int blockNumber)
{
    if (blockNumber < m_nValidBlocks)
        return m_lineStates[static_cast<size_t>(blockNumber)];
    QTextBlock block = document()->findBlockByNumber(m_nValidBlocks - 1);
    SSqlState state = m_lineStates[static_cast<size_t>(m_nValidBlocks - 1)];
    while (m_nValidBlocks <= blockNumber) {
        const CLineColouring* line = LineColouring(block);
        state = line && !line->stale && line->context.before == state ? line->after
                                                                       : SqlStateAfter(View(block.text()), state);
        NoteLineState(m_nValidBlocks, state);
        block = block.next();
    }
    return m_lineStates[static_cast<size_t>(blockNumber)];
}

const QTextCharFormat& CSQLQueryView::FormatOf(const CColouredRun& run) const
{
    return run.colour == ESqlColour::Keyword ? m_keywordFormat : m_commentFormat;
}

bool CSQLQueryView::ShownAsIs(const std::vector<CColouredRun>& runs, qsizetype first, int position) const
{
    // The cursors in m_selections shift with edits by themselves, so equal places and formats mean
    // the editor already shows these runs. The size check keeps the comparison inside the list.
    return first + static_cast<qsizetype>(runs.size()) <= m_selections.size() &&
           std::equal(runs.begin(), runs.end(), m_selections.begin() + first,
                      [&](const CColouredRun& run, const QTextEdit::ExtraSelection& selection) {
                          const int start = position + static_cast<int>(run.start);
                          return selection.cursor.anchor() == start &&
                                 selection.cursor.position() == start + static_cast<int>(run.length) &&
                                 selection.format == FormatOf(run);
                      });
}

void CSQLQueryView::AppendSelections(QList<QTextEdit::ExtraSelection>& selections, const QTextBlock& block,
                                     const std::vector<CColouredRun>& runs) const
{
    const int position = block.position();
    for (const CColouredRun& run : runs) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(block);
        // The anchor goes to the run's start and the position to its end, the order ShownAsIs
        // compares.
        selection.cursor.setPosition(position + static_cast<int>(run.start));
        selection.cursor.setPosition(position + static_cast<int>(run.start + run.length), QTextCursor::KeepAnchor);
        selection.format = FormatOf(run);
        selections.push_back(std::move(selection));
    }
}

bool CSQLQueryView::RecolourEditedLine()
{
    const QTextBlock block = document()->findBlockByNumber(m_nEditedBlock);
    CLineColouring* line = LineColouring(block);
    if (!line || line->pass == 0 || line->pass != m_nPass || blockBoundingRect(block).height() != line->height)
        return false;
    const CLineContext context = ContextOf(line->context.before, line->context.keywordsPlain, textCursor(),
                                           block.position(), block.length() - 1);
    std::vector<CColouredRun> runs;
    SSqlState after;
    Colour(block, context, runs, after);
    // A comment or quote that now ends elsewhere recolours the lines below.
    if (after != line->after)
        return false;
    const qsizetype shown = static_cast<qsizetype>(line->runs.size());
    // Usually an edit inside a word or a comment: the runs are where the
    // cursors of the extra selections moved with the text.
    const bool asShown = runs.size() == line->runs.size() && ShownAsIs(runs, line->first, block.position());
    line->stale = false;
    line->context = context;
    line->runs = std::move(runs);
    if (asShown)
        return true;

    // The line's new extra selections take the place of its old ones; the
    // lines below it in view find theirs further on.
    QList<QTextEdit::ExtraSelection> replacing;
    AppendSelections(replacing, block, line->runs);
    m_selections.remove(line->first, shown);
    for (qsizetype i = 0; i < replacing.size(); ++i)
        m_selections.insert(line->first + i, std::move(replacing[i]));
    const qsizetype moved = replacing.size() - shown;
    for (QTextBlock below = block.next(); moved != 0 && below.isValid(); below = below.next()) {
        CLineColouring* belowLine = LineColouring(below);
        if (!belowLine || belowLine->pass != m_nPass)
            break;
        belowLine->first += moved;
    }
    setExtraSelections(m_selections);
    return true;
}

void CSQLQueryView::PaintSyntax()
{
    m_bColouringDue = false;
    const bool editedLineOnly = !m_bViewChanged && m_nEditedBlock >= 0 && CurrentView() == m_shownView;
    m_bViewChanged = false;
    if (editedLineOnly && RecolourEditedLine()) {
        m_nEditedBlock = -1;
        return;
    }
    m_nEditedBlock = -1;

    const QTextBlock first = firstVisibleBlock();
    if (!first.isValid())
        return;
    const int bottom = viewport()->height();
    const QTextCursor cursor = textCursor();
    const uint64_t pass = m_nPass + 1;

    // The new list is m_selections until a line differs; from there on it is
    // built in selections, taking over the extra selections that stay.
    QList<QTextEdit::ExtraSelection> selections;
    bool building = false;
    qsizetype count = 0;
    auto take = [&](qsizetype from, qsizetype n) {
        for (qsizetype i = from; i < from + n; ++i)
            selections.push_back(std::move(m_selections[i]));
    };
    auto build = [&] {
        if (building)
            return;
        building = true;
        selections.reserve(m_selections.size() + 16);
        take(0, count);
    };

    int number = first.blockNumber();
    int position = first.position();
    SSqlState state = StateAt(number);
    bool keywordsPlain = false;
    qreal top = blockBoundingGeometry(first).translated(contentOffset()).top();
    for (QTextBlock block = first; block.isValid() && top <= bottom;
         position += block.length(), block = block.next(), ++number) {
        const qreal height = blockBoundingRect(block).height();
        keywordsPlain = keywordsPlain || top + height > bottom;
        top += height;
        NoteLineState(number, state);

        CLineColouring* line = LineColouring(block);
        if (!line) {
            line = new CLineColouring;
            block.setUserData(line);
        }
        // Whether the last pass showed this line: its extra selections are
        // in m_selections, their cursors moved along with every edit since.
        const bool shown = line->pass != 0 && line->pass == m_nPass;
        bool reuse = shown;
        const CLineContext context = ContextOf(state, keywordsPlain, cursor, position, block.length() - 1);
        if (line->stale || line->context != context) {
            const size_t shownRuns = line->runs.size();
            Colour(block, context, line->runs, line->after);
            line->stale = false;
            line->context = context;
            reuse = shown && shownRuns == line->runs.size() && ShownAsIs(line->runs, line->first, position);
        }
        line->height = height;

        const qsizetype runs = static_cast<qsizetype>(line->runs.size());
        if (reuse && (building || line->first != count)) {
            build();
            take(line->first, runs);
        } else if (!reuse && runs > 0) {
            build();
            AppendSelections(selections, block, line->runs);
        }
        line->pass = pass;
        line->first = count;
        count += runs;
        state = line->after;
    }

    m_nPass = pass;
    m_shownView = CurrentView();
    if (!building && count != m_selections.size())
        build();
    if (!building)
        return;
    m_selections = std::move(selections);
    setExtraSelections(m_selections);
}

void CSQLQueryView::paintEvent(QPaintEvent* event)
{
    // Done before painting, so that the text doesn't appear with outdated colours while the queued
    // call waits.
    if (m_bColouringDue)
        PaintSyntax();
    CPlainTextEdit::paintEvent(event);
}

void CSQLQueryView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        emit CancelRequested();
        return;
    }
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
    // exec returns once the menu has closed; without this, each menu would live on as the view's
    // child.
    delete menu;
}

bool CSQLQueryView::viewportEvent(QEvent* event)
{
    // A taller or shorter view shows other lines, and another one partly.
    if (event->type() == QEvent::Resize)
        ViewChanged();
    return CPlainTextEdit::viewportEvent(event);
}

void CSQLQueryView::changeEvent(QEvent* event)
{
    // Another font changes the line heights, and with them which lines are in view.
    if (event->type() == QEvent::FontChange)
        ViewChanged();
    CPlainTextEdit::changeEvent(event);
}
