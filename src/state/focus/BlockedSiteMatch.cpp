/*
 * Decides whether an address falls under one of a set of blocked-site patterns. Address and
 * pattern go through the same siteOf, which splits them into host, port, path and query, and
 * matches then compares those parts. Text that yields no valid host matches nothing.
 */
#include "state/focus/BlockedSiteMatch.h"

#include <QUrl>

#include <algorithm>

namespace wenu {

namespace {

struct Site
{
    QString host;
    int port = -1; // the address's port, or the one a pattern names; -1 for none
    QString path; // without a trailing "/"
    std::optional<QString> query;
};

int defaultPort(const QString &scheme)
{
    if (scheme == u"http")
        return 80;
    if (scheme == u"https")
        return 443;
    return -1;
}

std::optional<Site> siteOf(const QString &text, bool isPattern)
{
    // Lowers path and query as well as the host, so case is ignored in them too.
    QString lower = text.trimmed().toLower();
    if (!lower.contains(u"://"))
        lower.prepend(u"http://");
    // "*.x.com" says what a bare "x.com" already means: the host and its subdomains.
    const qsizetype hostStart = lower.indexOf(u"://") + 3;
    if (isPattern && QStringView(lower).mid(hostStart).startsWith(u"*."))
        lower.remove(hostStart, 2);
    const QUrl url(lower, QUrl::TolerantMode);
    QString host = url.host();
    // A fully qualified "x.com." names the same host as "x.com".
    while (host.endsWith(u'.'))
        host.chop(1);
    if (!url.isValid() || host.isEmpty())
        return std::nullopt;
    Site site{host, isPattern ? url.port() : url.port(defaultPort(url.scheme())), url.path(), std::nullopt};
    // Also turns a lone "/" into an empty path, which as a pattern covers the whole host.
    while (site.path.endsWith(u'/'))
        site.path.chop(1);
    if (url.hasQuery())
        site.query = url.query();
    return site;
}

bool hostMatches(const QString &host, const QString &patternHost)
{
    return host == patternHost
        || (host.size() > patternHost.size() && host.endsWith(patternHost)
            && host.at(host.size() - patternHost.size() - 1) == u'.');
}

// Whole path segments: "/watch" covers "/watch" and "/watch/…", not "/watchlater".
bool pathMatches(const QString &path, const QString &patternPath)
{
    // Equality is tested first, so a path that passes startsWith is longer than the pattern and
    // at() stays in range.
    return patternPath.isEmpty() || path == patternPath
        || (path.startsWith(patternPath) && path.at(patternPath.size()) == u'/');
}

bool matches(const Site &address, const Site &pattern)
{
    if (!hostMatches(address.host, pattern.host))
        return false;
    if (pattern.port != -1 && address.port != pattern.port)
        return false;
    if (!pattern.query)
        return pathMatches(address.path, pattern.path);
    // A pattern with a query needs the exact path and a query prefix: "/watch?v=ab" covers
    // "/watch?v=abc", not "/watch?t=1&v=ab".
    return address.path == pattern.path && address.query && address.query->startsWith(*pattern.query);
}

} // namespace

std::optional<QString> matchBlockedSite(const QString &address, const QSet<QString> &patterns)
{
    const std::optional<Site> site = siteOf(address, false);
    if (!site)
        return std::nullopt;
    QStringList ordered(patterns.cbegin(), patterns.cend());
    // A QSet has no fixed order; sorting makes the winner the same on every call.
    std::sort(ordered.begin(), ordered.end());
    for (const QString &pattern : std::as_const(ordered)) {
        const std::optional<Site> blocked = siteOf(pattern, true);
        if (blocked && matches(*site, *blocked))
            return pattern;
    }
    return std::nullopt;
}

} // namespace wenu
