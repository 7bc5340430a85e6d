#pragma once

#include "base/Clock.h"
#include "screens/onboarding/OnboardingPermissions.h"

#include <QObject>

namespace wenu {

class DesktopOnboardingCoordinator;

// The notifications page: the authorization it reads and follows once a
// second, the request behind "Allow Notifications", the sample notification
// that keeps dropping in and out, and the end of the step.
class NotificationsStep : public QObject
{
    Q_OBJECT

public:
    using Access = OnboardingPermissions::NotificationAccess;
    static constexpr Clock::Duration pollInterval = std::chrono::seconds(1);
    static constexpr Clock::Duration sampleShown = std::chrono::seconds(3);
    static constexpr Clock::Duration sampleHidden = std::chrono::seconds(1);

    NotificationsStep(DesktopOnboardingCoordinator &coordinator, OnboardingPermissions &permissions,
                      Clock &clock = Clock::current(), QObject *parent = nullptr);
    ~NotificationsStep() override;

    Access status() const { return m_status; }
    bool isAllowed() const { return m_status == Access::authorized; }
    bool isRequesting() const { return m_isRequesting; }
    bool isPolling() const { return m_poll != nullptr; }
    bool isSampleShown() const { return m_sampleShown; }

    // Reads the status, then starts the sample loop and the poll.
    QCoro::Task<> appear();
    void disappear();
    // Denied earlier: opens the settings instead of asking again. Where there
    // is nobody to ask (no permission needed, no service to show them), the
    // step ends as Continue would.
    QCoro::Task<> requestPermission();
    // Continue and "Skip for now" end the step alike.
    QCoro::Task<> finish();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> poll();
    void showSample(bool shown);
    void stopPolling();

    DesktopOnboardingCoordinator &m_coordinator;
    OnboardingPermissions &m_permissions;
    Clock &m_clock;
    Access m_status = Access::notDetermined;
    bool m_isRequesting = false;
    bool m_sampleShown = false;
    bool m_looping = false;
    Clock::TimerPtr m_poll;
    Clock::TimerPtr m_sample;
};

} // namespace wenu
