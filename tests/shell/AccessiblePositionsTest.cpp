#include "shell/window/AccessiblePositions.h"

#include <gtest/gtest.h>

using namespace wenu;

namespace {

struct Placement
{
    const char *what;
    QRect logical;
    QPoint screenOrigin;
    qreal factor;
    QRect device;
};

// Qt scales a screen about its top-left corner: a second screen to the right
// keeps its corner, and what lies on it moves away from there.
const Placement placements[] = {
    {"at 100 %", QRect(30, 40, 280, 41), QPoint(0, 0), 1.0, QRect(30, 40, 280, 41)},
    {"at 200 %", QRect(30, 40, 280, 41), QPoint(0, 0), 2.0, QRect(60, 80, 560, 82)},
    {"at 150 %", QRect(30, 41, 281, 41), QPoint(0, 0), 1.5, QRect(45, 62, 422, 61)},
    {"on a second screen at 200 %", QRect(1950, 40, 100, 20), QPoint(1920, 0), 2.0, QRect(1980, 80, 200, 40)},
    {"above and left of the origin", QRect(-10, -4, 10, 4), QPoint(0, 0), 2.0, QRect(-20, -8, 20, 8)},
};

TEST(AccessiblePositions, logicalRectanglesLieWhereTheDeviceShowsThem)
{
    for (const Placement &placement : placements) {
        EXPECT_EQ(toDevicePixels(placement.logical, placement.screenOrigin, placement.factor), placement.device)
            << placement.what;
    }
}

// A point a screen reader names in device pixels is found again in the logical
// rectangle that shows there, up to its last device pixel.
TEST(AccessiblePositions, devicePointsComeBackToTheLogicalPixelThatShowsThem)
{
    for (const Placement &placement : placements) {
        const QRect device = placement.device;
        for (const QPoint corner : {device.topLeft(), device.bottomRight()}) {
            EXPECT_TRUE(placement.logical.contains(toLogicalPixels(corner, placement.screenOrigin, placement.factor)))
                << placement.what << " at " << ::testing::PrintToString(corner);
        }
        EXPECT_FALSE(placement.logical.contains(
            toLogicalPixels(device.bottomRight() + QPoint(1, 1), placement.screenOrigin, placement.factor)))
            << placement.what;
    }
}

} // namespace
