#pragma once

#include <QList>
#include <QString>

namespace wenu {

// What the platform layers watch on the user's desktop.
enum class PlatformFeature {
    frontApplication,
    idleTime,
};

// A feature this desktop does not let the program see, and why in plain words
// (a phrase that follows "as": "this desktop does not …").
struct UnavailableFeature
{
    PlatformFeature feature;
    QString reason;

    friend bool operator==(const UnavailableFeature &, const UnavailableFeature &) = default;
};

using UnavailableFeatures = QList<UnavailableFeature>;

} // namespace wenu
