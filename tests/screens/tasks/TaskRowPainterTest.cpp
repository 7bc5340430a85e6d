/*
 * Paints task rows into offscreen images and compares them pixel by pixel, so that layouts a
 * painter has kept cannot show through in a later row. Each case paints a full row, edits its text
 * or its width, and paints it again with the same painter. The result has to equal the picture
 * from a new painter, and differ from the first one, or the case would prove nothing.
 */
#include "screens/tasks/TaskRowPainter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

using namespace wenu;

namespace {

TaskRowLook rowWithEverything()
{
    TaskRowLook look;
    look.name = QStringLiteral("Write the quarterly report");
    look.projectLabel = QStringLiteral("A project whose name is longer than any tag can show");
    look.subtaskBadge = QStringLiteral("Parent");
    look.estimate = QStringLiteral("15m");
    look.showsRecurrence = true;
    return look;
}

QImage painted(const TaskRowPainter &painter, const TaskRowLook &look, int width)
{
    TaskRowPainter::RowSize size = painter.sizeOf(look);
    // The image is as high as the row at this width, so a change of height alone makes two images
    // unequal.
    const QRect row(0, 0, width, painter.height(look.name, size, width, false));
    QImage image(row.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Without the fill, places the painter leaves untouched
    // would differ at random between equal rows.
    image.fill(Qt::black);
    QPainter on(&image);
    painter.paint(on, row, look, TaskRowState{});
    return image;
}

} // namespace

// A painter keeps what it laid out for the rows it painted; a row painted after
// its text or width changed must look as a fresh painter paints it.
TEST(TaskRowPainterTest, ARowChangedSinceLastPaintedLooksAsIfPaintedFresh)
{
    struct Case
    {
        const char *name;
        std::function<void(TaskRowLook &)> edit;
        int width;
    };
    const Case cases[] = {
        {"the project renamed", [](TaskRowLook &look) { look.projectLabel = QStringLiteral("Home"); }, 320},
        {"the parent renamed",
         [](TaskRowLook &look) { look.subtaskBadge = QStringLiteral("A parent with a much longer name"); }, 320},
        {"the badge gone", [](TaskRowLook &look) { look.subtaskBadge.reset(); }, 320},
        {"another estimate", [](TaskRowLook &look) { look.estimate = QStringLiteral("1h 30m"); }, 320},
        {"narrower", [](TaskRowLook &) {}, 240},
        {"wider", [](TaskRowLook &) {}, 900},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One painter for each case, so all it has kept comes from the single painting before the
        // edit.
        TaskRowPainter reused;
        TaskRowLook look = rowWithEverything();
        const QImage before = painted(reused, look, 320);
        c.edit(look);
        const QImage after = painted(reused, look, c.width);
        EXPECT_NE(after, before) << "the change shows";
        EXPECT_EQ(after, painted(TaskRowPainter(), look, c.width));
    }
}
