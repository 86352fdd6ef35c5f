/*
 * Carries a command id to a widget, either at once with an answer or through the event queue
 * without one.
 */
#include "ui/CommandEvent.h"

#include <QCoreApplication>
#include <QWidget>

CCommandEvent::CCommandEvent(uint16_t id)
    : QEvent(EventType()), m_id(id)
{
    // Cleared so that SendCommand returns true only if a receiver accepts the event.
    setAccepted(false);
}

QEvent::Type CCommandEvent::EventType()
{
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool SendCommand(QWidget* target, uint16_t id)
{
    if (!target)
        return false;
    CCommandEvent event(id);
    QCoreApplication::sendEvent(target, &event);
    return event.isAccepted();
}

void PostCommand(QWidget* target, uint16_t id)
{
    // Allocated on the heap because the event queue takes ownership and deletes it after delivery.
    if (target)
        QCoreApplication::postEvent(target, new CCommandEvent(id));
}
