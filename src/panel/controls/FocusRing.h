#pragma once

#include <QtGlobal>

class QPainter;
class QRectF;

namespace wenu {

// The keyboard focus ring of a painted control: an accent line just inside `rect`.
void paintFocusRing(QPainter &painter, const QRectF &rect, qreal radius);

// The room a control keeps between its ring's rectangle and the text it goes
// around: the ring's line and a clear gap of focusRingGap, so the ring never
// crosses a letter.
constexpr int focusRingPadding = 4;
constexpr int focusRingGap = 2;

} // namespace wenu
