#pragma once

#include "base/Clock.h"
#include "model/DesktopOnboardingStep.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace wenu {

class DesktopOnboardingCoordinator;

// What one step of the guided tour says.
struct TourStepContent
{
    QString symbol;
    QString title;
    QString text;
};

// The guided tour's card: the step the coordinator is at, its counter and
// button, and Next, which fades the card, records the step and shows the next
// one, or ends the tour after the last.
class TourCard : public QObject
{
    Q_OBJECT

public:
    static constexpr int stepCount = 5;
    static constexpr Clock::Duration fadeOut = std::chrono::milliseconds(200);

    static TourStepContent content(DesktopTooltipStep step);

    // onFinished: the tour is over; the card goes for good.
    TourCard(DesktopOnboardingCoordinator &coordinator, std::function<void()> onFinished,
             Clock &clock = Clock::current(), QObject *parent = nullptr);

    std::optional<DesktopTooltipStep> step() const;
    // "1 of 5" … "5 of 5"; empty without a step.
    QString counterText() const;
    // "Next", or "Done" on the last step.
    QString buttonText() const;
    bool isLastStep() const;
    bool isDotFilled(int index) const;
    // True while the card is fully shown; false while it fades for the next step.
    bool isShown() const { return m_shown; }
    bool isAdvancing() const { return m_advancing; }

    void appear();
    // Next and Done; a press while one advances does nothing.
    QCoro::Task<> advance();
    // Escape: the tour ends where it stands, as Done on its last step ends it.
    QCoro::Task<> leave();

Q_SIGNALS:
    void changed();

private:
    // Fades the card, records through record, then shows the next step or ends the tour.
    QCoro::Task<> move(QCoro::Task<> (DesktopOnboardingCoordinator::*record)());

    DesktopOnboardingCoordinator &m_coordinator;
    std::function<void()> m_onFinished;
    Clock &m_clock;
    bool m_shown = false;
    bool m_advancing = false;
};

} // namespace wenu
