#include "shell/links/DeepLink.h"

#include "base/Log.h"

#include <QStringList>

#include <algorithm>

namespace wenu {

DeepLinkRoute routeDeepLink(const QUrl &url, const QString &googleScheme)
{
    const QString scheme = url.scheme();
    if (!googleScheme.isEmpty() && scheme == googleScheme)
        return {DeepLinkRoute::Kind::googleCallback, false};
    if (scheme != QStringView(appScheme))
        return {DeepLinkRoute::Kind::unknownScheme, false};
    const QString text = url.toString(QUrl::FullyEncoded);
    const bool saysRecovery =
        text.contains(QLatin1String("type=recovery")) || text.contains(QLatin1String("type%3Drecovery"));
    const bool isCallback = url.host() == QLatin1String("auth") && url.path() == QLatin1String("/callback");
    return {isCallback ? DeepLinkRoute::Kind::authCallback : DeepLinkRoute::Kind::otherAppLink, saysRecovery};
}

QString reversedClientScheme(const QString &googleClientId)
{
    QStringList parts = googleClientId.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    std::reverse(parts.begin(), parts.end());
    return parts.join(QLatin1Char('.'));
}

QString deepLinkLogText(const QUrl &url)
{
    const QUrl safe = url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
    return escapedForLog(safe.toString(QUrl::FullyEncoded));
}

} // namespace wenu
