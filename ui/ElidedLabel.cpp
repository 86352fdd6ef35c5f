/*
 * Draws a label's text cut to the width it has, working the cut out anew for each paint and tool
 * tip request, so both follow the current size, font and text.
 */
#include "ui/ElidedLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

// The zero width lets a layout make the label narrower than its text.
QSize CElidedLabel::sizeHint() const { return {0, QLabel::sizeHint().height()}; }

QSize CElidedLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

QString CElidedLabel::ShownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

bool CElidedLabel::event(QEvent* event)
{
    // A tool tip set on the label wins and is left to QLabel.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (ShownText() != text())
            QToolTip::showText(help->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

void CElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), alignment(), palette(), isEnabled(), ShownText(),
                          foregroundRole());
}
