/*
 * Collects a command's shortcuts from each matching row of the key table.
 */
#include "ui/CommandKeys.h"

#include "ui/CommandTable.h"

QList<QKeySequence> CommandKeys(uint16_t id)
{
    QList<QKeySequence> keys;
    for (const CCommandKeys& entry : kCommandKeys) {
        if (entry.id != id)
            continue;
        // Unfilled slots of the three-key array hold Key_unknown and are skipped.
        for (const QKeyCombination key : entry.keys)
            if (key.key() != Qt::Key_unknown)
                keys.push_back(QKeySequence(key));
        // Ctrl+S, for example, is listed once though Save's standard bindings may repeat it.
        if (entry.standard != QKeySequence::UnknownKey)
            for (const QKeySequence& key : QKeySequence::keyBindings(entry.standard))
                if (!keys.contains(key))
                    keys.push_back(key);
    }
    return keys;
}
