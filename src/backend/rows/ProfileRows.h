#pragma once

#include "backend/rows/RowCodec.h"

#include <QString>

#include <optional>

namespace wenu {

// The profiles columns that the backend service reads and writes one at a time
// (each read selects one column of the user's single row). Field names are the
// column names, except ConnectedAppsResponse::connectedApps (key
// connected_apps). The onboarding coordinator keeps its own profile records.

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
