/*
 * Puts a check for at least one format before the base class's paste and drop handling.
 */
#include "ui/PlainTextEdit.h"

#include <QMimeData>

namespace {

bool HoldsData(const QMimeData* source) { return source && !source->formats().isEmpty(); }

} // namespace

CPlainTextEdit::CPlainTextEdit(QWidget* parent)
    : QPlainTextEdit(parent)
{
}

bool CPlainTextEdit::canInsertFromMimeData(const QMimeData* source) const
{
    // The check must come first, so the base class never sees an empty source.
    return HoldsData(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void CPlainTextEdit::insertFromMimeData(const QMimeData* source)
{
    if (HoldsData(source))
        QPlainTextEdit::insertFromMimeData(source);
}
