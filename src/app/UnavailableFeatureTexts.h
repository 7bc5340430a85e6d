#pragma once

#include "platform/PlatformFeature.h"

#include <QStringList>

namespace wenu {

// What the user loses with each feature the desktop keeps from the program,
// and why, in plain words: "Distraction detection is off: this Wayland
// desktop does not let apps see which window is in front".
QString featureOffText(const UnavailableFeature &unavailable);
QStringList featuresOffTexts(const UnavailableFeatures &unavailable);

} // namespace wenu
