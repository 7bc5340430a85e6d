#pragma once

#include <QString>

namespace wenu {

// True when version `first` is lower than `second`: dotted pieces compared as
// whole numbers, pieces that are not numbers dropped, missing pieces as 0.
bool isVersionLower(const QString &first, const QString &second);

} // namespace wenu
