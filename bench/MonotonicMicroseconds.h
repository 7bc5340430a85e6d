#pragma once

#include <QElapsedTimer>

namespace wenu::bench {

// Microseconds on one monotonic clock for the whole benchmark process: a
// sender's stamp and a receipt on another socket (or thread) compare directly.
inline qint64 nowMicroseconds()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return clock.nsecsElapsed() / 1000;
}

} // namespace wenu::bench
