#pragma once

#include "base/Clock.h"
#include "platform/IdleTime.h"

#include <QDBusConnection>
#include <QObject>

#include <optional>

namespace wenu {

// Idle time from GNOME's compositor, org.gnome.Mutter.IdleMonitor on the
// session bus. Every read asks again without waiting and answers from the
// last reply, extended by the time since it came. Input after a second
// without any is reported as it comes, through the monitor's watches: one
// that fires once the user has been idle that long, then one that fires at
// the next input. Main thread only.
class GnomeIdleMonitor final : public IdleTime
{
    Q_OBJECT
public:
    static inline const QString service = QStringLiteral("org.gnome.Mutter.IdleMonitor");
    static inline const QString path = QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core");
    // A reply later than this is dropped and asked again.
    static constexpr int replyTimeoutMs = 2000;
    // How long without input before the next input is reported.
    static constexpr quint64 idleWatchMs = 1000;

    // Asks once at once, so that a value is ready by the first read.
    explicit GnomeIdleMonitor(Clock &clock, const QDBusConnection &bus = QDBusConnection::sessionBus(),
                              QObject *parent = nullptr);

    // Whether the service runs on bus now (one short call to the bus).
    static bool isOffered(const QDBusConnection &bus = QDBusConnection::sessionBus());

    // Absent until the first reply and after a failure.
    std::optional<double> secondsSince(InputKind kind) override;
    // The service is not on the bus (or refused the call): nothing will be known.
    bool hasFailed() const { return m_failed; }

Q_SIGNALS:
    // A reply or a failure came in.
    void answered();

private Q_SLOTS:
    void onWatchFired(uint id);

private:
    void ask();
    // Adds a watch and keeps its id in watch once the monitor answers.
    void addWatch(const QString &method, const QVariantList &arguments, uint *watch);

    Clock &m_clock;
    QDBusConnection m_bus;
    bool m_asking = false;
    bool m_failed = false;
    // The idle time of the last reply and when it came.
    std::optional<Clock::Duration> m_idle;
    Clock::Duration m_answeredAt{0};
    uint m_idleWatch = 0;
    uint m_activeWatch = 0;
};

} // namespace wenu
