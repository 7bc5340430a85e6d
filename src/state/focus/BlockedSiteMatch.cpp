#include "state/focus/BlockedSiteMatch.h"

#include <QUrl>

#include <algorithm>

namespace wenu {

namespace {

struct Site
{
    QString host;
    QString tail; // path, and "?query" when there is one
};

std::optional<Site> siteOf(const QString &text)
{
    QString lower = text.trimmed().toLower();
    if (!lower.contains(u"://"))
        lower.prepend(u"http://");
    const QUrl url(lower, QUrl::TolerantMode);
    QString host = url.host();
    while (host.endsWith(u'.'))
        host.chop(1);
    if (!url.isValid() || host.isEmpty())
        return std::nullopt;
    QString tail = url.path();
    if (url.hasQuery())
        tail += u'?' + url.query();
    return Site{host, tail};
}

bool hostMatches(const QString &host, const QString &patternHost)
{
    return host == patternHost
        || (host.size() > patternHost.size() && host.endsWith(patternHost)
            && host.at(host.size() - patternHost.size() - 1) == u'.');
}

bool matches(const Site &address, const Site &pattern)
{
    if (!hostMatches(address.host, pattern.host))
        return false;
    if (pattern.tail.isEmpty() || pattern.tail == u"/")
        return true;
    return address.tail.startsWith(pattern.tail);
}

} // namespace

std::optional<QString> matchBlockedSite(const QString &address, const QSet<QString> &patterns)
{
    const std::optional<Site> site = siteOf(address);
    if (!site)
        return std::nullopt;
    QStringList ordered(patterns.cbegin(), patterns.cend());
    std::sort(ordered.begin(), ordered.end());
    for (const QString &pattern : std::as_const(ordered)) {
        const std::optional<Site> blocked = siteOf(pattern);
        if (blocked && matches(*site, *blocked))
            return pattern;
    }
    return std::nullopt;
}

} // namespace wenu
