/*
 * Checks that WakeMonitor reports a wake-up but not a suspend, and that it copes without a bus.
 * The fake service sends from its own bus connection, so its signals reach the monitor through the
 * bus as another process's would. The name has to be owned before the monitor is built, which the
 * first test asserts.
 */
#include "shell/startup/WakeMonitor.h"

#include "support/AwaitTask.h"
#include "support/LogRecorder.h"

#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace wenu;

namespace {

// Plays logind on the private session bus: owns its name and emits PrepareForSleep.
class FakeLogind
{
public:
    FakeLogind()
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-logind")))
    {
        // Fails when there is no session bus or the name is already taken.
        m_registered = m_bus.registerService(QStringLiteral("org.freedesktop.login1"));
    }
    // Qt keeps connections by name, so without this a later fake would be handed the same one.
    ~FakeLogind() { QDBusConnection::disconnectFromBus(QStringLiteral("fake-logind")); }
    bool isRegistered() const { return m_registered; }
    void prepareForSleep(bool sleeping)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                         QStringLiteral("org.freedesktop.login1.Manager"),
                                                         QStringLiteral("PrepareForSleep"));
        signal << sleeping;
        m_bus.send(signal);
    }

private:
    QDBusConnection m_bus;
    bool m_registered = false;
};

} // namespace

TEST(WakeMonitor, ReportsWakingButNotGoingToSleep)
{
    FakeLogind logind;
    ASSERT_TRUE(logind.isRegistered());
    WakeMonitor monitor(QDBusConnection::sessionBus());
    ASSERT_TRUE(monitor.isAvailable());
    QSignalSpy woke(&monitor, &WakeMonitor::woke);
    logind.prepareForSleep(true);
    logind.prepareForSleep(false);
    // The bus keeps the order of one sender's signals: going to sleep, sent
    // first, has been seen by the time waking is.
    ASSERT_TRUE(waitUntil([&] { return woke.size() == 1; }));
    // A report for going to sleep as well would have made this 2.
    EXPECT_EQ(woke.size(), 1);
}

TEST(WakeMonitor, SaysOnceThatItIsUnavailableWithoutABus)
{
    LogRecorder log;
    // A name that was never connected gives a connection object that is not connected.
    WakeMonitor monitor(QDBusConnection(QStringLiteral("no-such-connection")));
    EXPECT_FALSE(monitor.isAvailable());
    EXPECT_EQ(log.lines.size(), 1);
    // value(0) gives an empty string when nothing was logged, so this fails instead of crashing.
    EXPECT_TRUE(log.lines.value(0).startsWith(QStringLiteral("⚠️ [App] Wake notifications unavailable")));
}
