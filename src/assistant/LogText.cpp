/*
 * Prepares text for log lines, by decoding bodies strictly and by shortening text without
 * splitting characters.
 */
#include "assistant/LogText.h"

#include "base/Log.h"

#include <QStringDecoder>

namespace wenu {

QString bodyTextForLog(const QByteArray &body)
{
    // Stateless makes a sequence cut off at the end an error instead of keeping it for a next
    // call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(body);
    if (decoder.hasError())
        return QStringLiteral("Unknown error");
    return escapedForLog(text);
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
