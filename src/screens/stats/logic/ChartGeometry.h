#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

namespace wenu {

// Where a statistics line chart puts things. The plot takes the chart's size
// less a 30-point value scale at the right and 30 points of labels below.
namespace chart {

constexpr double scaleWidth = 30;
constexpr double labelHeight = 30;

// The plot area of a chart of this size.
QSizeF plotSize(const QSizeF &chartSize);
// The value the plot's top edge stands for: the largest value, at least 1.
double maximum(const QList<double> &values);
// The points at the centres of equal slots across the plot, 0 on the bottom
// edge and maximum on the top.
QList<QPointF> points(const QList<double> &values, const QSizeF &plot, double maximum);
// The values the scale labels stand for, top to bottom: m, 0.66 m, 0.33 m, 0.
QList<double> scaleValues(double maximum);
// How far the draw-in must have come (0 to 1) before point index of count shows.
double pointThreshold(int index, int count);

// One cubic segment of the smooth curve, from the end of the one before.
struct CurveSegment
{
    QPointF control1;
    QPointF control2;
    QPointF end;
    bool operator==(const CurveSegment &) const = default;
};
// A uniform Catmull-Rom spline through the points as cubic segments, the end
// points standing in for their missing neighbours; nothing under two points.
QList<CurveSegment> smoothSegments(const QList<QPointF> &points);

} // namespace chart

} // namespace wenu
