#include "panel/controls/Spinner.h"

#include <QPainter>

namespace wenu {

void paintSpinner(QPainter &painter, const QRectF &box, qreal angle, const QColor &color, const SpinnerLook &look)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal r = qMin(box.width(), box.height()) / 2.0 - look.stroke / 2.0;
    const QRectF ring(box.center().x() - r, box.center().y() - r, 2 * r, 2 * r);
    if (look.track.isValid()) {
        painter.setPen(QPen(look.track, look.stroke));
        painter.drawEllipse(ring);
    }
    painter.setPen(QPen(color, look.stroke, Qt::SolidLine, Qt::RoundCap));
    // Turning the start, not the painter, keeps the arc on the pixels it had at rest.
    painter.drawArc(ring, int((look.start - angle) * 16), qRound(look.span * 16));
    painter.restore();
}

} // namespace wenu
