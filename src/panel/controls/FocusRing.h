#pragma once

#include <QtGlobal>

class QPainter;
class QRectF;

namespace wenu {

// The keyboard focus ring of a painted control: an accent line just inside `rect`.
void paintFocusRing(QPainter &painter, const QRectF &rect, qreal radius);

} // namespace wenu
