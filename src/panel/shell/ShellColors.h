#pragma once

#include <QColor>

namespace wenu::panel::colors {

// The shell's own colours until the theme module takes them over.
inline QColor accent(qreal opacity = 1.0)
{
    QColor c(117, 164, 241);
    c.setAlphaF(opacity);
    return c;
}

inline QColor white(qreal opacity)
{
    QColor c(Qt::white);
    c.setAlphaF(opacity);
    return c;
}

inline QColor black(qreal opacity)
{
    QColor c(Qt::black);
    c.setAlphaF(opacity);
    return c;
}

// The painted stand-in for a blurred glass card.
inline QColor glassFill()
{
    return QColor(28, 30, 38, 232);
}
inline QColor glassOutline()
{
    return white(0.12);
}
inline QColor alertFill()
{
    return QColor(36, 38, 48);
}

} // namespace wenu::panel::colors
