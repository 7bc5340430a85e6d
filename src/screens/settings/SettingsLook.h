#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QLabel;
class QPainter;
class QWidget;

namespace wenu::settingslook {

// Distractions and blocked sites (work and allowed ones take the theme's
// session green).
QColor distractionRed(qreal opacity = 1.0);

// A capsule switch in one colour: fill at 0.15, outline at 0.4, a solid knob
// shifted by knobShift from the centre (negative: left).
void paintSwitch(QPainter &painter, const QRectF &capsule, const QColor &color, qreal knobSide, qreal knobShift);

// A static text of the settings: one line, the panel's face at size and
// weight, in colour; its accessible name is the text.
QLabel *textLabel(const QString &text, qreal size, QFont::Weight weight, const QColor &color,
                  QWidget *parent = nullptr);
void setLabelText(QLabel *label, const QString &text);

} // namespace wenu::settingslook
