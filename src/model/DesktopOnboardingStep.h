#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace wenu {

// The onboarding pages and the tour, in order; the raw value is the position.
enum class DesktopOnboardingStep {
    welcome = 0,
    notifications = 1,
    voiceInput = 2,
    accessibility = 3,
    firstTask = 4,
    tooltips = 5,
};

// The tour's tooltips, in the order they are shown.
enum class DesktopTooltipStep {
    swipeGesture = 0,
    tasks = 1,
    workSessions = 2,
    projects = 3,
    chatButtons = 4,
};

int rawValue(DesktopOnboardingStep step);
int rawValue(DesktopTooltipStep step);
std::optional<DesktopOnboardingStep> desktopOnboardingStepFromRawValue(int raw);
std::optional<DesktopTooltipStep> desktopTooltipStepFromRawValue(int raw);

QList<DesktopOnboardingStep> allDesktopOnboardingSteps();
QList<DesktopTooltipStep> allDesktopTooltipSteps();

// The step's name in the onboarding log ("Welcome", ..., "App Tour").
QString title(DesktopOnboardingStep step);

// The following step; none after `tooltips`.
std::optional<DesktopOnboardingStep> next(DesktopOnboardingStep step);

} // namespace wenu
