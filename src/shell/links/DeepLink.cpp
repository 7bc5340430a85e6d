/*
 * Sorts opened addresses into routes and prepares addresses for the log. Routing only inspects the
 * address and acts on nothing. For logging, text that parses goes through QUrl, and other text is
 * trimmed by hand towards the same result.
 */
#include "shell/links/DeepLink.h"

#include "base/Log.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace wenu {

DeepLinkRoute routeDeepLink(const QUrl &url, const QString &googleScheme)
{
    const QString scheme = url.scheme();
    // Without the empty test, an address with no scheme would match a missing Google scheme.
    if (!googleScheme.isEmpty() && scheme == googleScheme)
        return {DeepLinkRoute::Kind::googleCallback, false};
    if (scheme != QStringView(appScheme))
        return {DeepLinkRoute::Kind::unknownScheme, false};
    // The encoded form turns up when the type sits inside another address that is itself a
    // parameter's value.
    const QString text = url.toString(QUrl::FullyEncoded);
    const bool saysRecovery =
        text.contains(QLatin1String("type=recovery")) || text.contains(QLatin1String("type%3Drecovery"));
    const bool isCallback = url.host() == QLatin1String("auth") && url.path() == QLatin1String("/callback");
    return {isCallback ? DeepLinkRoute::Kind::authCallback : DeepLinkRoute::Kind::otherAppLink, saysRecovery};
}

QString reversedClientScheme(const QString &googleClientId)
{
    // "a..b" gives "b.a". An empty id gives an empty scheme, which routeDeepLink() takes as none.
    QStringList parts = googleClientId.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    std::reverse(parts.begin(), parts.end());
    return parts.join(QLatin1Char('.'));
}

QString deepLinkLogText(const QUrl &url)
{
    const QUrl safe = url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
    return escapedForLog(safe.toString(QUrl::FullyEncoded));
}

QString deepLinkLogText(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (url.isValid() && !url.scheme().isEmpty())
        return deepLinkLogText(url);
    static const QRegularExpression queryOrFragment(QStringLiteral("[?#]"));
    const qsizetype cut = address.indexOf(queryOrFragment);
    QString text = cut < 0 ? address : address.first(cut);
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    const QRegularExpressionMatch start = scheme.match(text);
    // Without a match capturedEnd() is -1 and this value goes unused, as hasMatch() is tested
    // first.
    const qsizetype authority = start.capturedEnd() + 2;
    if (start.hasMatch() && QStringView(text).sliced(start.capturedEnd()).startsWith(QLatin1String("//"))) {
        const qsizetype end = text.indexOf(QLatin1Char('/'), authority);
        const qsizetype at = text.lastIndexOf(QLatin1Char('@'), end < 0 ? -1 : end - 1);
        if (at >= authority)
            text.remove(authority, at + 1 - authority);
    }
    return escapedForLog(text);
}

} // namespace wenu
