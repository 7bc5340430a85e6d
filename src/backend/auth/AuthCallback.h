#pragma once

#include "backend/api/AuthError.h"
#include "base/Outcome.h"

#include <QString>
#include <QUrl>

namespace wenu {

// The address through which the browser hands a sign-in or a password recovery
// back to the program, and what such an address carries.
class AuthCallback
{
public:
    // "wenudesktop://auth/callback": the redirect the auth service is given.
    static QUrl address();

    // True only for exactly that scheme, host and path, without user or port.
    static bool isCallbackAddress(const QUrl &url);

    // The authorization code of a callback address. Fails for any other address,
    // for an error the service reports through it (?error=…&error_description=…,
    // also in the fragment) and for an address without a code: tokens in the
    // fragment are not accepted, as anyone can make such a link.
    static Outcome<QString, AuthError> code(const QUrl &url);
};

} // namespace wenu
