/*
 * Turns a menu definition into a QMenu whose actions send their command ids to the target.
 */
#include "ui/CommandMenu.h"

#include "ui/CommandEvent.h"
#include "ui/CommandKeys.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

QMenu* BuildCommandMenu(const CMenuDef& def, QWidget* parent, QWidget* target)
{
    auto* menu = new QMenu(QString::fromUtf8(def.title), parent);
    // The menu may outlive the target; the guarded pointer then turns null and a triggered action
    // does nothing.
    QPointer<QWidget> receiver(target);
    for (const CMenuItem& item : def.items) {
        // Separators have a null caption, so they are handled before it is read.
        if (item.id == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromUtf8(item.caption));
        action->setData(item.id);
        action->setShortcuts(CommandKeys(item.id));
        const uint16_t id = item.id;
        QObject::connect(action, &QAction::triggered, menu, [receiver, id] {
            if (receiver)
                SendCommand(receiver, id);
        });
    }
    return menu;
}
