#include "state/focus/FocusDefaults.h"

namespace wenu {

QSet<QString> defaultDistractionApps()
{
    // Linux builds of the default apps (Debian package, Flatpak and Snap ids);
    // those without a Linux client are covered by the blocked sites instead.
    return {
        QStringLiteral("spotify"),
        QStringLiteral("com.spotify.Client"),
        QStringLiteral("spotify_spotify"),
        QStringLiteral("steam"),
        QStringLiteral("com.valvesoftware.Steam"),
        QStringLiteral("discord"),
        QStringLiteral("com.discordapp.Discord"),
        QStringLiteral("discord_discord"),
        QStringLiteral("org.telegram.desktop"),
        QStringLiteral("telegram-desktop_telegram-desktop"),
    };
}

QSet<QString> defaultDistractionURLs()
{
    return {
        QStringLiteral("twitter.com"), QStringLiteral("x.com"),        QStringLiteral("reddit.com"),
        QStringLiteral("youtube.com"), QStringLiteral("facebook.com"), QStringLiteral("instagram.com"),
        QStringLiteral("tiktok.com"),  QStringLiteral("netflix.com"),  QStringLiteral("twitch.tv"),
    };
}

} // namespace wenu
