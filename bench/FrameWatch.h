#pragma once

#include <QRect>

#include <xcb/xcb.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace wenu::bench {

// Watches one window from a connection of its own, on a thread of its own, as
// another X client would: every 5 ms it pings the window (_NET_WM_PING, which
// the window's GUI thread answers when it turns its event loop, so the longest
// round trip is the longest stall), and it notes every damage the window's
// drawing reports (X damage events: its frames as the X server sees them).
// Times are bench::nowMicroseconds().
class FrameWatch
{
public:
    struct Ping
    {
        qint64 sentUs;
        qint64 roundTripUs; // -1 while unanswered
    };
    struct Damage
    {
        qint64 atUs;
        QRect area; // in the window
    };

    explicit FrameWatch(xcb_window_t window);
    ~FrameWatch();
    FrameWatch(const FrameWatch &) = delete;
    FrameWatch &operator=(const FrameWatch &) = delete;

    bool isWatching() const { return m_watching; }
    // The longest round trip of the pings sent from fromUs up to toUs; a ping
    // still unanswered counts up to toUs.
    qint64 longestRoundTripUs(qint64 fromUs, qint64 toUs) const;
    // The first damage after fromUs that is not wholly inside ignored (the
    // pressed control's own look), or -1.
    qint64 firstDamageAfterUs(qint64 fromUs, const QRect &ignored) const;
    // Damage events from fromUs up to toUs.
    int damagesBetween(qint64 fromUs, qint64 toUs) const;
    // What came from fromUs up to toUs, for a trace.
    std::vector<Damage> damages(qint64 fromUs, qint64 toUs) const;
    std::vector<Ping> pings(qint64 fromUs, qint64 toUs) const;

private:
    void run();

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_window;
    std::atomic<bool> m_stop{false};
    bool m_watching = false;
    mutable std::mutex m_mutex;
    std::vector<Ping> m_pings;
    std::vector<Damage> m_damages;
    std::thread m_thread;
};

} // namespace wenu::bench
