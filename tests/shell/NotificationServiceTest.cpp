/*
 * Runs NotificationService against a fake notification server on the session bus, with a manual
 * clock driving the reminders. Messages cross the bus daemon, so a test waits with waitUntil for
 * what must arrive and uses roundTrip before checking that nothing more did. Services made by one
 * test share its schedule file and clock, which is how a restart is played through. A server meant
 * to be there from the start has to be created before makeService, because the first authorisation
 * check looks for it.
 */
#include "shell/notifications/NotificationService.h"

#include "FakeNotificationServer.h"
#include "base/ManualClock.h"
#include "support/AwaitTask.h"
#include "support/LogRecorder.h"

#include <QCoro/QCoroTask>
#include <QDBusPendingCall>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace wenu;
using namespace std::chrono_literals;

namespace {

class NotificationServiceTest : public ::testing::Test
{
protected:
    // Returns once the status has left notDetermined, whichever way it was decided: with a server
    // on the bus the service is authorised, without one it is not. Calls made before that would
    // meet an undecided service.
    std::unique_ptr<NotificationService> makeService()
    {
        auto service = std::make_unique<NotificationService>(QDBusConnection::sessionBus(),
                                                             ReminderSchedule(schedulePath()), clock);
        // The authorisation check is answered asynchronously.
        EXPECT_TRUE(waitUntil(
            [&] { return service->authorizationStatus() != NotificationService::AuthorizationStatus::notDetermined; }));
        return service;
    }
    QString schedulePath() const { return directory.filePath(QStringLiteral("reminders.json")); }
    // Keeps the order of the list, so comparing with allReminders checks the order of the
    // reminders as well as which ones are left.
    static QStringList identifiers(const QList<PendingReminder> &reminders)
    {
        QStringList ids;
        for (const PendingReminder &reminder : reminders)
            ids.append(reminder.identifier);
        return ids;
    }
    // waitFor runs an event loop until the task ends, so D-Bus replies the task awaits can come in
    // meanwhile.
    void run(QCoro::Task<> task) { QCoro::waitFor(std::move(task)); }
    // A call to the server on the service's own connection: the bus delivers
    // in order, so once it is answered every notification sent before it has
    // arrived, and anything not arrived was never sent.
    static void roundTrip()
    {
        // GetCapabilities suits this because the fake server records nothing for it, so shown
        // stays as it was.
        const QDBusPendingCall call = QDBusConnection::sessionBus().asyncCall(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("GetCapabilities")));
        // ASSERT_TRUE returns from this function only; the calling test goes on after a failure
        // here.
        ASSERT_TRUE(waitUntil([&] { return call.isFinished(); }));
    }

    QTemporaryDir directory;
    // The 250 ms are there to be seen in the insights identifier: this instant is 1772442000.25
    // seconds since the epoch.
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0, 0, 250), Qt::UTC)};
};

// Listed in the order they fall due, so an index names a reminder and mid(2) is what remains after
// the first two were shown.
const QStringList allReminders{
    QStringLiteral("com.wenu.desktop.onboarding-reminder-0"), QStringLiteral("com.wenu.desktop.onboarding-reminder-1"),
    QStringLiteral("com.wenu.desktop.onboarding-reminder-2"), QStringLiteral("com.wenu.desktop.onboarding-reminder-3"),
    QStringLiteral("com.wenu.desktop.onboarding-reminder-4")};

} // namespace

TEST(NotificationTexts, InsightsBodyAndDecimalText)
{
    // Zero and negative counts share the wording without a number, and 1 has a singular of its
    // own; the number appears from 2 upwards.
    const std::pair<int, QString> bodies[] = {
        {-3, QStringLiteral("You have new insights to review")},
        {0, QStringLiteral("You have new insights to review")},
        {1, QStringLiteral("You have a new insight to review")},
        {12, QStringLiteral("You have 12 new insights to review")},
    };
    for (const auto &[count, body] : bodies)
        EXPECT_EQ(NotificationService::insightsBody(count), body) << count;
    // Whole values keep one decimal, as in "72.0 hours", and a large value is written out with its
    // fraction instead of in exponent form.
    EXPECT_EQ(NotificationService::decimalText(1.0), QStringLiteral("1.0"));
    EXPECT_EQ(NotificationService::decimalText(72.0), QStringLiteral("72.0"));
    EXPECT_EQ(NotificationService::decimalText(1772442000.25), QStringLiteral("1772442000.25"));
}

TEST_F(NotificationServiceTest, SendsInsightsThroughTheDesktopServiceWithDistinctIdentifiers)
{
    FakeNotificationServer server;
    ASSERT_TRUE(server.isRegistered());
    LogRecorder log;
    auto service = makeService();
    EXPECT_TRUE(service->isAuthorized());
    EXPECT_TRUE(log.contains(QStringLiteral("📋 [NotificationService] Authorization status: 2")));

    run(service->sendNewInsightsNotification(3));
    // The identifier is made from the time, and the clock has not moved since the first call, so
    // the time alone would give both notifications the same one. The checks below want the first
    // to carry the plain time and the second to differ.
    run(service->sendNewInsightsNotification(1)); // same instant on the clock
    ASSERT_TRUE(waitUntil([&] { return server.shown.size() == 2; }));
    EXPECT_EQ(server.shown[0].summary, QStringLiteral("Wenu"));
    EXPECT_EQ(server.shown[0].body, QStringLiteral("You have 3 new insights to review"));
    EXPECT_EQ(server.shown[0].replacesId, 0u);
    EXPECT_EQ(server.shown[0].hints.value(QStringLiteral("x-wenu-identifier")).toString(),
              QStringLiteral("new-insights-1772442000.25"));
    // Only the difference is checked, so how the second identifier is made distinct stays free to
    // change.
    EXPECT_NE(server.shown[1].hints.value(QStringLiteral("x-wenu-identifier")),
              server.shown[0].hints.value(QStringLiteral("x-wenu-identifier")));
    EXPECT_TRUE(log.contains(QStringLiteral("✅ [NotificationService] Sent new insights notification")));
}

TEST_F(NotificationServiceTest, KeepsFiveRemindersOnAPersistedScheduleAndShowsThemWhenDue)
{
    FakeNotificationServer server;
    LogRecorder log;
    auto service = makeService();
    run(service->scheduleOnboardingReminders());
    clock.advance(30min);
    // The clock stands at 9:30 now, so the first reminder moves from 10:00 to 10:30 and the five
    // old ones are replaced, not added to.
    run(service->scheduleOnboardingReminders()); // counts again from here
    EXPECT_EQ(identifiers(service->pendingReminders()), allReminders);
    EXPECT_EQ(service->pendingReminders().first().due, clock.now().addSecs(3600));
    EXPECT_TRUE(log.contains(QStringLiteral("📅 [NotificationService] Scheduled onboarding reminder #1 in 1.0 hours")));
    EXPECT_TRUE(log.contains(QStringLiteral("📅 [NotificationService] Scheduled onboarding reminder #5 in 72.0 hours")));
    EXPECT_TRUE(log.contains(QStringLiteral("✅ [NotificationService] Scheduled 5 onboarding reminder notifications")));

    // It is now 10:29, past the 10:00 of the first schedule but a minute short of the second. Had
    // the old timer survived, its notification would have arrived by the end of the round trip.
    clock.advance(59min);
    roundTrip();
    EXPECT_TRUE(server.shown.isEmpty()) << "the first schedule was replaced";
    clock.advance(1min);
    ASSERT_TRUE(waitUntil([&] { return server.shown.size() == 1; }));
    EXPECT_EQ(server.shown[0].summary, QStringLiteral("Welcome to Wenu! 👋"));
    EXPECT_EQ(server.shown[0].body,
              QStringLiteral("Take a few minutes to complete your setup and start your productivity journey"));
    EXPECT_EQ(server.shown[0].hints.value(QStringLiteral("x-wenu-identifier")).toString(), allReminders[0]);

    // A restart picks the schedule up; one that fell due while closed shows at once.
    service.reset();
    // No service exists while these three hours pass, so the second reminder falls due with nobody
    // to show it. The new service knows of it only from the schedule file.
    clock.advance(3h);
    auto restarted = makeService();
    clock.advance(1ms); // lets the overdue reminder's immediate timer run
    EXPECT_EQ(identifiers(restarted->pendingReminders()), allReminders.mid(2));
    ASSERT_TRUE(waitUntil([&] { return server.shown.size() == 2; }));
    EXPECT_EQ(server.shown[1].summary, QStringLiteral("Almost there! ✨"));

    run(restarted->cancelOnboardingReminders());
    EXPECT_TRUE(restarted->pendingReminders().isEmpty());
    // A fresh ReminderSchedule reads the file itself, which shows that cancelling cleared the
    // stored schedule and not just the list in memory. Otherwise the reminders would return at the
    // next start.
    EXPECT_TRUE(ReminderSchedule(schedulePath()).load().isEmpty());
    // Well past the last reminder's 72 hours, so a timer left over from the cancelled schedule
    // would have fired by now.
    clock.advance(100h);
    roundTrip();
    EXPECT_EQ(server.shown.size(), 2);
}

TEST_F(NotificationServiceTest, WithoutTheServiceItPostsNothingButStillCancels)
{
    // Saved before the service is made, so that there is an old reminder to cancel. The list being
    // empty after the refused scheduling below shows that it was dropped, although nothing new
    // could take its place.
    ReminderSchedule(schedulePath())
        .save({{allReminders[2], QStringLiteral("t"), QStringLiteral("b"), clock.now().addSecs(60)}});
    LogRecorder log;
    auto service = makeService();
    EXPECT_FALSE(service->isAuthorized());
    EXPECT_TRUE(log.contains(QStringLiteral("📋 [NotificationService] Authorization status: 1")));
    run(service->scheduleOnboardingReminders());
    EXPECT_TRUE(service->pendingReminders().isEmpty());
    EXPECT_TRUE(log.contains(
        QStringLiteral("⚠️ [NotificationService] Cannot schedule onboarding reminders - not authorized")));
    run(service->sendNewInsightsNotification(2));
    EXPECT_TRUE(log.contains(QStringLiteral("⚠️ [NotificationService] Cannot send notification - not authorized")));
}

namespace {

// A peer on the bus that is not the notification server.
class Impostor
{
public:
    // A connection of its own gives this peer a bus name different from the server's, and that
    // sender is the one thing that sets its signal apart from a real click.
    Impostor()
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("impostor")))
    { }
    ~Impostor() { QDBusConnection::disconnectFromBus(QStringLiteral("impostor")); }

    // Claims a click on a notification; returns once the bus has routed it.
    void claimClick(uint id)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                         QStringLiteral("org.freedesktop.Notifications"),
                                                         QStringLiteral("ActionInvoked"));
        signal << id << QStringLiteral("default");
        m_bus.send(signal);
        // The bus handles a connection's messages in order: once it answers, the signal went out.
        m_bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                  QStringLiteral("/org/freedesktop/DBus"),
                                                  QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
    }

private:
    QDBusConnection m_bus;
};

} // namespace

TEST_F(NotificationServiceTest, ShowsTheProgramsNameAndIconAndOpensWhatWasClicked)
{
    FakeNotificationServer server;
    auto service = makeService();
    QList<NotificationKind> opened;
    QObject::connect(service.get(), &NotificationService::opened, [&](NotificationKind kind) { opened.append(kind); });
    run(service->sendNewInsightsNotification(2));
    run(service->scheduleOnboardingReminders());
    // The insights notification went out at once and the first reminder is due after this hour, so
    // shown holds them in that order and the two ids below can be taken by index.
    clock.advance(1h);
    ASSERT_TRUE(waitUntil([&] { return server.shown.size() == 2; }));
    for (const FakeNotificationServer::Shown &shown : std::as_const(server.shown)) {
        EXPECT_EQ(shown.appName, QStringLiteral("Wenu"));
        EXPECT_EQ(shown.appIcon, QStringLiteral("wenu-desktop"));
        EXPECT_EQ(shown.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("wenu-desktop"));
        EXPECT_TRUE(shown.actions.contains(QStringLiteral("default"))) << shown.actions.join(u',').toStdString();
    }
    const uint insights = server.shown[0].id;
    const uint reminder = server.shown[1].id;

    // Clicked in the reverse of the order they were shown, so the kind has to be found through the
    // id. Waiting for each click before sending the next keeps the order in opened certain.
    server.invoke(reminder);
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 1; }));
    server.invoke(insights);
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 2; }));
    EXPECT_EQ(opened, (QList<NotificationKind>{NotificationKind::onboardingReminder, NotificationKind::newInsights}));

    // Other buttons, other programs' notifications and other peers open nothing.
    server.invoke(insights, QStringLiteral("settings"));
    server.invoke(insights + 100);
    Impostor().claimClick(insights);
    // The server's reply follows its own two signals, and the bus has already routed the third, so
    // all of them reach the service before this returns.
    roundTrip();
    EXPECT_EQ(opened.size(), 2);
}

// The server's words are outside text: escaped for the log once, so a long
// one is cut where the log's limit says and the cut counts what it left out.
TEST_F(NotificationServiceTest, ARefusalIsLoggedInTheServersWordsEscapedOnce)
{
    FakeNotificationServer server;
    // The newline needs escaping and the run of x alone is as long as the limit, so the message is
    // both escaped and cut. Escaping the result a second time would give a text other than the one
    // expected below.
    server.refusal = QStringLiteral("Too many\nnotifications ") + QString(logTextLimit, u'x');
    LogRecorder log;
    auto service = makeService();
    run(service->sendNewInsightsNotification(1));
    run(service->scheduleOnboardingReminders());
    clock.advance(1h);
    const QString reminderLine =
        QStringLiteral("❌ [NotificationService] Failed to show onboarding reminder: ") + escapedForLog(server.refusal);
    // Only the reminder's line has to be waited for: it is sent from a timer that nobody awaits,
    // while run returned after the insights call had been refused and logged.
    ASSERT_TRUE(waitUntil([&] { return log.contains(reminderLine); })) << log.lines.join(u'\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("❌ [NotificationService] Failed to send notification: ")
                             + escapedForLog(server.refusal)));
    EXPECT_TRUE(server.shown.isEmpty());
}

TEST_F(NotificationServiceTest, AServerThatStartsLaterStillGetsTheNotifications)
{
    LogRecorder log;
    auto service = makeService();
    ASSERT_FALSE(service->isAuthorized());
    run(service->scheduleOnboardingReminders());
    EXPECT_TRUE(service->pendingReminders().isEmpty());

    // Held by pointer so that it can be taken off the bus in the middle of the test.
    auto server = std::make_unique<FakeNotificationServer>();
    ASSERT_TRUE(server->isRegistered());
    // The reminders refused for want of a server follow when one appears.
    ASSERT_TRUE(waitUntil([&] { return service->pendingReminders().size() == 5; }));
    EXPECT_TRUE(service->isAuthorized());
    // The clock has not moved, so this alone cannot tell the time of the refused call from the
    // time the server appeared; it does show that the full first delay of an hour applies.
    EXPECT_EQ(service->pendingReminders().first().due, clock.now().addSecs(3600));

    // Gone, and another one started: the next notification asks again rather
    // than waiting to hear of it.
    server.reset();
    ASSERT_TRUE(waitUntil([&] { return !service->isAuthorized(); }));
    // A different connection name, because this is a separate server with a bus connection of its
    // own.
    FakeNotificationServer later(QStringLiteral("later-notification-server"));
    // Sent without waiting for the service to notice the new server. run returns after the reply,
    // so the notification can be checked at once.
    run(service->sendNewInsightsNotification(1));
    ASSERT_EQ(later.shown.size(), 1);
    EXPECT_EQ(later.shown[0].body, QStringLiteral("You have a new insight to review"));
    EXPECT_TRUE(log.contains(QStringLiteral("✅ [NotificationService] Sent new insights notification")));
}
