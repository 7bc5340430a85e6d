/*
 * Places chart values on the plot and joins the points into a smooth curve. The curve is built in
 * passes: a slope for each gap, a tangent for each point, then the control points of each segment.
 * Heights are measured downwards from the top edge, so a larger value has a smaller y.
 */
#include "screens/stats/logic/ChartGeometry.h"

#include <algorithm>
#include <cmath>

namespace wenu::chart {

QSizeF plotSize(const QSizeF &chartSize)
{
    return {std::max(chartSize.width() - scaleWidth, 0.0), std::max(chartSize.height() - labelHeight, 0.0)};
}

QList<QPointF> points(const QList<double> &values, const QSizeF &plot, double top)
{
    QList<QPointF> result;
    result.reserve(values.size());
    const double slot = values.isEmpty() ? plot.width() : plot.width() / double(values.size());
    // Three values on a plot 300 wide get slots of 100 and stand at 50, 150 and 250. With top 3
    // and height 90, a value of 1 lies at 60. top must not be 0.
    for (qsizetype i = 0; i < values.size(); ++i)
        result.append({double(i) * slot + slot / 2, plot.height() - values[i] / top * plot.height()});
    return result;
}

double pointThreshold(int index, int count)
{
    return count > 1 ? double(index) / double(count - 1) : 0;
}

QList<CurveSegment> smoothSegments(const QList<QPointF> &points)
{
    QList<CurveSegment> segments;
    if (points.size() < 2)
        return segments;
    const qsizetype last = points.size() - 1;
    // Steffen's tangents: zero where the curve turns, never steeper than
    // twice the gentler neighbouring slope, so no segment overshoots.
    QList<double> slopes;
    for (qsizetype i = 0; i < last; ++i) {
        const double dx = points[i + 1].x() - points[i].x();
        slopes.append(dx > 0 ? (points[i + 1].y() - points[i].y()) / dx : 0);
    }
    QList<double> tangents(points.size());
    tangents.front() = slopes.front();
    tangents.back() = slopes.back();
    for (qsizetype i = 1; i < last; ++i) {
        const double before = slopes[i - 1];
        const double after = slopes[i];
        // The tangent stays at the 0 it was created with. Past this check both slopes are nonzero,
        // so both gaps are wider than 0 and the division below is defined.
        if (before * after <= 0)
            continue;
        const double dx0 = points[i].x() - points[i - 1].x();
        const double dx1 = points[i + 1].x() - points[i].x();
        const double between = (before * dx1 + after * dx0) / (dx0 + dx1);
        // With equal gaps and slopes 1 and 4, between is 2.5, the smallest of 1, 4 and 1.25 is 1,
        // and the tangent is 2.
        tangents[i] = std::copysign(std::min({std::abs(before), std::abs(after), std::abs(between) / 2}) * 2, before);
    }
    segments.reserve(last);
    for (qsizetype i = 0; i < last; ++i) {
        const double third = (points[i + 1].x() - points[i].x()) / 3;
        segments.append({points[i] + QPointF(third, tangents[i] * third),
                         points[i + 1] - QPointF(third, tangents[i + 1] * third), points[i + 1]});
    }
    return segments;
}

} // namespace wenu::chart
