#include "ui/DeferredIconEngine.h"

#include <QPainter>

void CDeferredIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    const QPaintDevice* device = painter->device();
    const qreal ratio = device ? device->devicePixelRatio() : 1.0;
    painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
}

QSize CDeferredIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    // The size of the pixmap the icon would give, as for an icon decoded at once.
    return Made().isNull() ? QSize() : pixmap(size, mode, state).size();
}

QPixmap CDeferredIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    // At one device pixel per pixel the icon answers in device pixels.
    return Made().pixmap(size, 1.0, mode, state);
}

QList<QSize> CDeferredIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    return Made().availableSizes(mode, state);
}

bool CDeferredIconEngine::isNull()
{
    return Made().isNull();
}

QIcon& CDeferredIconEngine::Made()
{
    if (!m_icon)
        m_icon = Make();
    return *m_icon;
}
