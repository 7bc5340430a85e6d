#pragma once

#include "screens/stats/logic/StatsScreenData.h"

#include <QColor>
#include <QRectF>

class QPainter;
class QWidget;

namespace wenu::statslook {

// The personal bests' gold, the statistics' own colour beside the theme's.
QColor goldColor(qreal opacity = 1.0);
// A tone's colour: the accent, the theme's success green and warning red, orange.
QColor toneColor(StatsTone tone, qreal opacity = 1.0);

// The spacing between the cards of a page and inside them.
constexpr int pageInset = 16;
constexpr int cardPadding = 12;

// A rounded card or group: white at fillOpacity, outlined in white at outlineOpacity.
void paintPanel(QPainter &painter, const QRectF &rect, qreal radius, qreal fillOpacity, qreal outlineOpacity);
// A progress bar: a white track at 0.1 and, over it, share of its width in
// color, lighter at the top.
void paintShareBar(QPainter &painter, const QRectF &track, qreal share, const QColor &color);

} // namespace wenu::statslook
