#pragma once

#include "base/Clock.h"
#include "shell/notifications/Notifier.h"
#include "shell/notifications/OnboardingReminder.h"
#include "shell/notifications/ReminderSchedule.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <QObject>

namespace wenu {

// Local notifications through the desktop's org.freedesktop.Notifications
// service. It counts as authorised when the service answers. The onboarding
// reminders wait in a persisted schedule and are shown when due while the
// program runs (overdue ones at the next start).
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

Q_SIGNALS:
    void authorizationChanged();

private:
    QCoro::Task<> scheduleOnboardingReminder(const OnboardingReminder &reminder);
    // Sends one notification; the error text, empty on success.
    QCoro::Task<QString> notify(QString identifier, QString title, QString body);
    void arm(const PendingReminder &reminder);
    void deliver(const QString &identifier);
    QString newInsightsIdentifier();

    QDBusConnection m_bus;
    ReminderSchedule m_schedule;
    Clock &m_clock;
    AuthorizationStatus m_status = AuthorizationStatus::notDetermined;
    QList<PendingReminder> m_pending;
    QHash<QString, Clock::TimerPtr> m_timers;
    qint64 m_lastInsightsMs = 0;
};

} // namespace wenu
