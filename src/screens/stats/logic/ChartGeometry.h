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
// The points at the centres of equal slots across the plot, 0 on the bottom
// edge and top (the scale's, see ChartScale.h) on the top edge.
QList<QPointF> points(const QList<double> &values, const QSizeF &plot, double top);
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
// A monotone cubic through the points (points ordered left to right), as
// cubic segments; nothing under two points. Between two points it stays
// within their heights, so it never dips below a zero on either side of it
// nor rises above a peak: a value the data never had is never drawn.
QList<CurveSegment> smoothSegments(const QList<QPointF> &points);

} // namespace chart

} // namespace wenu
