#include "shell/window/DrawnArea.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace wenu;

namespace {

QImage transparent(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

TEST(DrawnArea, KeepsWhatARepaintDidNotTouch)
{
    DrawnArea area;
    area.reset(QSize(100, 50));
    QImage window = transparent(QSize(100, 50));
    QPainter(&window).fillRect(QRect(10, 10, 20, 10), QColor(0, 0, 0, 1)); // barely visible still counts
    QPainter(&window).fillRect(QRect(60, 30, 30, 10), Qt::white);
    area.update(window, window.rect());
    EXPECT_EQ(area.region(), QRegion(10, 10, 20, 10) + QRegion(60, 30, 30, 10));

    // The card on the left moves right; only its old and new places repaint.
    QImage repaint = transparent(QSize(40, 10));
    QPainter(&repaint).fillRect(QRect(15, 0, 20, 10), Qt::white);
    area.update(repaint, QRect(10, 10, 40, 10));
    EXPECT_EQ(area.region(), QRegion(25, 10, 20, 10) + QRegion(60, 30, 30, 10));

    // A repaint that cuts through a span keeps its two ends.
    area.update(transparent(QSize(10, 10)), QRect(70, 30, 10, 10));
    EXPECT_EQ(area.region(), QRegion(25, 10, 20, 10) + QRegion(60, 30, 10, 10) + QRegion(80, 30, 10, 10));

    // A rounded card leaves its transparent corners out.
    area.reset(QSize(40, 40));
    QImage card = transparent(QSize(40, 40));
    QPainter painter(&card);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(0, 0, 40, 40), 10, 10);
    painter.end();
    area.update(card, card.rect());
    EXPECT_FALSE(area.region().contains(QPoint(0, 0)));
    EXPECT_TRUE(area.region().contains(QPoint(20, 0)));
    EXPECT_TRUE(area.region().contains(QPoint(20, 20)));
}

TEST(DrawnArea, DevicePixelsGrowOutwardsAtAnyScale)
{
    const QRegion logical = QRegion(10, 10, 320, 150) + QRegion(0, 200, 3, 3);
    EXPECT_EQ(devicePixelRects(logical, 1), QList<QRect>({QRect(10, 10, 320, 150), QRect(0, 200, 3, 3)}));
    EXPECT_EQ(devicePixelRects(logical, 2), QList<QRect>({QRect(20, 20, 640, 300), QRect(0, 400, 6, 6)}));
    // 1.5 × 3 = 4.5: the strip takes the whole fifth pixel.
    EXPECT_EQ(devicePixelRects(logical, 1.5), QList<QRect>({QRect(15, 15, 480, 225), QRect(0, 300, 5, 5)}));
    EXPECT_EQ(devicePixelRects(QRegion(10, 0, 10, 1), 1.1), QList<QRect>({QRect(11, 0, 11, 2)}))
        << "11 stays 11, 22 stays 22, not rounded up by a floating-point hair";
}

TEST(DrawnArea, ReadsARepaintOutOfTheWholeWindowsImage)
{
    // The window as its backing store holds it: a card inside the repainted
    // area and another outside it that the repaint must not add.
    QImage window = transparent(QSize(100, 50));
    QPainter(&window).fillRect(QRect(30, 20, 10, 10), Qt::white);
    QPainter(&window).fillRect(QRect(80, 0, 10, 10), Qt::white);
    DrawnArea area;
    area.reset(QSize(100, 50));
    area.update(window, QRect(20, 10, 40, 30), QPoint(0, 0));
    EXPECT_EQ(area.region(), QRegion(30, 20, 10, 10));

    // The same pixels from a copy of the area alone agree.
    DrawnArea copied;
    copied.reset(QSize(100, 50));
    copied.update(window.copy(QRect(20, 10, 40, 30)), QRect(20, 10, 40, 30));
    EXPECT_EQ(copied.region(), area.region());
}

TEST(DrawnArea, FindsRunsOfEveryLengthWhereverTheyStart)
{
    // Runs are skipped many pixels at a time: drawn and empty runs of lengths
    // around that stride, starting anywhere, and a scan that starts off the
    // image's left edge, must all come out pixel for pixel.
    struct Case
    {
        const char *name;
        QRect scan;
    };
    const Case cases[] = {
        {"the whole window", QRect(0, 0, 120, 40)},
        {"an area off the stride", QRect(5, 3, 97, 30)},
    };
    QImage window = transparent(QSize(120, 40));
    QRegion expected;
    for (int y = 0; y < window.height(); ++y) {
        int x = y % 7;
        for (int run = 1; x < window.width(); ++run) {
            const int drawn = std::min(1 + (run * 5 + y) % 35, int(window.width()) - x);
            for (int i = 0; i < drawn; ++i)
                window.setPixel(x + i, y, qRgba(0, 0, 0, 1 + (i % 3) * 100));
            expected += QRect(x, y, drawn, 1);
            x += drawn + 1 + (run * 3 + y) % 19;
        }
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DrawnArea area;
        area.reset(window.size());
        area.update(window, c.scan, QPoint(0, 0));
        EXPECT_EQ(area.region(), expected & c.scan);
    }
}
