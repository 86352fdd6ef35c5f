#pragma once
// The SQL editor: a plain-text editor in the editor font that colours the
// keywords and comments in view, tells when the user types, and offers the
// "Query" menu as its context menu.

#include "db/SqlTokenizer.h"
#include "ui/PlainTextEdit.h"

#include <QPointer>
#include <QTextCharFormat>

#include <cstdint>
#include <string>
#include <vector>

class QMenu;
class QTextBlock;
struct CColouredRun;

class CSQLQueryView : public CPlainTextEdit
{
    Q_OBJECT
public:
    explicit CSQLQueryView(QWidget* parent = nullptr);

    // The text as UTF-8, lines ended as the text that was set (CR LF by default).
    std::string GetText() const;
    // Replaces the text; its first line break decides the line ends of GetText.
    void SetText(const std::string& text);
    // The selected part, with the same line ends.
    std::string GetSelectedText() const;
    // The line end GetText writes.
    const QString& LineEnd() const { return m_lineEnd; }
    // The cursor's place as a byte offset into GetText().
    size_t CursorOffset() const;

    // One colouring pass over the blocks in view. Only lines whose text,
    // state (a comment or quote open above them), selected part or
    // visibility changed since the last pass are coloured again; the others
    // keep their extra selections.
    void PaintSyntax();

    // The widget the context menu's commands go to (the frame window).
    void SetCommandTarget(QWidget* target) { m_commandTarget = target; }
    // The "Query" menu; its commands go to the command target.
    QMenu* CreateContextMenu(QWidget* parent);

    // The position in the document of the byte at offset of a text this
    // editor gave (by GetText, or GetSelectedText counted from the selection's start).
    int DocumentPosition(const std::string& text, size_t offset) const;

signals:
    // Esc was pressed.
    void CancelRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Asks for one pass once the current event is handled (or at the next
    // paint, whichever comes first), however many changes it brings.
    void ColouringDue();
    // Where the view and the selection are, as a pass sees them.
    struct CShownView
    {
        int firstBlock = -1;
        qreal firstTop = 0;
        int height = 0;
        // An empty selection as none.
        int selectionStart = 0;
        int selectionEnd = 0;

        bool operator==(const CShownView&) const = default;
    };
    CShownView CurrentView() const;
    // The lines in view, their selected parts or their heights may have changed.
    void ViewChanged();
    void ViewMayHaveChanged();
    void OnContentsChange(int position, int added);
    // After an edit within one line and nothing else: colours that line
    // again and puts its extra selections in place; false when the rest of
    // the view needs a pass too.
    bool RecolourEditedLine();
    // Whether m_selections from first on hold these runs of the line at position.
    bool ShownAsIs(const std::vector<CColouredRun>& runs, qsizetype first, int position) const;
    const QTextCharFormat& FormatOf(const CColouredRun& run) const;
    // Extra selections for the runs of the line of block.
    void AppendSelections(QList<QTextEdit::ExtraSelection>& selections, const QTextBlock& block,
                          const std::vector<CColouredRun>& runs) const;
    // What is open (a comment, a quote) where the block starts.
    SSqlState StateAt(int blockNumber);
    // Records what is open where block number starts, when that extends the
    // known states without a gap.
    void NoteLineState(int number, SSqlState state);

    // What is open where each block starts; valid for blocks below
    // m_nValidBlocks (block 0 always starts with nothing open).
    std::vector<SSqlState> m_lineStates{SSqlState{}};
    int m_nValidBlocks = 1;
    // The extra selections the last pass set, line after line, and its number.
    QList<QTextEdit::ExtraSelection> m_selections;
    uint64_t m_nPass = 0;
    bool m_bColouringDue = false;
    // What changed since the last pass: the one line edited (-1: none), or more.
    int m_nEditedBlock = -1;
    bool m_bViewChanged = true;
    CShownView m_shownView;
    int m_nBlockCount = 1;
    QTextCharFormat m_keywordFormat;
    QTextCharFormat m_commentFormat;
    QString m_lineEnd = QStringLiteral("\r\n");
    QPointer<QWidget> m_commandTarget;
};
