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
    static constexpr auto list = std::tuple{column("connected_apps", &ConnectedAppsResponse::connectedApps)};
};

template <>
struct Columns<ProfileDisplayNameUpdatePayload>
{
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

WENU_ROW_RECORD(ProfileDisplayNameRecord)
WENU_ROW_RECORD(ProfileTimezoneRecord)
WENU_ROW_RECORD(ConnectedAppsResponse)
WENU_ROW_PAYLOAD(ProfileDisplayNameUpdatePayload)
WENU_ROW_PAYLOAD(ProfileTimezoneUpdatePayload)
WENU_ROW_PAYLOAD(ConnectedAppsUpdatePayload)

} // namespace wenu
