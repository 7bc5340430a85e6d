#include "screens/chatrender/BlockLayout.h"

#include "panel/theme/Theme.h"

#include <QFontMetricsF>

#include <algorithm>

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
        if (x > 0)
            x += spacing;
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
    block.setSize(QSizeF(qMax(width, content.width()), content.height()));
    return block;
}

namespace {

// The widest text width each pill may keep so that all of them fit in
// available: every pill keeps its own width up to a common cap.
qreal capFor(std::vector<qreal> widths, qreal available)
{
    std::sort(widths.begin(), widths.end());
    qreal used = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        const qreal remaining = qreal(widths.size() - i);
        const qreal cap = (available - used) / remaining;
        if (widths[i] >= cap)
            return cap;
        used += widths[i];
    }
    return widths.empty() ? 0 : widths.back();
}

} // namespace

PaintedBlock pillRow(const QList<Pill> &pills, const PillLook &look, qreal maxWidth)
{
    const QFontMetricsF metrics(look.font);
    const qreal horizontal = look.padding.left() + look.padding.right();
    const qreal smallest = metrics.horizontalAdvance(QStringLiteral("W\u2026"));
    QList<Pill> shown = pills;
    for (;;) {
        std::vector<qreal> widths;
        for (const Pill &pill : shown)
            widths.push_back(metrics.horizontalAdvance(pill.text));
        const qreal available = maxWidth - horizontal * shown.size() - look.spacing * qMax(0, int(shown.size()) - 1);
        const qreal cap = capFor(widths, available);
        if (shown.isEmpty() || cap >= smallest || shown.size() == 1) {
            std::vector<PaintedBlock> items;
            for (size_t i = 0; i < size_t(shown.size()); ++i) {
                const qreal textWidth = qMax(qMin(widths[i], cap), qMin(widths[i], smallest));
                const TextBox box = TextBox::singleLine(shown[i].text, look.font, textWidth + 0.5);
                PaintedBlock label;
                label.addText(box, QPointF(0, 0), shown[i].color);
                label.setSize(QSizeF(qMin(box.size().width(), textWidth), box.size().height()));
                items.push_back(capsule(label, look.padding, theme::faded(shown[i].color, 0.15)));
            }
            return row(items, look.spacing);
        }
        shown.removeLast();
    }
}

} // namespace wenu::blocks
