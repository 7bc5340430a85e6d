#pragma once

#include <QString>

namespace wenu {

// Why an update check or install failed. Network failures carry the codes the
// user-facing texts are keyed on (-1001 timed out, -1003 host not found, -1004
// cannot connect, -1009 offline); the updater's own failures (bad feed, HTTP
// status, no download, no browser for it) have fromUpdater set.
struct UpdateError
{
    static constexpr int timedOut = -1001;
    static constexpr int hostNotFound = -1003;
    static constexpr int cannotConnect = -1004;
    static constexpr int offline = -1009;
    static constexpr int appcastInvalid = 2001;
    static constexpr int downloadUnavailable = 2002;
    // The download was found but no browser could open it.
    static constexpr int noBrowser = 2003;

    int code = 0;
    bool fromUpdater = false;
    QString description;

    // The short text shown to the user.
    QString userText() const;

    bool operator==(const UpdateError &) const = default;
};

} // namespace wenu
