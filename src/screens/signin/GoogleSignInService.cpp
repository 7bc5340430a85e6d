/*
 * Keeps the client id it is given and writes one log line whenever a service is made; nothing is
 * started.
 */
#include "screens/signin/GoogleSignInService.h"

#include "base/Log.h"

namespace wenu {

GoogleSignInService::GoogleSignInService(QString clientId, QObject *parent)
    : QObject(parent)
    , m_clientId(std::move(clientId))
{
    logLine(QStringLiteral("ℹ️"), QStringLiteral("GoogleSignIn"),
            QStringLiteral("Native sign-in disabled, using browser OAuth"));
}

} // namespace wenu
