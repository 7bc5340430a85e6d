/*
 * Copies at most maxLength UTF-16 units of the text, escaping what could break a log line.
 */
#include "state/core/PrintableText.h"

namespace wenu {

QString printableText(const QString &text, qsizetype maxLength)
{
    const bool cut = text.size() > maxLength;
    qsizetype kept = std::min(text.size(), maxLength);
    // Never half a surrogate pair.
    if (cut && kept > 0 && text.at(kept - 1).isHighSurrogate())
        --kept;
    QString printable;
    printable.reserve(kept + 1);
    for (const QChar c : QStringView(text).left(kept)) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            printable += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            printable += c;
    }
    if (cut)
        printable += QChar(0x2026);
    return printable;
}

} // namespace wenu
