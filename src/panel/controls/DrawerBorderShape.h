#pragma once

#include <QPainterPath>
#include <QRectF>

namespace wenu {

// The open outline of a drawer: top, trailing and bottom edges with rounded
// trailing corners; the leading edge, attached to the panel, stays open.
struct DrawerBorderShape
{
    qreal cornerRadius = 22;

    QPainterPath path(const QRectF &rect) const;

    bool operator==(const DrawerBorderShape &) const = default;
};

} // namespace wenu
