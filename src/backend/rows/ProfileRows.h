#pragma once

#include "backend/rows/RowCodec.h"
#include "model/DesktopOnboardingProgress.h"

#include <QString>

#include <optional>

namespace wenu {

// The profiles columns that the backend service reads and writes one at a time
// (each read selects one column of the user's single row). Field names are the
// column names, except ConnectedAppsResponse::connectedApps (key
// connected_apps).

struct ProfileDisplayNameRecord
{
    static constexpr char select[] = "display_name";

    std::optional<QString> display_name{};

    bool operator==(const ProfileDisplayNameRecord &) const = default;
};

struct ProfileTimezoneRecord
{
    static constexpr char select[] = "timezone";

    std::optional<QString> timezone{};

    bool operator==(const ProfileTimezoneRecord &) const = default;
};

// "none", "desktop", "mobile" or "both"; serves both connected-apps operations.
struct ConnectedAppsResponse
{
    static constexpr char select[] = "connected_apps";

    std::optional<QString> connectedApps{};

    bool operator==(const ConnectedAppsResponse &) const = default;
};

// The onboarding progress object of a profile row: every flag may be absent or
// null (read as false), a flag of another type fails the read.
struct DesktopOnboardingProgressRecord
{
    std::optional<bool> welcome_completed{};
    std::optional<bool> notifications_granted{};
    std::optional<bool> voice_input_granted{};
    std::optional<bool> voice_input_skipped{};
    std::optional<bool> accessibility_granted{};
    std::optional<bool> first_task_created{};
    std::optional<bool> tooltip_swipe_shown{};
    std::optional<bool> tooltip_tasks_shown{};
    std::optional<bool> tooltip_sessions_shown{};
    std::optional<bool> tooltip_projects_shown{};
    std::optional<bool> tooltip_chat_shown{};

    bool operator==(const DesktopOnboardingProgressRecord &) const = default;
};

// The onboarding columns of the user's profile row.
struct ProfileOnboardingRecord
{
    static constexpr char select[] =
        "desktop_onboarding_completed, desktop_onboarding_progress, display_name, timezone";

    std::optional<bool> desktop_onboarding_completed{};
    std::optional<DesktopOnboardingProgressRecord> desktop_onboarding_progress{};
    std::optional<QString> display_name{};
    std::optional<QString> timezone{};

    bool operator==(const ProfileOnboardingRecord &) const = default;
};

DesktopOnboardingProgress makeDesktopOnboardingProgress(const DesktopOnboardingProgressRecord &record);

struct ProfileDisplayNameUpdatePayload
{
    QString display_name;

    bool operator==(const ProfileDisplayNameUpdatePayload &) const = default;
};

struct ProfileTimezoneUpdatePayload
{
    QString timezone;

    bool operator==(const ProfileTimezoneUpdatePayload &) const = default;
};

// The connected-apps write.
struct ConnectedAppsUpdatePayload
{
    QString connected_apps;

    bool operator==(const ConnectedAppsUpdatePayload &) const = default;
};

} // namespace wenu
