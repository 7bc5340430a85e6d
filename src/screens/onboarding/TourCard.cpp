/*
 * Presents the tour step held by the coordinator and moves the tour along. advance() and leave()
 * both go through move(), which hides the card, waits for the fade, has the coordinator record the
 * change, and then shows the card again or calls onFinished. The step itself stays in the
 * coordinator; this object keeps only the shown and advancing flags. Listeners should read the
 * state again on each `changed`.
 */
#include "screens/onboarding/TourCard.h"

#include "state/DesktopOnboardingCoordinator.h"

#include <QPointer>

namespace wenu {

TourStepContent TourCard::content(DesktopTooltipStep step)
{
    switch (step) {
    case DesktopTooltipStep::swipeGesture:
        return {QStringLiteral("hand.draw"), QStringLiteral("Navigation"),
                QStringLiteral("Two-finger swipe from anywhere to close the panel. Swipe from the top-left edge to "
                               "reopen (opens mini first, swipe again for full). Use swipe to close side panels too.")};
    case DesktopTooltipStep::tasks:
        return {QStringLiteral("checklist"), QStringLiteral("Tasks"),
                QStringLiteral("Check off tasks to complete them. View stats (graph icon), sort/filter (hamburger "
                               "icon), add tasks (plus icon). Click a task to edit.")};
    case DesktopTooltipStep::workSessions:
        return {QStringLiteral("clock.badge.checkmark"), QStringLiteral("Work Sessions"),
                QStringLiteral("Track focused work time with distraction detection. View stats (graph icon), past "
                               "sessions (calendar icon), and manage distracting apps/sites (gear icon).")};
    case DesktopTooltipStep::projects:
        return {QStringLiteral("folder.fill"), QStringLiteral("Projects"),
                QStringLiteral("Organize work into projects with multiple tasks. Track progress towards goals. Click "
                               "a project to view details and edit.")};
    case DesktopTooltipStep::chatButtons:
        return {QStringLiteral("bubble.left.and.bubble.right.fill"), QStringLiteral("Quick Actions"),
                QStringLiteral("Use the chat button to talk with Wenu - create tasks, add projects, or get insights "
                               "and the work session button to begin tracking your time.")};
    }
    return {};
}

TourCard::TourCard(DesktopOnboardingCoordinator &coordinator, std::function<void()> onFinished, Clock &clock,
                   QObject *parent)
    : QObject(parent)
    , m_coordinator(coordinator)
    , m_onFinished(std::move(onFinished))
    , m_clock(clock)
{
    connect(&coordinator, &DesktopOnboardingCoordinator::currentTooltipStepChanged, this, &TourCard::changed);
}

std::optional<DesktopTooltipStep> TourCard::step() const
{
    return m_coordinator.currentTooltipStep();
}

QString TourCard::counterText() const
{
    const auto current = step();
    if (!current)
        return {};
    // Raw values count from 0 and the text from 1, so a raw value of 2 reads "3 of 5".
    return QString::number(rawValue(*current) + 1) + QStringLiteral(" of ") + QString::number(stepCount);
}

bool TourCard::isLastStep() const
{
    // An empty optional never equals a value, so without a step this is false and the button says
    // "Next".
    return step() == DesktopTooltipStep::chatButtons;
}

QString TourCard::buttonText() const
{
    return isLastStep() ? QStringLiteral("Done") : QStringLiteral("Next");
}

bool TourCard::isDotFilled(int index) const
{
    const auto current = step();
    // Fills the dots up to and including the current one: at raw value 2, dots 0, 1 and 2 are
    // filled and 3 and 4 are not.
    return current && index <= rawValue(*current);
}

void TourCard::appear()
{
    m_shown = true;
    Q_EMIT changed();
}

QCoro::Task<> TourCard::advance()
{
    return move(&DesktopOnboardingCoordinator::advanceTooltip);
}

QCoro::Task<> TourCard::leave()
{
    return move(&DesktopOnboardingCoordinator::finishTour);
}

QCoro::Task<> TourCard::move(QCoro::Task<> (DesktopOnboardingCoordinator::*record)())
{
    // Each press records one step; a second press during the fade would skip one unseen.
    if (m_advancing || !step())
        co_return;
    // The card may be destroyed during either wait. The guard detects that, and the local
    // reference lets the step still be recorded without touching the card's members.
    const QPointer<TourCard> self(this);
    DesktopOnboardingCoordinator &coordinator = m_coordinator;
    // Both flags are set before the signal, so listeners can disable the button as the fade
    // begins.
    m_advancing = true;
    m_shown = false;
    Q_EMIT changed();
    co_await sleepFor(fadeOut, m_clock);
    co_await (coordinator.*record)();
    if (!self)
        co_return;
    m_advancing = false;
    if (!coordinator.currentTooltipStep()) {
        Q_EMIT changed();
        // The card stays hidden here, and nothing touches it after the callback.
        if (m_onFinished)
            m_onFinished();
        co_return;
    }
    m_shown = true;
    Q_EMIT changed();
}

} // namespace wenu
