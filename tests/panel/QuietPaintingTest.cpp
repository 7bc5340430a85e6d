/*
 * Compares surfaces painted in one go with the same surfaces painted in horizontal bands, and
 * requires identical pixels. Both images start from the same black, so any difference comes from
 * the painting. The last test checks the rectangle arithmetic of cutToRepaint by itself.
 */
#include "panel/controls/DrawerFrame.h"
#include "panel/theme/GlassSurface.h"
#include "panel/theme/QuietPainting.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace wenu;

namespace {

QImage blank(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    return image;
}

// A card far taller than its repaints, painted band by band as repaints
// come, looks pixel for pixel as when painted whole: the cut's own corners
// and edges never show.
TEST(QuietPainting, AGlassCardPaintedInRepaintsLooksAsWhenPaintedWhole)
{
    const QSize size(240, 1000);
    const QRectF card(0, 0, 240, 1000);
    const qreal radius = 18;
    QImage whole = blank(size);
    {
        QPainter painter(&whole);
        paintGlassCard(painter, card, radius);
    }

    QImage inBands = blank(size);
    // Neighbouring values bound one band. Some cuts fall inside the 18 px corners, as at 3 and 17,
    // and 40 to 41 is a single row.
    const int edges[] = {0, 3, 17, 40, 41, 520, 980, 999, 1000};
    for (std::size_t i = 0; i + 1 < std::size(edges); ++i) {
        const QRect exposed(0, edges[i], size.width(), edges[i + 1] - edges[i]);
        QPainter painter(&inBands);
        // What a paint event's clip would be.
        painter.setClipRect(exposed);
        paintGlassCard(painter, card, radius, exposed);
    }
    EXPECT_EQ(inBands, whole);
}

TEST(QuietPainting, ADrawerFrameRepaintedInBandsLooksAsWhenPaintedWhole)
{
    DrawerFrame frame;
    frame.setAttribute(Qt::WA_TranslucentBackground);
    frame.resize(300, 800);
    QImage whole = blank(frame.size());
    frame.render(&whole);

    QImage inBands = blank(frame.size());
    const int edges[] = {0, 2, 30, 31, 400, 770, 799, 800};
    for (std::size_t i = 0; i + 1 < std::size(edges); ++i) {
        const QRect band(0, edges[i], frame.width(), edges[i + 1] - edges[i]);
        // render() puts the region's top left corner at the given offset, so the band's own corner
        // keeps it in place.
        frame.render(&inBands, band.topLeft(), QRegion(band));
    }
    EXPECT_EQ(inBands, whole);
}

TEST(QuietPainting, AShapeIsCutToTheRepaintWithRoomForItsCorners)
{
    const QRectF tall(0, 0, 300, 10'000);
    // With radius 12 the cut reaches 26 px past the repaint: 5000 to 5100 becomes 4974 to 5126.
    EXPECT_EQ(cutToRepaint(tall, QRect(0, 5'000, 300, 100), 12), QRectF(0, 5'000 - 26, 300, 100 + 2 * 26));
    // The cut never leaves the shape, so at its top or foot only the inner side gets the 26 px.
    EXPECT_EQ(cutToRepaint(tall, QRect(0, 0, 300, 100), 12), QRectF(0, 0, 300, 100 + 26));
    EXPECT_EQ(cutToRepaint(tall, QRect(0, 9'990, 300, 10), 12), QRectF(0, 9'990 - 26, 300, 10 + 26));
    // An empty repaint means no cut at all.
    EXPECT_EQ(cutToRepaint(tall, QRect(), 12), tall);
}

} // namespace
