#pragma once

#include "panel/theme/Theme.h"

// The task screens' own colours, beside the panel's theme.
namespace wenu::tasklook {

// Marks the chosen day, the editing row, the project tags and the drop line.
inline QColor highlight(qreal opacity = 1.0)
{
    return QColor::fromRgbF(100 / 255.0, 149 / 255.0, 237 / 255.0, opacity);
}
// The accent of everything about subtasks.
inline QColor subtaskOrange(qreal opacity = 1.0)
{
    return QColor::fromRgbF(1.0, 159 / 255.0, 67 / 255.0, opacity);
}
inline QColor priorityLow()
{
    return QColor::fromRgbF(76 / 255.0, 217 / 255.0, 100 / 255.0);
}
inline QColor priorityHigh()
{
    return QColor::fromRgbF(1.0, 100 / 255.0, 100 / 255.0);
}

} // namespace wenu::tasklook
