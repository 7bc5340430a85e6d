#pragma once

#include "model/DesktopOnboardingStep.h"

#include <QObject>

#include <QCoro/QCoroTask>

#include <functional>

namespace wenu {

class DesktopOnboardingCoordinator;

// The onboarding container's logic: loads the progress when nobody has, tells
// which page shows, and once the five pages are done refreshes the data and
// reports completion, once.
class OnboardingFlow : public QObject
{
    Q_OBJECT

public:
    enum class Shown { loading, page, nothing };

    struct Actions
    {
        std::function<QCoro::Task<>()> loadData; // the application's data refresh
        std::function<void()> complete; // the root view's onboardingComplete
    };

    OnboardingFlow(DesktopOnboardingCoordinator &coordinator, Actions actions, QObject *parent = nullptr);

    Shown shown() const;
    DesktopOnboardingStep step() const;
    bool isTransitioning() const { return m_isTransitioning; }

    QCoro::Task<> appear();

Q_SIGNALS:
    void changed();

private:
    void progressChanged();
    QCoro::Task<> completeOnboarding();

    DesktopOnboardingCoordinator &m_coordinator;
    Actions m_actions;
    bool m_pagesDone;
    bool m_isTransitioning = false;
};

} // namespace wenu
