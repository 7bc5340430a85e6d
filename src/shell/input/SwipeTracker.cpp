/*
 * Carries a sum and two flags from event to event to decide when a gesture counts as a swipe and
 * which of its events to swallow.
 */
#include "shell/input/SwipeTracker.h"

#include <cmath>

namespace wenu {

SwipeStep SwipeTracker::handle(double dx, double dy, ScrollPhase phase, bool shouldConsumeGestures)
{
    if (phase == ScrollPhase::began || phase == ScrollPhase::mayBegin)
        reset();
    const bool ends = phase == ScrollPhase::ended || phase == ScrollPhase::cancelled;
    // With dy 10, a dx of 11 is turned away and 13 passes. An event turned away adds nothing to
    // the sum and is not swallowed, even in a gesture being consumed.
    if (!(std::abs(dx) > ratio * std::abs(dy))) {
        if (ends)
            m_isConsuming = false;
        return {};
    }
    if (shouldConsumeGestures && std::abs(dx) > 2 && !m_isConsuming)
        m_isConsuming = true;
    m_accumulatedDx += dx;
    Swipe swipe = Swipe::none;
    // Steps of 8, 8 and 8 fire on the third, at 24.
    if (!m_firedThisGesture && m_accumulatedDx >= threshold) {
        swipe = Swipe::right;
        m_firedThisGesture = true;
    } else if (!m_firedThisGesture && m_accumulatedDx <= -threshold) {
        swipe = Swipe::left;
        m_firedThisGesture = true;
    }
    const bool swallow = m_isConsuming;
    // After the answer: the ending event of a swallowed gesture is swallowed too.
    if (ends)
        reset();
    return {swallow, swipe};
}

void SwipeTracker::reset()
{
    m_accumulatedDx = 0;
    m_firedThisGesture = false;
    m_isConsuming = false;
}

} // namespace wenu
