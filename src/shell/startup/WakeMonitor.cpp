/*
 * Turns logind's sleep signal into woke(): the constructor subscribes once and keeps the outcome
 * for isAvailable(). logind sends the signal twice per sleep, with true before it and false after
 * it, and the slot passes on just the false one.
 */
#include "shell/startup/WakeMonitor.h"

#include "base/Log.h"

namespace wenu {

WakeMonitor::WakeMonitor(QDBusConnection bus, QObject *parent)
    : QObject(parent)
{
    m_available = bus.isConnected()
        && bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                       QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                       SLOT(prepareForSleep(bool)));
    if (!m_available)
        logLine(QStringLiteral("⚠️"), QStringLiteral("App"),
                QStringLiteral("Wake notifications unavailable: no system bus or logind - the realtime channel will "
                               "not be rebuilt after sleep"));
}

void WakeMonitor::prepareForSleep(bool sleeping)
{
    if (!sleeping)
        Q_EMIT woke();
}

} // namespace wenu
