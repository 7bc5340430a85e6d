#include "shell/window/DrawnArea.h"

#include <algorithm>
#include <cmath>

namespace wenu {

void DrawnArea::reset(const QSize &size)
{
    m_size = size;
    m_rows.assign(size_t(std::max(0, size.height())), {});
}

namespace {

// The first of line[from, end) whose alpha is zero (drawn false) or not (drawn
// true). Whole blocks first: a block's loop has no early exit, so it is
// vectorised, and a window is mostly long runs of one or the other.
int skipRun(const QRgb *line, int from, int end, bool drawn)
{
    constexpr int block = 16;
    const int expected = drawn ? block : 0;
    int x = from;
    for (; x + block <= end; x += block) {
        int count = 0;
        for (int k = 0; k < block; ++k)
            count += qAlpha(line[x + k]) != 0 ? 1 : 0;
        if (count != expected)
            break;
    }
    while (x < end && (qAlpha(line[x]) != 0) == drawn)
        ++x;
    return x;
}

} // namespace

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
    // Spans come in order (kept ones left of the scan, the scan's, kept ones
    // right of it), so they merge as they come; the row's old storage is the
    // next row's scratch, and a repaint allocates nothing once warm.
    auto add = [this](Span span) {
        if (!m_scratch.empty() && m_scratch.back().end >= span.begin)
            m_scratch.back().end = std::max(m_scratch.back().end, span.end);
        else
            m_scratch.push_back(span);
    };
    for (int y = scan.top(); y <= scan.bottom(); ++y) {
        std::vector<Span> &row = m_rows[size_t(y)];
        m_scratch.clear();
        for (const Span &span : row) {
            if (span.begin < left)
                add({span.begin, std::min(span.end, left)});
        }
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y - origin.y())) + (left - origin.x());
        const int width = end - left;
        for (int x = 0; x < width;) {
            const int begin = skipRun(line, x, width, false);
            x = skipRun(line, begin, width, true);
            if (x > begin)
                add({left + begin, left + x});
        }
        for (const Span &span : row) {
            if (span.end > end)
                add({std::max(span.begin, end), span.end});
        }
        row.swap(m_scratch);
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
