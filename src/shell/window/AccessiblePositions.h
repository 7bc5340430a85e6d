#pragma once

#include <QPoint>
#include <QRect>

namespace wenu {

// Where a rectangle in Qt's logical pixels lies in the screen's device pixels:
// Qt scales each screen about its top-left corner, which both share.
QRect toDevicePixels(const QRect &logical, const QPoint &screenOrigin, qreal factor);
QPoint toLogicalPixels(const QPoint &device, const QPoint &screenOrigin, qreal factor);

// Qt 6.4's AT-SPI bridge answers every position in logical pixels: at a scale
// factor of 2 a screen reader's highlight, a magnifier or a click at the place
// it reports lands at half the distance. This puts an object in front of the
// bridge's on the accessibility bus that answers the position and size calls
// in device pixels and hands every other call to the bridge. Positions change
// only on X11, whose screen coordinates are device pixels; on every platform
// the front also stops a request for a child past the end of a list, which
// crashes Qt 6.4's widgets. Call it once the application object exists.
void reportAccessiblePositionsInDevicePixels();

} // namespace wenu
