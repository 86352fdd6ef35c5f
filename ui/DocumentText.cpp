/*
 * PlainText brings separators and frame marks down to line feeds, the one line end WithLineEnds
 * looks for, so it has to run first.
 */
#include "ui/DocumentText.h"

QString WithLineEnds(QString text, const QString& lineEnd)
{
    if (lineEnd != QStringLiteral("\n"))
        text.replace(QLatin1Char('\n'), lineEnd);
    return text;
}

QString PlainText(QString raw)
{
    // Each replacement is one character for one, so the text's length and positions stay the same.
    for (QChar& c : raw) {
        switch (c.unicode()) {
        case 0xfdd0: // the beginning and the end of a frame
        case 0xfdd1:
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
            c = QLatin1Char('\n');
            break;
        case QChar::Nbsp:
            c = QLatin1Char(' ');
            break;
        default:
            break;
        }
    }
    return raw;
}
