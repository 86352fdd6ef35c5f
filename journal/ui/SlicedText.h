#pragma once
// Reads a document's raw text a slice at a time between turns of the event
// loop, so that a big document never holds the window's thread for long. A
// change of the document ends the read unfinished.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTextBlock>

class QTextDocument;

class CSlicedText : public QObject
{
    Q_OBJECT
public:
    // The longest a slice runs.
    static constexpr int kSliceMs = 3;

    // The first slice is read at the next turn of the event loop.
    CSlicedText(const QTextDocument& document, QObject* parent);
    // Neither done nor ended by a change.
    bool IsReading() const { return m_reading; }

signals:
    // The whole raw text, as QTextDocument::toRawText gives it.
    void Read(const QString& raw);

private:
    void Slice();
    void Stop();

    QPointer<const QTextDocument> m_document;
    QTextBlock m_block;
    QString m_text;
    // A block has been read: the next one follows a separator.
    bool m_parted = false;
    bool m_reading = true;
};
