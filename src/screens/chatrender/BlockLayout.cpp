/*
 * Composes painted blocks from smaller ones. Text and symbols are the leaves, and the other
 * functions place finished blocks at offsets inside a new block and give it a size. That size is
 * what the next level measures, so each function must set it after placing its content. Nothing is
 * laid out again later: a width has to be settled before the text inside is made.
 */
#include "screens/chatrender/BlockLayout.h"

#include "panel/theme/Theme.h"

namespace wenu::blocks {

PaintedBlock text(const QString &text, const QFont &font, const QColor &color, qreal width, int maxLines)
{
    const TextBox box(text, font, width, maxLines);
    PaintedBlock block;
    block.addText(box, QPointF(0, 0), color);
    block.setSize(box.size());
    return block;
}

PaintedBlock symbol(const QString &name, qreal size, const QColor &color, QFont::Weight weight)
{
    PaintedBlock block;
    block.addSymbol(name, QRectF(0, 0, size, size), color, weight);
    block.setSize(QSizeF(size, size));
    return block;
}

PaintedBlock row(const std::vector<PaintedBlock> &items, qreal spacing)
{
    qreal height = 0;
    for (const PaintedBlock &item : items)
        height = qMax(height, item.height());
    PaintedBlock block;
    qreal x = 0;
    for (const PaintedBlock &item : items) {
        // The gap depends on the position reached, so a zero-width item at the start adds none.
        // Widths 30 and 40 with spacing 8 give 78.
        if (x > 0)
            x += spacing;
        // Centres each item on the tallest: in a row 20 high, an item of 10 sits at 5.
        block.addBlock(item, QPointF(x, (height - item.height()) / 2));
        x += item.width();
    }
    block.setSize(QSizeF(x, height));
    return block;
}

PaintedBlock column(const std::vector<PaintedBlock> &items, qreal spacing)
{
    PaintedBlock block;
    qreal y = 0;
    qreal width = 0;
    bool first = true;
    for (const PaintedBlock &item : items) {
        // Unlike in row, an empty first item is still followed by the spacing, because a flag
        // decides and not the offset.
        if (!first)
            y += spacing;
        first = false;
        block.addBlock(item, QPointF(0, y));
        y += item.height();
        width = qMax(width, item.width());
    }
    block.setSize(QSizeF(width, y));
    return block;
}

PaintedBlock padded(const PaintedBlock &content, const QMarginsF &padding)
{
    PaintedBlock block;
    block.addBlock(content, QPointF(padding.left(), padding.top()));
    block.setSize(content.size().grownBy(padding));
    return block;
}

PaintedBlock capsule(const PaintedBlock &content, const QMarginsF &padding, const QColor &fill)
{
    PaintedBlock block;
    const QSizeF size = content.size().grownBy(padding);
    block.addCapsule(QRectF(QPointF(0, 0), size), fill);
    block.addBlock(content, QPointF(padding.left(), padding.top()));
    block.setSize(size);
    return block;
}

PaintedBlock widened(const PaintedBlock &content, qreal width)
{
    PaintedBlock block = content;
    // Content wider than the given width keeps its own, so 120 stays 120 when 100 is asked for.
    block.setSize(QSizeF(qMax(width, content.width()), content.height()));
    return block;
}

PaintedBlock dividedRows(const std::vector<PaintedBlock> &rows, const QColor &divider, qreal width)
{
    PaintedBlock block;
    qreal y = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            // The divider takes up height of its own: rows of 20 and 30 end at 51.
            block.addDivider(QRectF(0, y, width, 1), divider);
            y += 1;
        }
        block.addBlock(rows[i], QPointF(0, y));
        y += rows[i].height();
    }
    block.setSize(QSizeF(width, y));
    return block;
}

GlassSurface cardSurface()
{
    return {theme::accent(0.15), theme::accent(0.35), 14, 1.1};
}

GlassSurface boxSurface(qreal radius)
{
    return {theme::accent(0.12), theme::accent(0.3), radius, 1};
}

PaintedBlock onSurface(const PaintedBlock &content, const GlassSurface &surface, qreal width, const QMarginsF &padding)
{
    PaintedBlock block;
    // The content is neither wrapped nor narrowed here, so it should already be laid out for the
    // width less the left and right padding.
    const QSizeF size(width, content.height() + padding.top() + padding.bottom());
    block.addSurface(QRectF(QPointF(0, 0), size), surface);
    block.addBlock(content, QPointF(padding.left(), padding.top()));
    block.setSize(size);
    return block;
}

PaintedBlock pillFlow(const QList<Pill> &pills, const PillLook &look, qreal maxWidth)
{
    const qreal horizontal = look.padding.left() + look.padding.right();
    PaintedBlock block;
    qreal x = 0;
    qreal y = 0;
    qreal lineHeight = 0;
    qreal widest = 0;
    for (const Pill &pill : pills) {
        // The text limit leaves room for the capsule's padding, and the minimum of 1 keeps it
        // positive when the padding uses up the whole width.
        const TextBox box = TextBox::singleLine(pill.text, look.font, qMax(1.0, maxWidth - horizontal));
        PaintedBlock label;
        label.addText(box, QPointF(0, 0), pill.color);
        label.setSize(box.size());
        const PaintedBlock shape = capsule(label, look.padding, theme::faded(pill.color, 0.15));
        // With a maxWidth of 100 and spacing 6, pills of 40 and 50 end at 96; one of 30 would
        // reach 132 and starts the next line. A pill at the start of a line is never moved on, so
        // an overlong one leaves no blank line.
        if (x > 0 && x + look.spacing + shape.width() > maxWidth) {
            y += lineHeight + look.spacing;
            x = 0;
            lineHeight = 0;
        }
        if (x > 0)
            x += look.spacing;
        block.addBlock(shape, QPointF(x, y));
        x += shape.width();
        widest = qMax(widest, x);
        lineHeight = qMax(lineHeight, shape.height());
    }
    // The last line's height is added here, as the loop adds only those it has left. No pills give
    // an empty size.
    block.setSize(QSizeF(widest, y + lineHeight));
    return block;
}

} // namespace wenu::blocks
