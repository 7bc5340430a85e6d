/*
 * Maps onboarding steps and tooltips to and from their integer positions, and lists them in order.
 * The range checks, the lists and next all rest on the raw values running from 0 without gaps and
 * on the two counts below.
 */
#include "model/DesktopOnboardingStep.h"

namespace wenu {

namespace {

// Each count must be the last raw value plus one. If a step is added without raising it, the
// conversion rejects the new value and the list stops short of it.
constexpr int kStepCount = 6;
constexpr int kTooltipCount = 5;

} // namespace

int rawValue(DesktopOnboardingStep step)
{
    return static_cast<int>(step);
}

int rawValue(DesktopTooltipStep step)
{
    return static_cast<int>(step);
}

// The range is checked before the cast, since a cast alone would accept any number: 5 gives
// tooltips, while 6 and -1 give nothing.
std::optional<DesktopOnboardingStep> desktopOnboardingStepFromRawValue(int raw)
{
    if (raw < 0 || raw >= kStepCount)
        return std::nullopt;
    return static_cast<DesktopOnboardingStep>(raw);
}

std::optional<DesktopTooltipStep> desktopTooltipStepFromRawValue(int raw)
{
    if (raw < 0 || raw >= kTooltipCount)
        return std::nullopt;
    return static_cast<DesktopTooltipStep>(raw);
}

QList<DesktopOnboardingStep> allDesktopOnboardingSteps()
{
    QList<DesktopOnboardingStep> steps;
    for (int raw = 0; raw < kStepCount; ++raw)
        steps.append(static_cast<DesktopOnboardingStep>(raw));
    return steps;
}

// This order also decides which tooltip the onboarding progress offers next.
QList<DesktopTooltipStep> allDesktopTooltipSteps()
{
    QList<DesktopTooltipStep> steps;
    for (int raw = 0; raw < kTooltipCount; ++raw)
        steps.append(static_cast<DesktopTooltipStep>(raw));
    return steps;
}

QString title(DesktopOnboardingStep step)
{
    switch (step) {
    case DesktopOnboardingStep::welcome: return QStringLiteral("Welcome");
    case DesktopOnboardingStep::notifications: return QStringLiteral("Notifications");
    case DesktopOnboardingStep::voiceInput: return QStringLiteral("Voice Input");
    case DesktopOnboardingStep::accessibility: return QStringLiteral("Accessibility");
    case DesktopOnboardingStep::firstTask: return QStringLiteral("First Task");
    case DesktopOnboardingStep::tooltips: break;
    }
    return QStringLiteral("App Tour");
}

// The range check supplies the end: firstTask is 4 and leads to 5, tooltips would lead to 6 and
// gives nothing.
std::optional<DesktopOnboardingStep> next(DesktopOnboardingStep step)
{
    return desktopOnboardingStepFromRawValue(rawValue(step) + 1);
}

} // namespace wenu
