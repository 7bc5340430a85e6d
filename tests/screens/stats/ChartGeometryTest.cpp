/*
 * Checks the arithmetic behind the charts: axis scales with their labels, where points fall on the
 * plot, the curve that joins them and when each point appears as the curve is drawn. Most
 * expectations are worked numbers, while the curve is sampled along its segments and held to
 * bounds. Heights run downwards, so a value of zero lies at the plot's full height.
 */
#include "screens/stats/logic/ChartGeometry.h"
#include "screens/stats/logic/ChartScale.h"

namespace wenu {
namespace {

using namespace chart;

TEST(ChartGeometry, theScaleReadsDistinctRoundValuesThatFitThePeak)
{
    struct Case
    {
        double peak;
        double top;
        QStringList labels;
    };
    // The top is three equal whole steps that reach the peak: 10 needs steps of 4, which gives 12.
    // The step is at least 1, so even a peak of 0 has four distinct labels.
    const QList<Case> counts = {
        {0, 3, {"3", "2", "1", "0"}},         {1, 3, {"3", "2", "1", "0"}}, {2, 3, {"3", "2", "1", "0"}},
        {3, 3, {"3", "2", "1", "0"}},         {9, 9, {"9", "6", "3", "0"}}, {10, 12, {"12", "8", "4", "0"}},
        {100, 102, {"102", "68", "34", "0"}},
    };
    for (const Case &c : counts) {
        SCOPED_TRACE(c.peak);
        EXPECT_EQ(countScale(c.peak), (ChartScale{c.top, c.labels}));
    }
    // Tops are again three steps, but given in hours: 7 minutes takes steps of 3 minutes, so 9
    // minutes or 0.15. The excess of 1e-12 is rounding noise and must not push the scale up a
    // step.
    const QList<Case> hours = {
        // Under two hours, minutes.
        {0, 1, {"60m", "40m", "20m", "0m"}},
        {0.5, 0.5, {"30m", "20m", "10m", "0m"}},
        {7.0 / 60, 0.15, {"9m", "6m", "3m", "0m"}},
        {1.5, 1.5, {"90m", "60m", "30m", "0m"}},
        {1.5 + 1e-12, 1.5, {"90m", "60m", "30m", "0m"}},
        {119.0 / 60, 2, {"120m", "80m", "40m", "0m"}},
        // From two hours, halves while a step is two hours or less.
        {2, 3, {"3h", "2h", "1h", "0h"}},
        {4, 4.5, {"4.5h", "3h", "1.5h", "0h"}},
        {6, 6, {"6h", "4h", "2h", "0h"}},
        {7.5, 9, {"9h", "6h", "3h", "0h"}},
        {40, 42, {"42h", "28h", "14h", "0h"}},
    };
    for (const Case &c : hours) {
        SCOPED_TRACE(c.peak);
        const ChartScale scale = hoursScale(c.peak);
        EXPECT_NEAR(scale.top, c.top, 1e-9);
        EXPECT_EQ(scale.labels, c.labels);
        EXPECT_GE(scale.top, c.peak - 1e-9) << "the peak lies on the plot";
    }
    EXPECT_EQ(plotSize(QSizeF(290, 140)), QSizeF(260, 110));
}

TEST(ChartGeometry, pointsSitAtTheCentresOfEqualSlots)
{
    const QSizeF plot(260, 110);
    // Each of the seven slots is 260 / 7 wide, so the first centre is half of that, 260 / 14, from
    // the left edge.
    const QList<QPointF> seven = points({0, 1, 2, 3, 4, 5, 6}, plot, 6);
    ASSERT_EQ(seven.size(), 7);
    EXPECT_NEAR(seven.front().x(), 260.0 / 14, 1e-9);
    EXPECT_NEAR(seven.back().x(), 260 - 260.0 / 14, 1e-9);
    EXPECT_DOUBLE_EQ(seven.front().y(), 110);
    EXPECT_DOUBLE_EQ(seven.back().y(), 0);
    EXPECT_EQ(points({0.5}, plot, 1), QList<QPointF>({{130, 55}}));
}

// Evaluates the cubic Bézier at t from 0 to 1. A segment stores no start, so the caller passes the
// point before it.
QPointF along(const QPointF &from, const CurveSegment &segment, double t)
{
    const double u = 1 - t;
    return u * u * u * from + 3 * u * u * t * segment.control1 + 3 * u * t * t * segment.control2
        + t * t * t * segment.end;
}

TEST(ChartGeometry, theCurveNeverLeavesTheHeightsOfThePointsItJoins)
{
    EXPECT_TRUE(smoothSegments({}).isEmpty());
    EXPECT_TRUE(smoothSegments({{5, 5}}).isEmpty());
    // Two points: one straight segment with its controls a third of the way in.
    EXPECT_EQ(smoothSegments({{0, 60}, {60, 0}}), QList<CurveSegment>({{{20, 40}, {40, 20}, {60, 0}}}));

    // Values down the plot's height (110 is zero): zeros between peaks, steps, a plateau.
    const QList<QList<double>> series = {
        {110, 110, 0, 110, 110}, {110, 0, 110, 0, 110}, {110, 110, 110, 20, 110, 110, 110},
        {100, 90, 10, 0, 0, 5},  {110, 55, 0, 55, 110}, {0, 0, 0},
    };
    for (const QList<double> &heights : series) {
        QList<QPointF> points;
        for (qsizetype i = 0; i < heights.size(); ++i)
            points.append({20.0 + 37 * double(i), heights[i]});
        const QList<CurveSegment> segments = smoothSegments(points);
        ASSERT_EQ(segments.size(), points.size() - 1);
        for (qsizetype i = 0; i < segments.size(); ++i) {
            const double low = std::min(points[i].y(), points[i + 1].y());
            const double high = std::max(points[i].y(), points[i + 1].y());
            double x = points[i].x();
            // Each sample has to stay between the heights of its own segment's two ends, which is
            // stricter than the range of the whole series. Its x must also grow at every step, so
            // the curve cannot loop back.
            for (int step = 1; step <= 40; ++step) {
                const QPointF at = along(points[i], segments[i], step / 40.0);
                EXPECT_GE(at.y(), low - 1e-9) << "segment " << i;
                EXPECT_LE(at.y(), high + 1e-9) << "segment " << i;
                EXPECT_GT(at.x(), x) << "segment " << i << " runs back";
                x = at.x();
            }
        }
    }
}

TEST(ChartGeometry, pointsShowAsTheCurveDrawsIn)
{
    // The threshold is the index over the last index, so 3 of 7 gives 3 / 6. A single point would
    // divide by zero and gets 0 instead.
    EXPECT_DOUBLE_EQ(pointThreshold(0, 1), 0);
    EXPECT_DOUBLE_EQ(pointThreshold(0, 7), 0);
    EXPECT_DOUBLE_EQ(pointThreshold(3, 7), 0.5);
    EXPECT_DOUBLE_EQ(pointThreshold(6, 7), 1);
}

} // namespace
} // namespace wenu
