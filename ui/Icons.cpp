#include "ui/Icons.h"

#include <QString>

QIcon LoadIcon(uint16_t id)
{
    return QIcon(QStringLiteral(":/icons/%1.png").arg(id));
}
