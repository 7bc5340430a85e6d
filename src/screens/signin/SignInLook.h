#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QLabel;
class QPainter;

namespace wenu {

// A plain-text label of the sign-in screens in the panel's font.
QLabel *signInLabel(const QString &text, qreal size, QFont::Weight weight, const QColor &color);

// A soft shadow under a rounded rectangle: faint copies grown by up to blur,
// moved down by offset, together about as dark as opacity.
void paintSoftShadow(QPainter &painter, const QRectF &shape, qreal radius, qreal blur, qreal offset, qreal opacity);

} // namespace wenu
