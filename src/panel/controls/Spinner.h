#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace wenu {

// How a spinner is drawn: its stroke, where its arc starts and how far it runs
// (degrees counter-clockwise from three o'clock; a negative span runs
// clockwise), and the faint full ring behind it where there is one.
struct SpinnerLook
{
    qreal stroke = 2;
    qreal start = 0;
    qreal span = 270;
    QColor track; // none while invalid
};

// The kit's one spinner painter: the arc inside box, its stroke included,
// turned clockwise by angle degrees.
void paintSpinner(QPainter &painter, const QRectF &box, qreal angle, const QColor &color, const SpinnerLook &look = {});

} // namespace wenu
