#pragma once

#include <QColor>

namespace wenu::settingslook {

// Distractions and blocked sites (work and allowed ones take the theme's
// session green).
QColor distractionRed(qreal opacity = 1.0);

} // namespace wenu::settingslook
