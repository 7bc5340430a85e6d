#pragma once

#include <QElapsedTimer>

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

} // namespace wenu::bench
