#pragma once

#include "panel/theme/Theme.h"

// The history screens' own colours, beside the panel's theme.
namespace wenu::historylook {

// The calendar's marks and the card's task count.
inline QColor highlight(qreal opacity = 1.0)
{
    return QColor::fromRgbF(100 / 255.0, 149 / 255.0, 237 / 255.0, opacity);
}

// The delete icon under the pointer and the distraction count.
inline QColor warningRed(qreal opacity = 1.0)
{
    return QColor::fromRgbF(1.0, 120 / 255.0, 120 / 255.0, opacity);
}

} // namespace wenu::historylook
