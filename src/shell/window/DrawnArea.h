#pragma once

#include <QImage>
#include <QList>
#include <QRegion>

#include <vector>

namespace wenu {

// Where a translucent window shows something: the pixels whose alpha is not
// zero, kept row by row so that a repaint rescans only what it touched.
class DrawnArea
{
public:
    // The window's size; nothing is drawn yet.
    void reset(const QSize &size);
    QSize size() const { return m_size; }
    // image holds the window's area as it is drawn now.
    void update(const QImage &image, const QRect &area) { update(image, area, area.topLeft()); }
    // The same from an image whose top left is at origin in the window, e.g.
    // the whole window's: a large copy costs more than the scan.
    void update(const QImage &image, const QRect &area, QPoint origin);
    QRegion region() const;

private:
    struct Span
    {
        int begin;
        int end;

        bool operator==(const Span &) const = default;
    };

    QSize m_size;
    std::vector<std::vector<Span>> m_rows;
    std::vector<Span> m_scratch;
};

// A region in the device pixels of a window scaled by ratio, every rectangle
// grown outwards to whole pixels.
QList<QRect> devicePixelRects(const QRegion &region, qreal ratio);

} // namespace wenu
