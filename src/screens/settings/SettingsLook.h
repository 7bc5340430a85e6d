#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace wenu::settingslook {

// Distractions and blocked sites (work and allowed ones take the theme's
// session green).
QColor distractionRed(qreal opacity = 1.0);

// A capsule switch in one colour: fill at 0.15, outline at 0.4, a solid knob
// shifted by knobShift from the centre (negative: left).
void paintSwitch(QPainter &painter, const QRectF &capsule, const QColor &color, qreal knobSide, qreal knobShift);

} // namespace wenu::settingslook
