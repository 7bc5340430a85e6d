/*
 * Translates the coordinator's state into what the container shows, and ends onboarding when the
 * pages become done. Loading and step changes are passed on as changed; a progress change is also
 * checked for the turn from not done to done. That turn starts completeOnboarding(), which waits
 * for the data refresh before it reports completion.
 */
#include "screens/onboarding/OnboardingFlow.h"

#include "base/Log.h"
#include "state/DesktopOnboardingCoordinator.h"

namespace wenu {

OnboardingFlow::OnboardingFlow(DesktopOnboardingCoordinator &coordinator, Actions actions, QObject *parent)
    : QObject(parent)
    , m_coordinator(coordinator)
    , m_actions(std::move(actions))
    , m_pagesDone(coordinator.progress().arePagesDone())
{
    connect(&coordinator, &DesktopOnboardingCoordinator::isLoadingChanged, this, &OnboardingFlow::changed);
    connect(&coordinator, &DesktopOnboardingCoordinator::currentStepChanged, this, &OnboardingFlow::changed);
    connect(&coordinator, &DesktopOnboardingCoordinator::progressChanged, this, &OnboardingFlow::progressChanged);
}

OnboardingFlow::Shown OnboardingFlow::shown() const
{
    if (m_coordinator.isLoading())
        return Shown::loading;
    return step() == DesktopOnboardingStep::tooltips ? Shown::nothing : Shown::page;
}

DesktopOnboardingStep OnboardingFlow::step() const
{
    return m_coordinator.currentStep();
}

QCoro::Task<> OnboardingFlow::appear()
{
    if (m_coordinator.isLoading())
        co_await m_coordinator.loadProgress();
}

void OnboardingFlow::progressChanged()
{
    const bool done = m_coordinator.progress().arePagesDone();
    // Only a change counts. A flow created with the pages already done starts with m_pagesDone
    // true, so it does not complete again.
    const bool becameDone = done && !m_pagesDone;
    m_pagesDone = done;
    Q_EMIT changed();
    if (becameDone && !m_isTransitioning) {
        // Set before the call, because the coroutine runs at once up to its first wait. It is
        // never cleared, so progress that falls back and becomes done again starts no second
        // completion.
        m_isTransitioning = true;
        completeOnboarding();
    }
}

QCoro::Task<> OnboardingFlow::completeOnboarding()
{
    // Runs to its end even when the container goes meanwhile: the actions
    // belong to the root view, not to the container.
    const Actions actions = m_actions;
    logLine(QStringLiteral("📋"), QStringLiteral("Desktop"),
            QStringLiteral("Onboarding complete - refreshing data before transition..."));
    // Either action may be empty and is then skipped. Without loadData the completion follows
    // immediately.
    if (actions.loadData)
        co_await actions.loadData();
    logLine(QStringLiteral("📋"), QStringLiteral("Desktop"),
            QStringLiteral("Data refreshed, transitioning to main app"));
    if (actions.complete)
        actions.complete();
}

} // namespace wenu
