#pragma once

#include "model/DesktopOnboardingStep.h"
#include "model/ModelJson.h"

#include <QJsonObject>

#include <optional>

namespace wenu {

// What the user has done of the onboarding, stored as a JSON object in the profile row.
struct DesktopOnboardingProgress
{
    // The five page flags.
    bool welcomeCompleted = false;
    bool notificationsGranted = false;
    bool voiceInputGranted = false; // also set when the page was skipped
    bool voiceInputSkipped = false; // how the voice-input page ended; part of no rule
    bool accessibilityGranted = false;
    bool firstTaskCreated = false;
    // The five tooltip flags.
    bool tooltipSwipeShown = false;
    bool tooltipTasksShown = false;
    bool tooltipSessionsShown = false;
    bool tooltipProjectsShown = false;
    bool tooltipChatShown = false;

    bool operator==(const DesktopOnboardingProgress &) const = default;

    // All ten page and tooltip flags set, `voiceInputSkipped` false: how a profile marked
    // completed is taken whatever its progress object says.
    static DesktopOnboardingProgress completedProgress();

    // The member holding the shown flag of a tooltip.
    static bool DesktopOnboardingProgress::*shownFlag(DesktopTooltipStep step);

    // The first unfinished step; none when everything is done.
    std::optional<DesktopOnboardingStep> currentStep() const;
    // The next tooltip to show; none before the pages are done or after the tour.
    std::optional<DesktopTooltipStep> nextTooltipStep() const;

    bool arePagesDone() const;
    bool isTourDue() const;
    bool isComplete() const;
};

// All eleven keys, false ones included.
QJsonObject toJson(const DesktopOnboardingProgress &progress);

// Every key is optional (absent or null reads false); a non-boolean value fails the whole read.
template <>
std::optional<DesktopOnboardingProgress> fromJson<DesktopOnboardingProgress>(const QJsonValue &json, QString *error);

} // namespace wenu
