/*
 * Pairs keys of the user's profile row with struct members, and turns the stored onboarding flags
 * into the model's DesktopOnboardingProgress. Most structs here cover a single column, so that one
 * setting can be read or written without the others. The onboarding record is the exception: it
 * reads four columns at once, one of them a nested object with a list of its own. Reading leaves
 * absent flags as empty optionals; makeDesktopOnboardingProgress then settles them to false.
 */
#include "backend/rows/ProfileRows.h"

#include "backend/rows/RowCodecDetail.h"

namespace wenu {

template <>
struct Columns<ProfileDisplayNameRecord>
{
    static constexpr auto list = std::tuple{column("display_name", &ProfileDisplayNameRecord::display_name)};
};

template <>
struct Columns<ProfileTimezoneRecord>
{
    static constexpr auto list = std::tuple{column("timezone", &ProfileTimezoneRecord::timezone)};
};

template <>
struct Columns<ConnectedAppsResponse>
{
    // The string decides the key, so the member may be spelled differently from the column.
    static constexpr auto list = std::tuple{column("connected_apps", &ConnectedAppsResponse::connectedApps)};
};

template <>
struct Columns<ProfileDisplayNameUpdatePayload>
{
    // The member is a plain QString while the record's is optional: a profile may lack a display
    // name, but a write has to supply a text.
    static constexpr auto list = std::tuple{
        column("display_name", &ProfileDisplayNameUpdatePayload::display_name),
    };
};

template <>
struct Columns<ProfileTimezoneUpdatePayload>
{
    static constexpr auto list = std::tuple{column("timezone", &ProfileTimezoneUpdatePayload::timezone)};
};

template <>
struct Columns<ConnectedAppsUpdatePayload>
{
    static constexpr auto list = std::tuple{
        column("connected_apps", &ConnectedAppsUpdatePayload::connected_apps),
    };
};

template <>
struct Columns<DesktopOnboardingProgressRecord>
{
    // Reached through ProfileOnboardingRecord, so it has no macro line below. A new flag needs a
    // member in the record, an entry here and a copy in makeDesktopOnboardingProgress; without the
    // copy the stored value is read but does not reach the model.
    static constexpr auto list = std::tuple{
        column("welcome_completed", &DesktopOnboardingProgressRecord::welcome_completed),
        column("notifications_granted", &DesktopOnboardingProgressRecord::notifications_granted),
        column("voice_input_granted", &DesktopOnboardingProgressRecord::voice_input_granted),
        column("voice_input_skipped", &DesktopOnboardingProgressRecord::voice_input_skipped),
        column("accessibility_granted", &DesktopOnboardingProgressRecord::accessibility_granted),
        column("first_task_created", &DesktopOnboardingProgressRecord::first_task_created),
        column("tooltip_swipe_shown", &DesktopOnboardingProgressRecord::tooltip_swipe_shown),
        column("tooltip_tasks_shown", &DesktopOnboardingProgressRecord::tooltip_tasks_shown),
        column("tooltip_sessions_shown", &DesktopOnboardingProgressRecord::tooltip_sessions_shown),
        column("tooltip_projects_shown", &DesktopOnboardingProgressRecord::tooltip_projects_shown),
        column("tooltip_chat_shown", &DesktopOnboardingProgressRecord::tooltip_chat_shown),
    };
};

template <>
struct Columns<ProfileOnboardingRecord>
{
    // ProfileOnboardingRecord::select names its columns instead of using *, so a column added here
    // must be added there too, or the reply will not contain it.
    static constexpr auto list = std::tuple{
        column("desktop_onboarding_completed", &ProfileOnboardingRecord::desktop_onboarding_completed),
        column("desktop_onboarding_progress", &ProfileOnboardingRecord::desktop_onboarding_progress),
        column("display_name", &ProfileOnboardingRecord::display_name),
        column("timezone", &ProfileOnboardingRecord::timezone),
    };
};

WENU_ROW_RECORD(ProfileOnboardingRecord)
WENU_ROW_RECORD(ProfileDisplayNameRecord)
WENU_ROW_RECORD(ProfileTimezoneRecord)
WENU_ROW_RECORD(ConnectedAppsResponse)
WENU_ROW_PAYLOAD(ProfileDisplayNameUpdatePayload)
WENU_ROW_PAYLOAD(ProfileTimezoneUpdatePayload)
WENU_ROW_PAYLOAD(ConnectedAppsUpdatePayload)

DesktopOnboardingProgress makeDesktopOnboardingProgress(const DesktopOnboardingProgressRecord &record)
{
    // Flags are copied one by one with no check between them, so voice input can come out both
    // granted and skipped if the row says so. A record holding just welcome_completed = true gives
    // welcomeCompleted true and the other ten flags false. The caller has to deal with a profile
    // that has no progress object, since this takes the record itself and not the optional.
    DesktopOnboardingProgress progress;
    progress.welcomeCompleted = record.welcome_completed.value_or(false);
    progress.notificationsGranted = record.notifications_granted.value_or(false);
    progress.voiceInputGranted = record.voice_input_granted.value_or(false);
    progress.voiceInputSkipped = record.voice_input_skipped.value_or(false);
    progress.accessibilityGranted = record.accessibility_granted.value_or(false);
    progress.firstTaskCreated = record.first_task_created.value_or(false);
    progress.tooltipSwipeShown = record.tooltip_swipe_shown.value_or(false);
    progress.tooltipTasksShown = record.tooltip_tasks_shown.value_or(false);
    progress.tooltipSessionsShown = record.tooltip_sessions_shown.value_or(false);
    progress.tooltipProjectsShown = record.tooltip_projects_shown.value_or(false);
    progress.tooltipChatShown = record.tooltip_chat_shown.value_or(false);
    return progress;
}

} // namespace wenu
