#include "assistant/LogText.h"

#include <QStringDecoder>

namespace wenu {

QString printableForLog(QStringView text, qsizetype maxLength)
{
    QString result;
    result.reserve(qMin(text.size(), maxLength) + 1);
    qsizetype kept = 0;
    for (const QChar c : text) {
        if (kept == maxLength) {
            result += QChar(0x2026);
            break;
        }
        ++kept;
        const char16_t code = c.unicode();
        if (code == u'\n')
            result += QLatin1String("\\n");
        else if (code == u'\r')
            result += QLatin1String("\\r");
        else if (code == u'\t')
            result += QLatin1String("\\t");
        else if (code < 0x20 || (code >= 0x7f && code < 0xa0) || code == 0x2028 || code == 0x2029)
            result += QStringLiteral("\\u%1").arg(int(code), 4, 16, QLatin1Char('0'));
        else
            result += c;
    }
    return result;
}

QString bodyTextForLog(const QByteArray &body)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(body);
    if (decoder.hasError())
        return QStringLiteral("Unknown error");
    return printableForLog(text);
}

QString prefix(const QString &text, qsizetype count)
{
    if (count >= text.size())
        return text;
    // Never split a character made of a surrogate pair.
    if (count > 0 && text.at(count - 1).isHighSurrogate())
        --count;
    return text.left(count);
}

} // namespace wenu
