#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace wenu {

// Where the program finds its servers. The build compiles in defaults (CMake
// cache values of the same names); a non-empty environment variable overrides
// each: WENU_BACKEND_URL, WENU_BACKEND_ANON_KEY, WENU_ASSISTANT_URL,
// WENU_GOOGLE_CLIENT_ID, WENU_UPDATE_FEED_URL.
struct BackendSettings
{
    QString backendUrl;
    QString anonKey;
    QString assistantUrl;
    QString googleClientId;
    QString updateFeedUrl;

    // The compiled-in defaults alone.
    static BackendSettings builtIn();
    // builtIn() with the environment's overrides applied.
    static BackendSettings fromEnvironment();

    // backendUrl as a base address: http or https with a host; nothing otherwise.
    std::optional<QUrl> parsedBackendUrl() const;

    bool operator==(const BackendSettings &) const = default;
};

} // namespace wenu
