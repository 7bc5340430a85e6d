/*
 * Swaps the log's sink for one that appends to a list, and puts the former sink back at the end.
 * Nested recorders must therefore end in reverse order.
 */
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
    // The installed sink holds this object's address, so the recorder must stay where it was made.
    LogRecorder(const LogRecorder &) = delete;
    LogRecorder &operator=(const LogRecorder &) = delete;

    bool contains(const QString &line) const { return lines.contains(line); }
    qsizetype count(const QString &line) const { return lines.count(line); }
    bool anyContains(const QString &text) const
    {
        for (const QString &line : lines) {
            if (line.contains(text))
                return true;
        }
        return false;
    }

    QStringList lines;

private:
    wenu::LogSink m_previous;
};
