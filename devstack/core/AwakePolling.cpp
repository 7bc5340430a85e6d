/*
 * keepAwake pushes a deadline 300 microseconds ahead and runs a zero-interval timer whose own
 * timeout stops it once the deadline has passed; further calls move the deadline without
 * restarting the timer.
 */
#include "devstack/core/AwakePolling.h"

namespace wenu::devstack {

AwakePolling::AwakePolling()
{
    m_timer.setInterval(0);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (std::chrono::steady_clock::now() >= m_until)
            m_timer.stop();
    });
}

AwakePolling &AwakePolling::instance()
{
    static AwakePolling polling;
    return polling;
}

void AwakePolling::keepAwake()
{
    m_until = std::chrono::steady_clock::now() + window;
    if (!m_timer.isActive())
        m_timer.start();
}

} // namespace wenu::devstack
