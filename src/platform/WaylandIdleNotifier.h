#pragma once

#include "base/Clock.h"
#include "platform/IdleTime.h"

#include <QObject>

#include <memory>
#include <optional>

struct ext_idle_notification_v1;
struct ext_idle_notifier_v1;
struct wl_seat;

namespace wenu {

class WaylandConnection;

// Idle time from the compositor's ext-idle-notify-v1: it says when the user
// has been idle for a second and when input resumes (inputSeen). It tells no
// kinds of input apart, so every kind reads the same. Main thread only.
class WaylandIdleNotifier final : public IdleTime
{
    Q_OBJECT
public:
    static constexpr Clock::Duration threshold{1000};

    // Null when no compositor answers at displayName (as WaylandGlobals::probe
    // reads it) or it offers no idle notifier or no seat.
    static std::unique_ptr<WaylandIdleNotifier> connectTo(const QByteArray &displayName, Clock &clock);
    ~WaylandIdleNotifier() override;

    // Absent once the compositor went away.
    std::optional<double> secondsSince(InputKind kind) override;

private:
    WaylandIdleNotifier(std::unique_ptr<WaylandConnection> connection, Clock &clock);
    bool subscribe();

    static void idled(void *data, ext_idle_notification_v1 *);
    static void resumed(void *data, ext_idle_notification_v1 *);

    // Declared first: it outlives the objects made on it.
    std::unique_ptr<WaylandConnection> m_connection;
    Clock &m_clock;
    wl_seat *m_seat = nullptr;
    ext_idle_notifier_v1 *m_notifier = nullptr;
    ext_idle_notification_v1 *m_notification = nullptr;
    // When the compositor said the user went idle; absent while active.
    std::optional<Clock::Duration> m_idledAt;
};

} // namespace wenu
