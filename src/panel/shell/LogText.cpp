/*
 * Turns text and flags into strings for the log, replacing characters that could break or disturb
 * a line.
 */
#include "panel/shell/LogText.h"

namespace wenu::panel {

QString loggable(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else if (c.category() == QChar::Other_Control || c == QChar(0x2028) || c == QChar(0x2029))
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

QString loggable(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace wenu::panel
