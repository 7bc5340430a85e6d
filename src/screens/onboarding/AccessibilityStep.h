#pragma once

#include "base/Clock.h"

#include <QObject>

#include <QCoro/QCoroTask>

namespace wenu {

class DesktopOnboardingCoordinator;
class OnboardingPermissions;

// The accessibility page: whether global input can be observed (the X11
// extensions), read once a second until it appears, and the end of the step.
class AccessibilityStep : public QObject
{
    Q_OBJECT

public:
    static constexpr Clock::Duration pollInterval = std::chrono::seconds(1);

    AccessibilityStep(DesktopOnboardingCoordinator &coordinator, OnboardingPermissions &permissions,
                      Clock &clock = Clock::current(), QObject *parent = nullptr);
    ~AccessibilityStep() override;

    bool isGranted() const { return m_granted; }
    bool isPolling() const { return m_poll != nullptr; }

    void appear();
    void disappear();
    void openSystemSettings();
    // Continue and "Skip for now" end the step alike.
    QCoro::Task<> finish();

Q_SIGNALS:
    void changed();

private:
    void poll();
    void stopPolling();

    DesktopOnboardingCoordinator &m_coordinator;
    OnboardingPermissions &m_permissions;
    Clock &m_clock;
    bool m_granted = false;
    Clock::TimerPtr m_poll;
};

} // namespace wenu
