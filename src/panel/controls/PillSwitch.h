#pragma once

#include "panel/controls/PlainButton.h"

#include <QColor>

class QPainter;

namespace wenu {

// What a switch is painted in: its capsule track, outlined inside when the
// outline shows, and its round knob; or a line on the edges of both (the
// permission lines' switches).
struct SwitchLook
{
    QColor track;
    QColor knob;
    QColor outline = Qt::transparent;
    QColor edge = Qt::transparent;
};

// A switch in one tint: the track at 0.15 outlined at 0.4, a solid knob (the
// settings' switches: green while on, red or grey while off).
SwitchLook tintedSwitch(const QColor &tint);

// The one switch painter: every switch of the panel, a widget or a row's
// painted part, is drawn by it.
void paintSwitch(QPainter &painter, const QRectF &track, const SwitchLook &look, const QRectF &knob);

// The knob of a tinted switch in a track: as tall as the track less 3 on each
// side, its centre shifted from the track's by shift (negative: left).
QRectF tintedKnob(const QRectF &track, qreal shift);

// An on/off switch without a label: a small capsule tinted by the accent while
// on, centred in whatever size its form asks for, its knob sliding across. With
// tints it fills its size in the tint of its state instead, the knob at once
// at its end.
class PillSwitch : public PlainButton
{
    Q_OBJECT

public:
    explicit PillSwitch(const QSize &sizeHint, QWidget *parent = nullptr);
    void setTints(const QColor &on, const QColor &off);
    QSize sizeHint() const override { return m_sizeHint; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void checkStateSet() override;
    void nextCheckState() override;

private:
    void followState();

    QSize m_sizeHint;
    AnimatedValue *m_knob;
    QColor m_onTint;
    QColor m_offTint;
};

} // namespace wenu
