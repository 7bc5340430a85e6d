/*
 * Keeps antialiased fills from spreading over many threads of Qt's global pool. One function
 * narrows that pool for the whole process and another runs a whole drawing as a single job on it
 * while the caller waits. The other two make the shape itself small, by clipping it into strips or
 * by shortening it to what is being repainted.
 */
#include "panel/theme/QuietPainting.h"

#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <cmath>

namespace wenu {

namespace {

// Short enough that no antialiased band has ninety spans.
constexpr int bandPixels = 8;
// Still halves a fill of the panel at 200 %.
constexpr int paintingThreads = 2;

} // namespace

void keepFillsOnFewThreads()
{
    QThreadPool::globalInstance()->setMaxThreadCount(paintingThreads);
}

QImage paintImageAway(QSizeF size, qreal devicePixelRatio, const std::function<void(QPainter &)> &paint)
{
    QImage image(int(std::ceil(size.width() * devicePixelRatio)), int(std::ceil(size.height() * devicePixelRatio)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    const auto draw = [&image, &paint] {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(painter);
    };
    QSemaphore painted;
    if (QThreadPool::globalInstance()->tryStart([&draw, &painted] {
            // The job borrows the local image, paint and semaphore by reference, so release comes
            // last and the caller waits for it before returning.
            draw();
            painted.release();
        }))
        painted.acquire();
    else
        draw();
    return image;
}

void paintInBands(QPainter &painter, const QRectF &bounds, const std::function<void()> &paint)
{
    // Whole device pixels, so that no row falls between two bands or lies in both.
    const qreal ratio = painter.device()->devicePixelRatioF();
    const int top = int(std::floor(bounds.top() * ratio));
    // With bounds from 0 to 10 at a ratio of 1.5, bottom is 15 and the bands are rows 0 to 8 and 8
    // to 15.
    const int bottom = int(std::ceil(bounds.bottom() * ratio));
    for (int band = top; band < bottom; band += bandPixels) {
        painter.save();
        painter.setClipRect(
            QRectF(bounds.left(), band / ratio, bounds.width(), std::min(bandPixels, bottom - band) / ratio),
            Qt::IntersectClip);
        paint();
        painter.restore();
    }
}

QRectF cutToRepaint(const QRectF &shape, const QRect &exposed, qreal radius)
{
    if (exposed.isEmpty())
        return shape;
    const qreal margin = 2 * radius + 2;
    QRectF cut = shape;
    cut.setTop(std::max(shape.top(), exposed.top() - margin));
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to reach its lower edge.
    cut.setBottom(std::min(shape.bottom(), exposed.bottom() + 1 + margin));
    // An exposed rectangle far from the shape would leave a negative height, and then the whole
    // shape is returned.
    return cut.height() > 0 ? cut : shape;
}

} // namespace wenu
