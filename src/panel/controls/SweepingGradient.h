#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace wenu {

// A soft band of light 0.6 of the width wide that crosses rect from the leading
// edge (phase 0, just outside) to the trailing edge (phase 1, just outside),
// screen-blended so it only lightens what lies below.
void paintSweepingGradient(QPainter &painter, const QRectF &rect, qreal phase, const QColor &color);
// Where the band's leading edge lies for a phase, relative to rect's left.
qreal sweepOffset(qreal width, qreal phase);

// The band as a widget of its own; the owner sets and animates the phase.
class SweepingGradient : public QWidget
{
    Q_OBJECT
public:
    explicit SweepingGradient(QWidget *parent = nullptr);

    qreal shimmerPhase() const { return m_phase; }
    void setShimmerPhase(qreal phase);
    void setColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_phase = 0;
    QColor m_color;
};

} // namespace wenu
