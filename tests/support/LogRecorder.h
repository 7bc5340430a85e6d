#pragma once

#include "base/Log.h"

#include <QStringList>

// Captures log lines for the life of the recorder.
class LogRecorder
{
public:
    LogRecorder()
        : m_previous(wenu::setLogSink([this](const QString &line) { lines.append(line); }))
    { }
    ~LogRecorder() { wenu::setLogSink(m_previous); }
    bool contains(const QString &line) const { return lines.contains(line); }

    QStringList lines;

private:
    wenu::LogSink m_previous;
};
