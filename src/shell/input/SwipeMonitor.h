#pragma once

#include "base/Clock.h"
#include "shell/input/SwipeTracker.h"

#include <QObject>

namespace wenu {

// Two-finger horizontal swipes, once per gesture. Scroll events come from two
// places: observed anywhere on the screen (never swallowed, as X11 cannot) and
// over our own panel, where a gesture can be swallowed.
class SwipeMonitor : public QObject
{
    Q_OBJECT

public:
    // X11 scrolling has no phases: a pause this long starts a new gesture.
    static constexpr Clock::Duration gesturePause = std::chrono::milliseconds(150);

    explicit SwipeMonitor(Clock &clock = Clock::current(), QObject *parent = nullptr);

    bool shouldConsumeGestures() const { return m_shouldConsumeGestures; }
    void setShouldConsumeGestures(bool consume) { m_shouldConsumeGestures = consume; }

    void start();
    void stop();
    bool isRunning() const { return m_running; }

    // One scroll event in points (positive dx: fingers to the right). phase
    // none with unphased true means the source has no phases at all. True: swallow it.
    bool handleScroll(double dx, double dy, ScrollPhase phase, bool unphased = false);

Q_SIGNALS:
    void rightSwipe();
    void leftSwipe();

private:
    Clock &m_clock;
    SwipeTracker m_tracker;
    bool m_shouldConsumeGestures = false;
    bool m_running = false;
    Clock::Duration m_lastScroll{-1};
};

} // namespace wenu
