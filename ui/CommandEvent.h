#pragma once
// Commands travel between widgets as events carrying the command id: menus,
// the tool bar and context menus send theirs to the frame; a pane passes the
// ones it gets to its client.

#include <QEvent>
#include <cstdint>

class QWidget;

class CCommandEvent : public QEvent
{
public:
    explicit CCommandEvent(uint16_t id);
    static QEvent::Type EventType();
    uint16_t Id() const { return m_id; }

private:
    uint16_t m_id;
};

// Sends the command to the widget at once; true when the widget accepted it.
bool SendCommand(QWidget* target, uint16_t id);
// Queues the command for the widget; it runs after the current handler returns.
void PostCommand(QWidget* target, uint16_t id);
