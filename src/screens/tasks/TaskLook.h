#pragma once

#include "panel/theme/Theme.h"

// The task screens' own colours, beside the panel's theme.
namespace wenu::tasklook {

// The accent of everything about subtasks.
inline QColor subtaskOrange(qreal opacity = 1.0)
{
    return QColor::fromRgbF(1.0, 159 / 255.0, 67 / 255.0, opacity);
}
inline QColor priorityHigh()
{
    return QColor::fromRgbF(1.0, 100 / 255.0, 100 / 255.0);
}

} // namespace wenu::tasklook
