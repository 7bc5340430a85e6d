#pragma once

#include <QString>
#include <QUrl>

namespace wenu {

// Where a URL opened with the program goes.
struct DeepLinkRoute
{
    enum class Kind {
        googleCallback, // for the Google sign-in client
        authCallback, // "wenudesktop://auth/callback": a sign-in or a password recovery
        otherAppLink, // our scheme, any other address: nothing to exchange
        unknownScheme,
    };

    Kind kind = Kind::unknownScheme;
    // The address says "type=recovery" (or its encoded form) anywhere.
    bool saysRecovery = false;

    bool operator==(const DeepLinkRoute &) const = default;
};

inline constexpr char16_t appScheme[] = u"wenudesktop";

// googleScheme: the Google client's reversed-identifier scheme (empty: none).
DeepLinkRoute routeDeepLink(const QUrl &url, const QString &googleScheme);
// The Google client id in its reversed scheme form:
// "123-abc.apps.googleusercontent.com" gives "com.googleusercontent.apps.123-abc".
QString reversedClientScheme(const QString &googleClientId);
// Scheme, host and path only: query and fragment carry codes and tokens.
QString deepLinkLogText(const QUrl &url);
// The same for text given as an address that may not parse as one (a broken
// escape in its query): whatever follows its first "?" or "#" goes, and the
// user information of what starts like an address.
QString deepLinkLogText(const QString &address);

} // namespace wenu
