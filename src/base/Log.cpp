/*
 * Builds log lines and hands each to one replaceable sink, or to standard output when none is
 * installed. Both logLine forms end in writeLine, which shares the sink with setLogSink under a
 * mutex. Escaping is a separate step: logLine prints its arguments as given, so callers pass
 * outside text through escapedForLog first.
 */
#include "base/Log.h"

#include <QMutex>

#include <algorithm>

#include <cstdio>

namespace wenu {

namespace {

QMutex sinkMutex;
LogSink installedSink;

void writeLine(const QString &line)
{
    // The sink is copied under the lock and called after its release, so a sink that itself logs
    // or calls setLogSink does not deadlock.
    LogSink sink;
    {
        QMutexLocker locker(&sinkMutex);
        sink = installedSink;
    }
    if (sink) {
        sink(line);
        return;
    }
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

bool needsEscape(char32_t c)
{
    // Joiners stay: they hold emoji sequences and scripts together and move nothing.
    if (c == 0x200C || c == 0x200D)
        return false;
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    // Only unpaired surrogates arrive here, because escapedForLog joins valid pairs first.
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph: return true;
    default: return false;
    }
}

void appendEscaped(QString &out, char32_t c)
{
    switch (c) {
    case U'\n': out += QLatin1String("\\n"); break;
    case U'\r': out += QLatin1String("\\r"); break;
    case U'\t': out += QLatin1String("\\t"); break;
    default: out += QStringLiteral("\\u{%1}").arg(uint(c), 0, 16);
    }
}

} // namespace

QString escapedForLog(QStringView text, qsizetype maxLength)
{
    // A negative limit counts as 0. With five units, a pair at indexes 2 and 3 and a limit of 3,
    // end drops to 2 and the note reports 3 more.
    qsizetype end = std::min(text.size(), std::max<qsizetype>(maxLength, 0));
    // Never cut a surrogate pair in half.
    if (end > 0 && end < text.size() && text[end - 1].isHighSurrogate() && text[end].isLowSurrogate())
        --end;
    QString out;
    out.reserve(end);
    for (qsizetype i = 0; i < end; ++i) {
        char32_t c = text[i].unicode();
        const bool pair = text[i].isHighSurrogate() && i + 1 < end && text[i + 1].isLowSurrogate();
        if (pair)
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
        if (needsEscape(c))
            appendEscaped(out, c);
        else
            out += text.mid(i, pair ? 2 : 1);
        if (pair)
            ++i;
    }
    if (end < text.size())
        out += QStringLiteral("… (%1 more characters)").arg(text.size() - end);
    return out;
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

void logLine(const QString &emoji, const QString &tag, const QString &message)
{
    // A line without an emoji starts with its tag or message.
    const QString mark = emoji.isEmpty() ? QString() : emoji + QLatin1Char(' ');
    if (tag.isEmpty())
        writeLine(mark + message);
    else
        writeLine(mark + QLatin1Char('[') + tag + QLatin1String("] ") + message);
}

void logLine(const QString &emoji, const QString &message)
{
    logLine(emoji, QString(), message);
}

LogSink setLogSink(LogSink sink)
{
    QMutexLocker locker(&sinkMutex);
    // After the swap the parameter holds the previous sink, which goes back to the caller.
    std::swap(installedSink, sink);
    return sink;
}

} // namespace wenu
