#include "shell/window/DrawnArea.h"

#include <algorithm>
#include <cmath>

namespace wenu {

void DrawnArea::reset(const QSize &size)
{
    m_size = size;
    m_rows.assign(size_t(std::max(0, size.height())), {});
}

void DrawnArea::update(const QImage &image, const QRect &area, QPoint origin)
{
    const QRect scan = area & QRect(QPoint(0, 0), m_size) & QRect(origin, image.size());
    if (scan.isEmpty())
        return;
    const QImage pixels = image.format() == QImage::Format_ARGB32_Premultiplied
        ? image
        : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int left = scan.left();
    const int end = scan.right() + 1;
    for (int y = scan.top(); y <= scan.bottom(); ++y) {
        std::vector<Span> next;
        for (const Span &span : m_rows[size_t(y)]) {
            if (span.begin < left)
                next.push_back({span.begin, std::min(span.end, left)});
            if (span.end > end)
                next.push_back({std::max(span.begin, end), span.end});
        }
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y - origin.y()));
        auto drawn = [&](int x) { return qAlpha(line[x - origin.x()]) != 0; };
        for (int x = left; x < end;) {
            while (x < end && !drawn(x))
                ++x;
            const int begin = x;
            while (x < end && drawn(x))
                ++x;
            if (x > begin)
                next.push_back({begin, x});
        }
        std::sort(next.begin(), next.end(), [](const Span &a, const Span &b) { return a.begin < b.begin; });
        std::vector<Span> merged;
        for (const Span &span : next) {
            if (!merged.empty() && merged.back().end >= span.begin)
                merged.back().end = std::max(merged.back().end, span.end);
            else
                merged.push_back(span);
        }
        m_rows[size_t(y)] = std::move(merged);
    }
}

QRegion DrawnArea::region() const
{
    // Rows with the same spans make one band: few rectangles for cards and bubbles.
    QList<QRect> rects;
    const int height = int(m_rows.size());
    for (int top = 0; top < height;) {
        int bottom = top + 1;
        while (bottom < height && m_rows[size_t(bottom)] == m_rows[size_t(top)])
            ++bottom;
        for (const Span &span : m_rows[size_t(top)])
            rects.append(QRect(span.begin, top, span.end - span.begin, bottom - top));
        top = bottom;
    }
    QRegion region;
    region.setRects(rects.constData(), int(rects.size()));
    return region;
}

QList<QRect> devicePixelRects(const QRegion &region, qreal ratio)
{
    // A little slack, so that 1.1 × 10 does not round up to 12.
    constexpr qreal slack = 1e-6;
    auto down = [ratio](int value) { return int(std::floor(value * ratio + slack)); };
    auto up = [ratio](int value) { return int(std::ceil(value * ratio - slack)); };
    QList<QRect> rects;
    for (const QRect &rect : region) {
        const int left = down(rect.left());
        const int top = down(rect.top());
        rects.append(QRect(left, top, up(rect.left() + rect.width()) - left, up(rect.top() + rect.height()) - top));
    }
    return rects;
}

} // namespace wenu
