/*
 * Keeps one client widget fitted inside the pane and hands it the commands the pane receives.
 */
#include "ui/GreenPane.h"

#include "ui/CommandEvent.h"

#include <QCoreApplication>
#include <QPainter>

CGreenPane::CGreenPane(QWidget* parent)
    : QWidget(parent)
{
}

void CGreenPane::SetClient(QWidget* client, bool useMargin)
{
    m_client = client;
    m_bUseMargin = useMargin;
}

void CGreenPane::PlaceClient()
{
    if (!m_client)
        return;
    // With the margin of 1, a 100 by 50 pane places its client at (1, 1), sized 98 by 48.
    const int x = m_bUseMargin ? m_nMargin : 0;
    m_client->setGeometry(x, x, width() - 2 * x, height() - 2 * x);
}

void CGreenPane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_client)
        return;
    PlaceClient();
    update();
}

void CGreenPane::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_crBack);
}

bool CGreenPane::event(QEvent* event)
{
    if (event->type() == CCommandEvent::EventType()) {
        // The same event object is passed on, so the client's acceptance reaches the original
        // sender. Without a client it stays unaccepted.
        if (m_client)
            QCoreApplication::sendEvent(m_client, event);
        return true;
    }
    return QWidget::event(event);
}
