#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <ctime>
#include <functional>

namespace wenu::bench {

// CPU time of the calling thread: the work's own, without the waits of a busy machine.
inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct FrameTime
{
    double wallMs;
    double cpuMs;
};

inline FrameTime timed(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    const double cpu = threadCpuMs();
    work();
    return {timer.nsecsElapsed() / 1e6, threadCpuMs() - cpu};
}

// Runs what the event loop would run for a frame: the posted layout and paint requests.
inline void flushFrame()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
}

// A step and the frame it causes.
inline FrameTime timedFrame(const std::function<void()> &step)
{
    return timed([&step] {
        step();
        flushFrame();
    });
}

} // namespace wenu::bench
