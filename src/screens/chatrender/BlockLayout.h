#pragma once

#include "screens/chatrender/PaintedBlock.h"

#include <QList>
#include <QMarginsF>

#include <vector>

namespace wenu::blocks {

// The pieces the chat's cards are made of, each a block of its own size.
PaintedBlock text(const QString &text, const QFont &font, const QColor &color, qreal width, int maxLines = 0);
// A symbol in a square of the text size it stands beside.
PaintedBlock symbol(const QString &name, qreal size, const QColor &color, QFont::Weight weight = QFont::Normal);
// Side by side, centred on one another, spacing apart.
PaintedBlock row(const std::vector<PaintedBlock> &items, qreal spacing);
// One under the other, leading edges aligned, spacing apart.
PaintedBlock column(const std::vector<PaintedBlock> &items, qreal spacing);
PaintedBlock padded(const PaintedBlock &content, const QMarginsF &padding);
// content on a capsule of fill, padded.
PaintedBlock capsule(const PaintedBlock &content, const QMarginsF &padding, const QColor &fill);
// A block stretched to width with content at its leading edge.
PaintedBlock widened(const PaintedBlock &content, qreal width);
// Rows one under the other, a one-point divider of color between two of them.
PaintedBlock dividedRows(const std::vector<PaintedBlock> &rows, const QColor &divider, qreal width);

// The chat's two card looks: previews and the day review; topic boxes and
// the overdue tasks, with their own corner radius.
GlassSurface cardSurface();
GlassSurface boxSurface(qreal radius);
// content padded on surface, width wide and as tall as the content needs.
PaintedBlock onSurface(const PaintedBlock &content, const GlassSurface &surface, qreal width, const QMarginsF &padding);

// A small capsule label: its text in color on color at 0.15.
struct Pill
{
    QString text;
    QColor color;
};
struct PillLook
{
    QFont font;
    QMarginsF padding;
    qreal spacing = 6;
};
// Pills side by side within maxWidth; one that does not fit on the line goes
// to the next, so a name is never cut unless it is wider than a whole line.
PaintedBlock pillFlow(const QList<Pill> &pills, const PillLook &look, qreal maxWidth);

} // namespace wenu::blocks
