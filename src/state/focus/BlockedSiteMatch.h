#pragma once

#include <QSet>
#include <QString>

#include <optional>

namespace wenu {

// The blocked-site pattern that an address falls under, or absent. A bare
// domain ("x.com", or "*.x.com") matches that host and its subdomains, never a
// host that only ends in the same letters (netflix.com); a pattern with a port
// matches that port only; a pattern with a path also needs the address's path
// to start with its whole segments ("/watch" is not "/watchlater"), a trailing
// "/" aside. Schemes and case do not matter. With several matches the
// alphabetically first pattern wins.
std::optional<QString> matchBlockedSite(const QString &address, const QSet<QString> &patterns);

} // namespace wenu
