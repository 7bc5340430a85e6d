#include "base/Log.h"

#include <QMutex>

#include <cstdio>

namespace wenu {

namespace {

QMutex sinkMutex;
LogSink installedSink;

void writeLine(const QString &line)
{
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

} // namespace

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
    std::swap(installedSink, sink);
    return sink;
}

} // namespace wenu
