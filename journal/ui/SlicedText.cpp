/*
 * Gathers the text block by block, with Slice setting a zero timer for itself until the last block
 * is read and Read is emitted. A change of the document calls Stop, so the Slice still pending
 * finds m_reading false and ends without a signal.
 */
#include "journal/ui/SlicedText.h"

#include <QElapsedTimer>
#include <QTextDocument>
#include <QTimer>

#include <utility>

CSlicedText::CSlicedText(const QTextDocument& document, QObject* parent)
    : QObject(parent), m_document(&document), m_block(document.begin())
{
    m_text.reserve(document.characterCount());
    connect(&document, &QTextDocument::contentsChanged, this, &CSlicedText::Stop);
    QTimer::singleShot(0, this, &CSlicedText::Slice);
}

void CSlicedText::Stop()
{
    m_reading = false;
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
}

void CSlicedText::Slice()
{
    if (!m_reading || !m_document) {
        m_reading = false;
        return;
    }
    QElapsedTimer slice;
    slice.start();
    while (m_block.isValid() && slice.elapsed() < kSliceMs) {
        // Blocks are parted by a paragraph separator in the raw text.
        if (std::exchange(m_parted, true))
            m_text += QChar::ParagraphSeparator;
        m_text += m_block.text();
        m_block = m_block.next();
    }
    if (m_block.isValid()) {
        QTimer::singleShot(0, this, &CSlicedText::Slice);
        return;
    }
    // Stopping first lets a slot of Read see IsReading as false and change the document freely.
    Stop();
    emit Read(m_text);
}
