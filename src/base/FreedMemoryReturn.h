#pragma once

#include "base/Clock.h"

#include <QObject>

namespace wenu {

// Hands the heap's free pages back to the system once the data has settled.
// A data load parses replies of several megabytes; glibc keeps what they used,
// which would otherwise stay resident for the life of the program.
class FreedMemoryReturn : public QObject
{
    Q_OBJECT

public:
    static constexpr Clock::Duration settleTime = std::chrono::seconds(2);

    explicit FreedMemoryReturn(Clock &clock = Clock::current(), QObject *parent = nullptr);

    // Large blocks (a reply's body, a list of thousands of items, the decoder's
    // buffers) are mapped on their own and go back to the system when freed,
    // rather than staying in the heap between reloads. Process-wide.
    static void returnLargeBlocksAtOnce();

    // Returns the memory settleTime after the last call.
    void schedule();

private:
    Clock &m_clock;
    Clock::TimerPtr m_timer;
};

} // namespace wenu
