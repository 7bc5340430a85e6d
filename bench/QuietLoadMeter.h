#pragma once

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace wenu::bench {

// What the process costs while it runs its event loop and nothing changes.
struct QuietLoad
{
    double wallSeconds = 0;
    double cpuSharePercent = 0; // of one core: user and system time over wall time
    double wakeUpsPerSecond = 0; // the event dispatcher's returns from waiting

    void print(const char *what) const
    {
        std::printf("measured %.1f s with %s\n", wallSeconds, what);
        std::printf("cpu_share_of_one_core_percent=%.4f\n", cpuSharePercent);
        std::printf("wake_ups_per_second=%.2f\n", wakeUpsPerSecond);
    }
};

// The measurement's length from the command line: seconds, 60 when not given.
inline int measuredSeconds(int argc, char **argv)
{
    return argc > 1 ? std::max(1, atoi(argv[1])) : 60;
}

inline double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Lets start-up settle for two seconds, then runs the event loop for seconds and measures it.
inline QuietLoad measureQuietLoad(int seconds)
{
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);

    qint64 wakeUps = 0;
    const QMetaObject::Connection counting = QObject::connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&wakeUps] { ++wakeUps; });
    const double cpuBefore = processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    QuietLoad load;
    load.wallSeconds = double(wall.nsecsElapsed()) / 1e9;
    load.cpuSharePercent = 100.0 * (processCpuSeconds() - cpuBefore) / load.wallSeconds;
    load.wakeUpsPerSecond = double(wakeUps) / load.wallSeconds;
    QObject::disconnect(counting);
    return load;
}

} // namespace wenu::bench
