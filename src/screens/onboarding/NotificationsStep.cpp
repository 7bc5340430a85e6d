/*
 * Follows the notification permission for its page and runs the looping sample beside it. appear()
 * reads the status, then starts two independent timers: a repeating poll and a chain of single
 * shots that flips the sample. disappear() ends both, and the destructor calls it too. Because the
 * object can be deleted while a coroutine waits, the methods that touch members after an await
 * first check a QPointer to themselves.
 */
#include "screens/onboarding/NotificationsStep.h"

#include "base/Log.h"
#include "state/DesktopOnboardingCoordinator.h"

#include <QPointer>

namespace wenu {

NotificationsStep::NotificationsStep(DesktopOnboardingCoordinator &coordinator, OnboardingPermissions &permissions,
                                     Clock &clock, QObject *parent)
    : QObject(parent)
    , m_coordinator(coordinator)
    , m_permissions(permissions)
    , m_clock(clock)
{ }

NotificationsStep::~NotificationsStep()
{
    disappear();
}

QCoro::Task<> NotificationsStep::appear()
{
    const QPointer<NotificationsStep> self(this);
    const Access status = co_await m_permissions.notificationStatus();
    if (!self)
        co_return;
    m_status = status;
    Q_EMIT changed();
    m_looping = true;
    showSample(true);
    if (!m_poll)
        m_poll = m_clock.repeating(pollInterval, this, [this] { poll(); });
}

void NotificationsStep::disappear()
{
    m_looping = false;
    if (m_sample)
        m_sample->cancel();
    m_sample.reset();
    stopPolling();
}

void NotificationsStep::stopPolling()
{
    if (m_poll)
        m_poll->cancel();
    m_poll.reset();
}

void NotificationsStep::showSample(bool shown)
{
    // Ends the chain after disappear(). Otherwise each call books the opposite one: shown for 3
    // seconds, hidden for 1, a cycle of 4 seconds.
    if (!m_looping)
        return;
    m_sampleShown = shown;
    Q_EMIT changed();
    m_sample = m_clock.singleShot(shown ? sampleShown : sampleHidden, this, [this, shown] { showSample(!shown); });
}

QCoro::Task<> NotificationsStep::poll()
{
    const QPointer<NotificationsStep> self(this);
    const Access status = co_await m_permissions.notificationStatus();
    // Polling may have stopped while the answer was on its way, in which case m_poll is null and
    // the answer is dropped. An unchanged status emits nothing, so the page is not refreshed every
    // second.
    if (!self || !m_poll || status == m_status)
        co_return;
    m_status = status;
    // Once access is authorized there is nothing left to wait for, so the ticks end here.
    if (status == Access::authorized)
        stopPolling();
    Q_EMIT changed();
}

QCoro::Task<> NotificationsStep::requestPermission()
{
    // A second click during a running request is ignored. The flag is cleared on each way out
    // below, except where the object itself is gone.
    if (m_isRequesting)
        co_return;
    const QPointer<NotificationsStep> self(this);
    m_isRequesting = true;
    Q_EMIT changed();
    // The status is read afresh, since m_status can be up to a poll interval old and the user may
    // have changed the setting since.
    const Access current = co_await m_permissions.notificationStatus();
    if (!self)
        co_return;
    if (current == Access::denied) {
        m_isRequesting = false;
        Q_EMIT changed();
        m_permissions.openSettings(OnboardingPermissions::SettingsPane::notifications);
        co_return;
    }
    const OnboardingPermissions::NotificationRequest answer = co_await m_permissions.requestNotifications();
    if (!self)
        co_return;
    // Cleared before the answer is sorted, so all three outcomes announce a page that is no longer
    // requesting.
    m_isRequesting = false;
    if (answer.nobodyToAsk) {
        // Nothing to allow: the step is done, and the notifications show once
        // the desktop runs a service for them.
        Q_EMIT changed();
        logLine(QStringLiteral("ℹ️"), QStringLiteral("Onboarding"),
                QStringLiteral("No notification service answered - notifications show once the desktop runs one"));
        co_await finish();
        co_return;
    }
    if (answer.error) {
        Q_EMIT changed();
        logLine(QStringLiteral("❌"), QStringLiteral("Onboarding"),
                QStringLiteral("Notification permission error: ") + escapedForLog(*answer.error));
        m_permissions.openSettings(OnboardingPermissions::SettingsPane::notifications);
        co_return;
    }
    m_status = answer.granted ? Access::authorized : Access::denied;
    Q_EMIT changed();
}

QCoro::Task<> NotificationsStep::finish()
{
    co_await m_coordinator.completeStep(DesktopOnboardingStep::notifications, false);
}

} // namespace wenu
