#pragma once

#include "base/Clock.h"
#include "shell/notifications/Notifier.h"
#include "shell/notifications/OnboardingReminder.h"
#include "shell/notifications/ReminderSchedule.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <QObject>

class QDBusServiceWatcher;

namespace wenu {

// Local notifications through the desktop's org.freedesktop.Notifications
// service, shown with the program's name, icon and desktop entry. It counts as
// authorised when the service answers; a desktop without one is asked again
// before the next notification and when a service appears, so a notification
// server that starts after the program still gets them (reminders refused for
// want of one are scheduled then). The onboarding reminders wait in a
// persisted schedule and are shown when due while the program runs (overdue
// ones at the next start). Clicking one of its notifications reports opened().
class NotificationService : public QObject, public Notifier
{
    Q_OBJECT
    Q_PROPERTY(bool isAuthorized READ isAuthorized NOTIFY authorizationChanged)

public:
    enum class AuthorizationStatus { notDetermined = 0, denied = 1, authorized = 2 };

    NotificationService(QDBusConnection bus, ReminderSchedule schedule, Clock &clock = Clock::current(),
                        QObject *parent = nullptr);

    bool isAuthorized() const { return m_status == AuthorizationStatus::authorized; }
    AuthorizationStatus authorizationStatus() const { return m_status; }
    QList<PendingReminder> pendingReminders() const { return m_pending; }

    QCoro::Task<> checkAuthorization();
    QCoro::Task<> sendNewInsightsNotification(int count) override;
    QCoro::Task<> scheduleOnboardingReminders() override;
    QCoro::Task<> cancelOnboardingReminders() override;

    static QString insightsBody(int count);
    // A double in its shortest round-trip text with at least one decimal ("1.0", "1734.25").
    static QString decimalText(double value);

    // The desktop entry and the themed icon the notifications name.
    static const QString desktopEntry;
    // Notifications whose clicks are still answered; older ones are forgotten.
    static constexpr int rememberedNotifications = 64;

Q_SIGNALS:
    void authorizationChanged();
    // The person clicked one of our notifications (its default action).
    void opened(wenu::NotificationKind kind);

private Q_SLOTS:
    void onActionInvoked(uint id, const QString &actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    QCoro::Task<> scheduleOnboardingReminder(const OnboardingReminder &reminder);
    // A desktop that had no notification service may have one now.
    QCoro::Task<> checkAgainUnlessAuthorized();
    QCoro::Task<> serviceAppeared();
    QCoro::Task<> showReminder(PendingReminder reminder);
    // Sends one notification; the peer's error text as it came, empty on success.
    QCoro::Task<QString> notify(NotificationKind kind, QString identifier, QString title, QString body);
    void remember(uint id, NotificationKind kind);
    void arm(const PendingReminder &reminder);
    void deliver(const QString &identifier);
    QString newInsightsIdentifier();

    QDBusConnection m_bus;
    ReminderSchedule m_schedule;
    Clock &m_clock;
    QDBusServiceWatcher *m_watcher;
    AuthorizationStatus m_status = AuthorizationStatus::notDetermined;
    QList<PendingReminder> m_pending;
    QHash<QString, Clock::TimerPtr> m_timers;
    qint64 m_lastInsightsMs = 0;
    // Reminders were asked for while no service answered.
    bool m_remindersRefused = false;
    // The server's ids of the notifications shown, oldest first.
    QList<std::pair<uint, NotificationKind>> m_shown;
};

} // namespace wenu
