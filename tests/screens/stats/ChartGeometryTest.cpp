#include "screens/stats/logic/ChartGeometry.h"

namespace wenu {
namespace {

using namespace chart;

QList<QString> wholeScale(double maximum)
{
    QList<QString> labels;
    for (double value : scaleValues(maximum))
        labels.append(QString::number(qint64(value)));
    return labels;
}

TEST(ChartGeometry, theTopStandsForTheLargestValueAndAtLeastOne)
{
    struct Case
    {
        QList<double> values;
        double maximum;
        QList<QString> scale;
    };
    const QList<Case> cases = {
        {{}, 1, {"1", "0", "0", "0"}},         {{0, 0, 0}, 1, {"1", "0", "0", "0"}},
        {{0.5, 0.2}, 1, {"1", "0", "0", "0"}}, {{3, 9, 4}, 9, {"9", "5", "2", "0"}},
        {{7.5}, 7.5, {"7", "4", "2", "0"}},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(maximum(c.values), c.maximum);
        EXPECT_EQ(wholeScale(maximum(c.values)), c.scale);
    }
    EXPECT_EQ(plotSize(QSizeF(290, 140)), QSizeF(260, 110));
}

TEST(ChartGeometry, pointsSitAtTheCentresOfEqualSlots)
{
    const QSizeF plot(260, 110);
    const QList<QPointF> seven = points({0, 1, 2, 3, 4, 5, 6}, plot, 6);
    ASSERT_EQ(seven.size(), 7);
    EXPECT_NEAR(seven.front().x(), 260.0 / 14, 1e-9);
    EXPECT_NEAR(seven.back().x(), 260 - 260.0 / 14, 1e-9);
    EXPECT_DOUBLE_EQ(seven.front().y(), 110);
    EXPECT_DOUBLE_EQ(seven.back().y(), 0);
    EXPECT_EQ(points({0.5}, plot, 1), QList<QPointF>({{130, 55}}));
}

TEST(ChartGeometry, theCurveIsACatmullRomSplineAndShowsPointsAsItDrawsIn)
{
    EXPECT_TRUE(smoothSegments({}).isEmpty());
    EXPECT_TRUE(smoothSegments({{5, 5}}).isEmpty());
    // Two points: one straight segment with its controls a sixth of the way in.
    EXPECT_EQ(smoothSegments({{0, 60}, {60, 0}}), QList<CurveSegment>({{{10, 50}, {50, 10}, {60, 0}}}));
    const QList<CurveSegment> three = smoothSegments({{0, 0}, {60, 60}, {120, 0}});
    ASSERT_EQ(three.size(), 2);
    EXPECT_EQ(three[0], (CurveSegment{{10, 10}, {40, 60}, {60, 60}}));
    EXPECT_EQ(three[1], (CurveSegment{{80, 60}, {110, 10}, {120, 0}}));

    EXPECT_DOUBLE_EQ(pointThreshold(0, 1), 0);
    EXPECT_DOUBLE_EQ(pointThreshold(0, 7), 0);
    EXPECT_DOUBLE_EQ(pointThreshold(3, 7), 0.5);
    EXPECT_DOUBLE_EQ(pointThreshold(6, 7), 1);
}

} // namespace
} // namespace wenu
