#pragma once
// The SQL editor: a plain-text editor in the editor font that colours the
// keywords and comments in view, tells when the user types, and offers the
// "Query" menu as its context menu.

#include "ui/PlainTextEdit.h"

#include <QPointer>

#include <cstdint>
#include <string>
#include <vector>

class QMenu;

// The text with its line feeds turned into lineEnd.
QString WithLineEnds(QString text, const QString& lineEnd);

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

    // One colouring pass over the blocks in view.
    void PaintSyntax();

    // The widget the context menu's commands go to (the frame window).
    void SetCommandTarget(QWidget* target) { m_commandTarget = target; }
    // The "Query" menu; its commands go to the command target.
    QMenu* CreateContextMenu(QWidget* parent);

    // The position in the document of the byte at offset of a text this
    // editor gave (by GetText, or GetSelectedText counted from the selection's start).
    int DocumentPosition(const std::string& text, size_t offset) const;

signals:
    // A key that produces a character was pressed (Delete produces none).
    void Typed();
    // Esc was pressed.
    void CancelRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool BlockCommentOpenAt(int blockNumber);

    // Whether a block comment is open where each block starts; valid for
    // blocks below m_nValidBlocks (block 0 always starts outside one).
    std::vector<uint8_t> m_commentOpen{0};
    int m_nValidBlocks = 1;
    QString m_lineEnd = QStringLiteral("\r\n");
    QPointer<QWidget> m_commandTarget;
};
