#include "panel/controls/FootFade.h"
#include "support/AwaitTask.h"

#include <QBackingStore>
#include <QPainter>
#include <QtTest>

#include <gtest/gtest.h>

using namespace wenu;

namespace {

class Block : public QWidget
{
public:
    Block(QColor color, QRect geometry, QWidget *parent)
        : QWidget(parent)
        , color(color)
    {
        setGeometry(geometry);
    }

    QColor color;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), color);
    }
};

// Three blocks in a faded page: one at the top, one in the middle, one in the
// 40 px foot that fades out, on black.
struct FadedPage
{
    QWidget window;
    QWidget *page = new QWidget(&window);
    Block *top = new Block(Qt::red, {0, 0, 100, 40}, page);
    Block *middle = new Block(Qt::green, {0, 60, 100, 40}, page);
    Block *foot = new Block(Qt::blue, {0, 160, 100, 40}, page);

    FadedPage()
    {
        window.setAutoFillBackground(true);
        window.setPalette(QPalette(Qt::black));
        window.resize(100, 200);
        page->setGeometry(0, 0, 100, 200);
        new FootFade(page, 40);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(waitUntil([this] { return foot->paints > 0; }));
        top->paints = middle->paints = foot->paints = 0;
    }

    // Gives block a new colour and waits for its repaint; how often the others were repainted.
    int recolour(Block *block, QColor color)
    {
        block->color = color;
        block->update();
        EXPECT_TRUE(waitUntil([block] { return block->paints > 0; }));
        QCoreApplication::processEvents();
        int others = 0;
        for (const Block *each : {top, middle, foot})
            others += each == block ? 0 : each->paints;
        return others;
    }

    // What the window shows: its backing store, not a fresh rendering.
    QColor shownAt(int x, int y) const
    {
        QPaintDevice *device = window.backingStore()->paintDevice();
        if (device->devType() != QInternal::Image)
            return {};
        const auto *shown = static_cast<const QImage *>(device);
        const qreal ratio = shown->devicePixelRatio();
        return shown->pixelColor(QPointF(x * ratio, y * ratio).toPoint());
    }
};

} // namespace

TEST(FootFade, ARepaintOfOneChildRepaintsNoOtherAndShowsItsNewLook)
{
    FadedPage page;
    EXPECT_EQ(page.recolour(page.top, Qt::yellow), 0);
    EXPECT_EQ(page.shownAt(50, 20), QColor(Qt::yellow));
    EXPECT_EQ(page.shownAt(50, 80), QColor(Qt::green));
}

TEST(FootFade, AChildInTheFootRepaintsFadedAndAlone)
{
    FadedPage page;
    EXPECT_EQ(page.recolour(page.foot, Qt::white), 0);
    EXPECT_EQ(page.shownAt(50, 20), QColor(Qt::red));
    // Whole at the foot's upper edge, nearly gone at its lower one.
    EXPECT_GT(page.shownAt(50, 161).lightness(), 240);
    EXPECT_LT(page.shownAt(50, 198).lightness(), 20);
}
