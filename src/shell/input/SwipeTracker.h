#pragma once

namespace wenu {

// Where a scroll event sits in a trackpad gesture.
enum class ScrollPhase { none, mayBegin, began, changed, ended, cancelled };

enum class Swipe { none, right, left };

struct SwipeStep
{
    bool swallow = false;
    Swipe swipe = Swipe::none;

    bool operator==(const SwipeStep &) const = default;
};

// Sums the horizontal movement of one scroll gesture and reports one swipe
// when the sum reaches the threshold in either direction.
class SwipeTracker
{
public:
    static constexpr double threshold = 20;
    // How much larger the horizontal than the vertical movement of an event must be.
    static constexpr double ratio = 1.2;

    SwipeStep handle(double dx, double dy, ScrollPhase phase, bool shouldConsumeGestures);
    void reset();

    double accumulatedDx() const { return m_accumulatedDx; }

private:
    double m_accumulatedDx = 0;
    bool m_firedThisGesture = false;
    bool m_isConsuming = false;
};

} // namespace wenu
