#include "screens/stats/logic/ChartGeometry.h"

#include <algorithm>

namespace wenu::chart {

QSizeF plotSize(const QSizeF &chartSize)
{
    return {std::max(chartSize.width() - scaleWidth, 0.0), std::max(chartSize.height() - labelHeight, 0.0)};
}

double maximum(const QList<double> &values)
{
    double largest = values.isEmpty() ? 1 : values.front();
    for (double value : values)
        largest = std::max(largest, value);
    return std::max(largest, 1.0);
}

QList<QPointF> points(const QList<double> &values, const QSizeF &plot, double maximum)
{
    QList<QPointF> result;
    result.reserve(values.size());
    const double slot = values.isEmpty() ? plot.width() : plot.width() / double(values.size());
    for (qsizetype i = 0; i < values.size(); ++i)
        result.append({double(i) * slot + slot / 2, plot.height() - values[i] / maximum * plot.height()});
    return result;
}

QList<double> scaleValues(double maximum)
{
    return {maximum, 0.66 * maximum, 0.33 * maximum, 0};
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
    segments.reserve(last);
    for (qsizetype i = 0; i < last; ++i) {
        const QPointF &before = points[std::max<qsizetype>(i - 1, 0)];
        const QPointF &after = points[std::min(i + 2, last)];
        segments.append(
            {points[i] + (points[i + 1] - before) / 6, points[i + 1] - (after - points[i]) / 6, points[i + 1]});
    }
    return segments;
}

} // namespace wenu::chart
