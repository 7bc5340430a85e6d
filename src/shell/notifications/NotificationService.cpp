/*
 * Sends desktop notifications over D-Bus and keeps the onboarding reminders running on timers.
 * Startup reloads saved reminders, arms a timer for each and asks whether a server answers; later
 * sends ask again while none has. A due reminder leaves the saved schedule and then goes out
 * through the same notify() as new insights, which records the server's id so that a click can be
 * matched to its kind. The pending list, its file and the timers are changed together, keyed by
 * the reminder's identifier. Since the object may be destroyed while a coroutine waits, members
 * are touched after a wait only once a QPointer has been checked.
 */
#include "shell/notifications/NotificationService.h"

#include "base/Log.h"

#include <QDBusPendingCall>
#include <QDBusServiceWatcher>
#include <QLocale>
#include <QPointer>
#include <QVariantMap>

#include <QCoro/QCoroDBusPendingCall>

namespace wenu {

namespace {

const QString tag = QStringLiteral("NotificationService");
const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
// The action a server runs when the notification itself is clicked.
const QString defaultAction = QStringLiteral("default");
// A desktop without a notification service must not hold up the caller for long.
constexpr int callTimeoutMs = 5000;

QDBusMessage methodCall(const QString &method)
{
    return QDBusMessage::createMethodCall(service, path, service, method);
}

} // namespace

const QString NotificationService::desktopEntry = QStringLiteral("wenu-desktop");

NotificationService::NotificationService(QDBusConnection bus, ReminderSchedule schedule, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_schedule(std::move(schedule))
    , m_clock(clock)
    , m_watcher(new QDBusServiceWatcher(
          service, m_bus, QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration,
          this))
{
    // Qt follows the name's owner: only the notification server's own
    // signals arrive here, never another peer's.
    m_bus.connect(service, path, service, QStringLiteral("ActionInvoked"), this, SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(service, path, service, QStringLiteral("NotificationClosed"), this,
                  SLOT(onNotificationClosed(uint, uint)));
    // The returned task is dropped here and in the other plain calls: a QCoro task starts at once
    // and runs to its end without an owner.
    connect(m_watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] { serviceAppeared(); });
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        // Its notifications went with it; the next one asks again.
        m_shown.clear();
        // The exchange stores the new status and compares the old one in a single step, so the
        // signal is sent only when the status was not already denied.
        if (std::exchange(m_status, AuthorizationStatus::denied) != AuthorizationStatus::denied)
            Q_EMIT authorizationChanged();
    });
    // Reminders left from an earlier run need their timers again, because only the schedule is
    // saved. Loading comes before the first check, whose answer arrives later through the event
    // loop.
    m_pending = m_schedule.load();
    for (const PendingReminder &reminder : std::as_const(m_pending))
        arm(reminder);
    checkAuthorization();
}

// Uses GetServerInformation as a probe: any proper reply counts as authorized and its contents are
// ignored, while an error or a timeout counts as denied. The signal goes out after each completed
// check, even when the status stays the same.
QCoro::Task<> NotificationService::checkAuthorization()
{
    QPointer<NotificationService> self(this);
    const QDBusPendingCall call = m_bus.asyncCall(methodCall(QStringLiteral("GetServerInformation")), callTimeoutMs);
    const QDBusMessage reply = co_await call;
    if (!self)
        co_return;
    m_status =
        reply.type() == QDBusMessage::ReplyMessage ? AuthorizationStatus::authorized : AuthorizationStatus::denied;
    logLine(QStringLiteral("📋"), tag, QStringLiteral("Authorization status: ") + QString::number(int(m_status)));
    Q_EMIT authorizationChanged();
}

QCoro::Task<> NotificationService::checkAgainUnlessAuthorized()
{
    if (!isAuthorized())
        co_await checkAuthorization();
}

QCoro::Task<> NotificationService::serviceAppeared()
{
    QPointer<NotificationService> self(this);
    co_await checkAuthorization();
    // The order of the tests matters: the refused flag is cleared only when a server has answered,
    // so a failed check leaves it set for the next server that appears.
    if (!self || !isAuthorized() || !std::exchange(m_remindersRefused, false))
        co_return;
    co_await scheduleOnboardingReminders();
}

// Zero and negative counts get the wording without a number, 1 gets the singular, and 3 gives "You
// have 3 new insights to review".
QString NotificationService::insightsBody(int count)
{
    if (count < 1)
        return QStringLiteral("You have new insights to review");
    if (count == 1)
        return QStringLiteral("You have a new insight to review");
    return QStringLiteral("You have ") + QString::number(count) + QStringLiteral(" new insights to review");
}

QString NotificationService::decimalText(double value)
{
    // The shortest form drops the fraction of a whole number, so 3600 / 3600.0 comes out as "1"
    // and gets ".0" added, while 1734.25 is left as it is.
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')))
        text += QLatin1String(".0");
    return text;
}

// Builds the identifier from the clock in seconds, moving at least one millisecond past the last
// one used. Two calls at 1734250 ms give "new-insights-1734.25" and then "new-insights-1734.251";
// a clock set back also continues from the last value.
QString NotificationService::newInsightsIdentifier()
{
    // Two notifications in the same millisecond would share an identifier.
    const qint64 nowMs = std::max(m_clock.now().toMSecsSinceEpoch(), m_lastInsightsMs + 1);
    m_lastInsightsMs = nowMs;
    return QStringLiteral("new-insights-") + decimalText(double(nowMs) / 1000.0);
}

QCoro::Task<> NotificationService::sendNewInsightsNotification(int count)
{
    QPointer<NotificationService> self(this);
    co_await checkAgainUnlessAuthorized();
    if (!self)
        co_return;
    if (!isAuthorized()) {
        logLine(QStringLiteral("⚠️"), tag, QStringLiteral("Cannot send notification - not authorized"));
        co_return;
    }
    const QString error = co_await notify(NotificationKind::newInsights, newInsightsIdentifier(),
                                          QStringLiteral("Wenu"), insightsBody(count));
    if (!self)
        co_return;
    if (error.isEmpty())
        logLine(QStringLiteral("✅"), tag, QStringLiteral("Sent new insights notification"));
    else
        logLine(QStringLiteral("❌"), tag, QStringLiteral("Failed to send notification: ") + escapedForLog(error));
}

// Replaces the whole set: old reminders are cancelled first, so calling this twice leaves no
// duplicates and restarts the delays from now. Without a server nothing is scheduled and the
// refusal is remembered, which lets serviceAppeared() call this again. The flag has to be set
// after the cancelling, which clears it.
QCoro::Task<> NotificationService::scheduleOnboardingReminders()
{
    QPointer<NotificationService> self(this);
    co_await cancelOnboardingReminders();
    if (!self)
        co_return;
    co_await checkAgainUnlessAuthorized();
    if (!self)
        co_return;
    if (!isAuthorized()) {
        logLine(QStringLiteral("⚠️"), tag, QStringLiteral("Cannot schedule onboarding reminders - not authorized"));
        m_remindersRefused = true;
        co_return;
    }
    const QList<OnboardingReminder> reminders = OnboardingReminder::all();
    for (const OnboardingReminder &reminder : reminders) {
        co_await scheduleOnboardingReminder(reminder);
        if (!self)
            co_return;
    }
    logLine(QStringLiteral("✅"), tag,
            QStringLiteral("Scheduled %1 onboarding reminder notifications").arg(reminders.size()));
}

QCoro::Task<> NotificationService::scheduleOnboardingReminder(const OnboardingReminder &reminder)
{
    // The due time is an absolute UTC moment, so it keeps its meaning across a restart: a delay of
    // 3600 s scheduled at 10:00 is due at 11:00, whether or not the program ran in between.
    const PendingReminder pending{reminder.identifier(), reminder.title, reminder.body,
                                  m_clock.now().toUTC().addSecs(reminder.delaySeconds)};
    m_pending.append(pending);
    // Saving comes before arming, so a timer exists only for a reminder that is in the file. When
    // the save fails, the entry just appended is taken out again to keep the list in step with the
    // file.
    if (!m_schedule.save(m_pending)) {
        m_pending.removeLast();
        logLine(QStringLiteral("❌"), tag,
                QStringLiteral("Failed to schedule onboarding reminder #%1: the schedule could not be saved")
                    .arg(reminder.number + 1));
        co_return;
    }
    arm(pending);
    logLine(QStringLiteral("📅"), tag,
            QStringLiteral("Scheduled onboarding reminder #%1 in %2 hours")
                .arg(reminder.number + 1)
                .arg(decimalText(double(reminder.delaySeconds) / 3600.0)));
}

// Finds reminders by their fixed identifiers, so those loaded from an earlier run are cancelled
// too, and other entries in the list stay. It never waits: the work is finished when the call
// returns, and the co_return at the end is what makes it the coroutine the interface asks for.
QCoro::Task<> NotificationService::cancelOnboardingReminders()
{
    m_remindersRefused = false;
    for (const OnboardingReminder &reminder : OnboardingReminder::all()) {
        const QString identifier = reminder.identifier();
        // take() gives a null pointer when no timer is stored under the identifier, for instance
        // after the reminder was delivered.
        if (Clock::TimerPtr timer = m_timers.take(identifier))
            timer->cancel();
        m_pending.removeIf([&](const PendingReminder &pending) { return pending.identifier == identifier; });
    }
    m_schedule.save(m_pending);
    logLine(QStringLiteral("🗑️"), tag, QStringLiteral("Cancelled onboarding reminder notifications"));
    co_return;
}

void NotificationService::arm(const PendingReminder &reminder)
{
    // An overdue reminder gets a delay of zero instead of a negative one: due in an hour gives
    // 3600000 ms, due ten minutes ago gives 0.
    const qint64 remainingMs = std::max<qint64>(0, m_clock.now().msecsTo(reminder.due));
    m_timers.insert(reminder.identifier,
                    m_clock.singleShot(std::chrono::milliseconds(remainingMs), this,
                                       [this, identifier = reminder.identifier] { deliver(identifier); }));
}

// Runs when a timer fires. The reminder is removed and the schedule saved before anything is
// shown, so a restart does not bring it back; a failure to show it is logged and not tried again.
void NotificationService::deliver(const QString &identifier)
{
    m_timers.remove(identifier);
    const auto found = std::find_if(m_pending.cbegin(), m_pending.cend(),
                                    [&](const PendingReminder &pending) { return pending.identifier == identifier; });
    if (found == m_pending.cend())
        return;
    // Copied out first, since erasing the entry invalidates the iterator.
    const PendingReminder reminder = *found;
    m_pending.erase(found);
    m_schedule.save(m_pending);
    showReminder(reminder);
}

// Takes the reminder by value because deliver() returns, and its local copy ends, while this
// coroutine still waits for the server.
QCoro::Task<> NotificationService::showReminder(PendingReminder reminder)
{
    const QPointer<NotificationService> self(this);
    const QString error =
        co_await notify(NotificationKind::onboardingReminder, reminder.identifier, reminder.title, reminder.body);
    if (self && !error.isEmpty())
        logLine(QStringLiteral("❌"), tag,
                QStringLiteral("Failed to show onboarding reminder: ") + escapedForLog(error));
}

QCoro::Task<QString> NotificationService::notify(NotificationKind kind, QString identifier, QString title, QString body)
{
    QPointer<NotificationService> self(this);
    QDBusMessage call = methodCall(QStringLiteral("Notify"));
    // No identifiers in the protocol: ours travels as a vendor hint, and a new
    // notification (replaces_id 0) never replaces an earlier one. The desktop
    // entry gives the server our name and icon and lets the desktop group us.
    const QVariantMap hints{{QStringLiteral("x-wenu-identifier"), identifier},
                            {QStringLiteral("desktop-entry"), desktopEntry},
                            {QStringLiteral("sound-name"), QStringLiteral("message-new-instant")}};
    // Actions travel as pairs of key and label; the key is what comes back in ActionInvoked.
    const QStringList actions{defaultAction, QStringLiteral("Open")};
    // The protocol fixes the order and the D-Bus types of these arguments, hence the explicit uint
    // and int. The final -1 leaves the display time to the server.
    call << QStringLiteral("Wenu") << uint(0) << desktopEntry << title << body << actions << hints << int(-1);
    const QDBusPendingCall pending = m_bus.asyncCall(call, callTimeoutMs);
    const QDBusMessage reply = co_await pending;
    // The result is the error message, or the error's name when the message is empty. It is the
    // peer's raw text, so callers escape it before logging.
    if (reply.type() != QDBusMessage::ReplyMessage)
        co_return reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
    if (self && !reply.arguments().isEmpty())
        self->remember(reply.arguments().constFirst().toUInt(), kind);
    co_return QString();
}

void NotificationService::remember(uint id, NotificationKind kind)
{
    // A server may use an id again, so the old entry goes first: the id then has one kind and
    // counts as the newest. Beyond 64 entries the oldest is dropped.
    m_shown.removeIf([id](const auto &shown) { return shown.first == id; });
    m_shown.append({id, kind});
    // A server need not say when it drops a notification.
    while (m_shown.size() > rememberedNotifications)
        m_shown.removeFirst();
}

// Servers may broadcast this signal for any program's notification, so only ids recorded by
// remember() are answered. The entry stays until the notification is closed, pushed out by newer
// ones, or the server goes away.
void NotificationService::onActionInvoked(uint id, const QString &actionKey)
{
    if (actionKey != defaultAction)
        return;
    const auto found =
        std::find_if(m_shown.cbegin(), m_shown.cend(), [id](const auto &shown) { return shown.first == id; });
    if (found == m_shown.cend())
        return; // another program's notification
    const NotificationKind kind = found->second;
    logLine(QStringLiteral("🔔"), tag,
            kind == NotificationKind::newInsights ? QStringLiteral("Insights notification opened")
                                                  : QStringLiteral("Onboarding reminder opened"));
    Q_EMIT opened(kind);
}

void NotificationService::onNotificationClosed(uint id, uint)
{
    m_shown.removeIf([id](const auto &shown) { return shown.first == id; });
}

} // namespace wenu
