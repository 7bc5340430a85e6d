/*
 * Keeps the client id and answers every callback address with false, after logging it.
 */
#include "shell/links/GoogleSignInService.h"

#include "base/Log.h"
#include "shell/links/DeepLink.h"

namespace wenu {

GoogleSignInService::GoogleSignInService(QString clientId)
    : m_clientId(std::move(clientId))
{
    logLine(QStringLiteral("ℹ️"), QStringLiteral("GoogleSignIn"),
            QStringLiteral("Native sign-in disabled, using browser OAuth"));
}

bool GoogleSignInService::handleUrl(const QUrl &url)
{
    // The address goes through deepLinkLogText(), so what its query and fragment carry stays out
    // of the log.
    logLine(QStringLiteral("⚠️"), QStringLiteral("GoogleSignIn"),
            QStringLiteral("No Google sign-in was started here - ignoring ") + deepLinkLogText(url));
    return false;
}

} // namespace wenu
