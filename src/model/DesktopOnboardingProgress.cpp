/*
 * Works out where the user stands in the onboarding from a set of boolean flags, and stores those
 * flags as JSON. Progress runs in two stages: five pages in fixed order, then the tooltip tour,
 * which stays closed until the pages are done. The current step is not stored but derived from the
 * flags on each call. One table pairs flags with JSON keys for both reading and writing, and
 * shownFlag links each tooltip to its flag.
 */
#include "model/DesktopOnboardingProgress.h"

#include <array>

namespace wenu {

namespace {

// Pairs a member pointer with its JSON key, so one loop can serve every flag.
struct FlagKey
{
    bool DesktopOnboardingProgress::*flag;
    const char *key;
};

// A flag left out here is neither written nor read back, so it returns as false. The size must
// equal the number of rows: a larger one would leave null entries at the end for the loops to
// follow.
constexpr std::array<FlagKey, 11> kFlagKeys{{
    {&DesktopOnboardingProgress::welcomeCompleted, "welcome_completed"},
    {&DesktopOnboardingProgress::notificationsGranted, "notifications_granted"},
    {&DesktopOnboardingProgress::voiceInputGranted, "voice_input_granted"},
    {&DesktopOnboardingProgress::voiceInputSkipped, "voice_input_skipped"},
    {&DesktopOnboardingProgress::accessibilityGranted, "accessibility_granted"},
    {&DesktopOnboardingProgress::firstTaskCreated, "first_task_created"},
    {&DesktopOnboardingProgress::tooltipSwipeShown, "tooltip_swipe_shown"},
    {&DesktopOnboardingProgress::tooltipTasksShown, "tooltip_tasks_shown"},
    {&DesktopOnboardingProgress::tooltipSessionsShown, "tooltip_sessions_shown"},
    {&DesktopOnboardingProgress::tooltipProjectsShown, "tooltip_projects_shown"},
    {&DesktopOnboardingProgress::tooltipChatShown, "tooltip_chat_shown"},
}};

} // namespace

DesktopOnboardingProgress DesktopOnboardingProgress::completedProgress()
{
    DesktopOnboardingProgress progress;
    progress.welcomeCompleted = true;
    progress.notificationsGranted = true;
    progress.voiceInputGranted = true;
    progress.accessibilityGranted = true;
    progress.firstTaskCreated = true;
    // Goes through shownFlag, so a tooltip added to the step list and the mapping is covered here
    // as well.
    for (DesktopTooltipStep step : allDesktopTooltipSteps())
        progress.*shownFlag(step) = true;
    return progress;
}

// Returns a member pointer instead of a value, so the same mapping serves completedProgress for
// writing and nextTooltipStep for reading.
bool DesktopOnboardingProgress::*DesktopOnboardingProgress::shownFlag(DesktopTooltipStep step)
{
    switch (step) {
    case DesktopTooltipStep::swipeGesture: return &DesktopOnboardingProgress::tooltipSwipeShown;
    case DesktopTooltipStep::tasks: return &DesktopOnboardingProgress::tooltipTasksShown;
    case DesktopTooltipStep::workSessions: return &DesktopOnboardingProgress::tooltipSessionsShown;
    case DesktopTooltipStep::projects: return &DesktopOnboardingProgress::tooltipProjectsShown;
    case DesktopTooltipStep::chatButtons: break;
    }
    return &DesktopOnboardingProgress::tooltipChatShown;
}

// The first unset flag decides, whatever later ones say: with the welcome done, notifications not
// granted and a first task created, the step is notifications. The flags tested here and in
// arePagesDone must stay the same, or a page could be current while isComplete says true.
std::optional<DesktopOnboardingStep> DesktopOnboardingProgress::currentStep() const
{
    // voiceInputSkipped takes no part: a skipped page also sets voiceInputGranted.
    if (!welcomeCompleted)
        return DesktopOnboardingStep::welcome;
    if (!notificationsGranted)
        return DesktopOnboardingStep::notifications;
    if (!voiceInputGranted)
        return DesktopOnboardingStep::voiceInput;
    if (!accessibilityGranted)
        return DesktopOnboardingStep::accessibility;
    if (!firstTaskCreated)
        return DesktopOnboardingStep::firstTask;
    if (nextTooltipStep())
        return DesktopOnboardingStep::tooltips;
    return std::nullopt;
}

std::optional<DesktopTooltipStep> DesktopOnboardingProgress::nextTooltipStep() const
{
    if (!arePagesDone())
        return std::nullopt;
    // Takes the earliest tooltip not yet shown, even if later ones were: with swipe and projects
    // shown, tasks comes next.
    for (DesktopTooltipStep step : allDesktopTooltipSteps()) {
        if (!(this->*shownFlag(step)))
            return step;
    }
    return std::nullopt;
}

bool DesktopOnboardingProgress::arePagesDone() const
{
    return welcomeCompleted && notificationsGranted && voiceInputGranted && accessibilityGranted && firstTaskCreated;
}

// False both before the pages are done and after the tour, so isComplete has to ask for the pages
// separately.
bool DesktopOnboardingProgress::isTourDue() const
{
    return nextTooltipStep().has_value();
}

bool DesktopOnboardingProgress::isComplete() const
{
    return arePagesDone() && !isTourDue();
}

QJsonObject toJson(const DesktopOnboardingProgress &progress)
{
    QJsonObject json;
    for (const FlagKey &entry : kFlagKeys)
        putJson(json, entry.key, progress.*entry.flag);
    return json;
}

// Reads every key in the table before r.finish settles the result, and value_or turns an absent
// flag into false.
template <>
std::optional<DesktopOnboardingProgress> fromJson<DesktopOnboardingProgress>(const QJsonValue &json, QString *error)
{
    JsonReader r(json, error);
    DesktopOnboardingProgress progress;
    for (const FlagKey &entry : kFlagKeys)
        progress.*entry.flag = r.optionalFlag(entry.key).value_or(false);
    return r.finish(std::move(progress));
}

} // namespace wenu
