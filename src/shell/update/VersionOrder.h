#pragma once

#include <QString>

namespace wenu {

// True when version `first` is lower than `second`: dotted pieces compared as
// whole numbers, pieces that are not numbers dropped, missing pieces as 0.
bool isVersionLower(const QString &first, const QString &second);

// Whether text reads as a release's version, such as 2.1, v2.1 or 1.2.3-beta.1:
// dotted numbers, optionally after a "v" and before a suffix of letters,
// digits, ".", "-" and "+"; nothing else, at most 64 characters. Only such a
// text from the feed is shown.
bool isVersionText(const QString &text);

} // namespace wenu
