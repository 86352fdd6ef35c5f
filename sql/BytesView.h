#pragma once
// A read-only view of a value's bytes of any size: as UTF-8 or Latin-1 text
// wrapped at the view's width (tabs to every eighth column, other control
// characters as marks), or as a hex dump of 16 bytes a line. Only the lines in
// view are made into text, so a value of many megabytes costs the view no more
// than an index of where its lines start. The bytes are the owner's until it
// says they are going (KeepCopy).

#include <QAbstractScrollArea>

#include <string>
#include <vector>

class CBytesView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum class EMode
    {
        Utf8,
        Latin1,
        HexDump,
    };

    explicit CBytesView(QWidget* parent = nullptr);

    // Shows bytes that stay where they are until KeepCopy.
    void SetBytes(const std::string& bytes);
    // The bytes are about to go: the view keeps a copy of its own.
    void KeepCopy();
    const std::string& Bytes() const { return *m_bytes; }
    void SetMode(EMode mode);
    EMode Mode() const { return m_mode; }

    // Characters a text line holds before it wraps.
    int Columns() const { return m_columns; }
    int LineCount() const;
    // What line shows.
    QString LineText(int line) const;
    // The whole value as the mode reads it: the text, or for the hex dump the
    // bytes as "0x" and hex digits.
    QString WholeText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Finds where the text lines start for the current mode and width.
    void Layout();
    void UpdateScrollBar();
    int LineHeight() const;

    const std::string* m_bytes = &m_own;
    std::string m_own;
    EMode m_mode = EMode::Utf8;
    int m_columns = 80;
    // Text modes: the byte offset each line starts at.
    std::vector<size_t> m_lineStarts;
};
