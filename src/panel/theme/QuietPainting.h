#pragma once

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSizeF>

#include <functional>

class QPainter;

namespace wenu {

// Painting that wakes no other thread. Qt's raster engine splits any fill of
// more than about ninety spans (an antialiased shape some twenty pixels tall
// will do) over the threads of Qt's global pool, waking them for every such
// fill, unless it runs on one of those threads already. A surface repainted
// often (a running session's pill) paints its shapes through these.

// Qt's global pool cut to two threads, so that such a fill wakes two, not
// one a core: on the panel's narrow surfaces each wake-up costs more than the
// share of the fill it takes, and a frame waits for the last. Process-wide;
// work that may run long keeps to pools of its own, since a fill waits behind
// whatever holds the global pool's threads.
void keepFillsOnFewThreads();

// A transparent image of size (in points) painted by paint on a thread of the
// global pool when one is free at once, else here; it returns once painted.
// For a surface of several large fills, drawn again only when its look changes.
QImage paintImageAway(QSizeF size, qreal devicePixelRatio, const std::function<void(QPainter &)> &paint);

// Calls paint once for each band of bounds (in the painter's coordinates) a
// few pixels tall, clipped to it: for a small shape drawn on every repaint.
void paintInBands(QPainter &painter, const QRectF &bounds, const std::function<void()> &paint);

// shape cut to the rows of exposed with a margin wider than a corner of radius
// above and below: painted clipped to exposed, a rounded shape so cut looks as
// the whole one does there, and the rasteriser clips, fills and strokes a band
// of it instead of all of it. For a surface far taller than its repaints.
QRectF cutToRepaint(const QRectF &shape, const QRect &exposed, qreal radius);

} // namespace wenu
