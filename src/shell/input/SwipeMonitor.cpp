/*
 * Passes scroll events to the tracker while running and turns its answers into swipe signals and a
 * swallow result. Where the source has no phases, it supplies the gesture's start from the time
 * between events.
 */
#include "shell/input/SwipeMonitor.h"

namespace wenu {

SwipeMonitor::SwipeMonitor(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{ }

void SwipeMonitor::start()
{
    stop();
    m_running = true;
}

void SwipeMonitor::stop()
{
    m_running = false;
    m_tracker.reset();
    m_lastScroll = Clock::Duration(-1);
}

bool SwipeMonitor::handleScroll(double dx, double dy, ScrollPhase phase, bool unphased)
{
    if (!m_running)
        return false;
    const Clock::Duration now = m_clock.monotonic();
    // Unphased events at 0, 100 and 250 ms: the first and the third begin a gesture.
    if (unphased && (m_lastScroll.count() < 0 || now - m_lastScroll >= gesturePause))
        phase = ScrollPhase::began;
    m_lastScroll = now;
    const SwipeStep step = m_tracker.handle(dx, dy, phase, m_shouldConsumeGestures);
    if (step.swipe == Swipe::right)
        Q_EMIT rightSwipe();
    else if (step.swipe == Swipe::left)
        Q_EMIT leftSwipe();
    return step.swallow;
}

} // namespace wenu
