/*
 * Paints on/off switches and keeps a checkable button's knob in step with its state. Both state
 * hooks end in followState, which moves an animated value between 0 and 1; paintEvent turns that
 * value into knob position and track colour. A valid "on" tint selects the other look, drawn from
 * the checked state alone. Both looks go through paintSwitch.
 */
#include "panel/controls/PillSwitch.h"

#include "panel/controls/FocusRing.h"
#include "panel/theme/Theme.h"

#include <QPainter>

namespace wenu {

SwitchLook tintedSwitch(const QColor &tint)
{
    return {theme::faded(tint, 0.15), tint, theme::faded(tint, 0.4)};
}

void paintSwitch(QPainter &painter, const QRectF &track, const SwitchLook &look, const QRectF &knob)
{
    const qreal radius = track.height() / 2;
    // A fully transparent colour means no line. An outline replaces the edge on the track, while
    // the knob keeps its edge.
    const QPen edge = look.edge.alpha() > 0 ? QPen(look.edge, 1) : QPen(Qt::NoPen);
    painter.setBrush(look.track);
    if (look.outline.alpha() > 0) {
        // The line lies inside the track.
        painter.setPen(QPen(look.outline, 1));
        // A 1 wide pen straddles its path, so half a unit of inset keeps the stroke within the
        // track.
        painter.drawRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    } else {
        painter.setPen(edge);
        painter.drawRoundedRect(track, radius, radius);
    }
    painter.setPen(edge);
    painter.setBrush(look.knob);
    painter.drawEllipse(knob);
}

QRectF tintedKnob(const QRectF &track, qreal shift)
{
    const qreal side = track.height() - 6;
    const QPointF centre = track.center() + QPointF(shift, 0);
    return QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side);
}

PillSwitch::PillSwitch(const QSize &sizeHint, QWidget *parent)
    : PlainButton(parent, theme::timing::hover)
    , m_sizeHint(sizeHint)
    , m_knob(new AnimatedValue(this))
{
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    // The base class would ring the whole widget, which can be larger than the capsule.
    setPaintsOwnFocusRing();
}

void PillSwitch::setTints(const QColor &on, const QColor &off)
{
    m_onTint = on;
    m_offTint = off;
    update();
}

// A virtual call rather than a signal, so the knob also follows showChecked, which blocks signals.
void PillSwitch::checkStateSet()
{
    PlainButton::checkStateSet();
    followState();
}

void PillSwitch::nextCheckState()
{
    // A click changes the state here, where Qt calls no checkStateSet; what
    // the owner made of it inside toggled (kept, or given back) shows.
    PlainButton::nextCheckState();
    followState();
}

void PillSwitch::followState()
{
    if (m_onTint.isValid())
        m_knob->setValue(isChecked() ? 1 : 0);
    else
        m_knob->animateToAtOnce(isChecked() ? 1 : 0, theme::motion::switchKnob);
}

void PillSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_onTint.isValid()) {
        const QRectF track(rect());
        const bool on = isChecked();
        // In a 40 by 22 track the knob is 16 wide and travel is 7: switched on, it spans 19 to 35.
        const qreal travel = (track.width() - track.height()) / 2 - 2;
        paintSwitch(painter, track, tintedSwitch(on ? m_onTint : m_offTint), tintedKnob(track, on ? travel : -travel));
        return;
    }
    const QRectF track = QRectF(0, 0, 30.4, 17.6).translated((width() - 30.4) / 2, (height() - 17.6) / 2);
    const qreal on = m_knob->value();
    const qreal knob = track.height() - 3;
    // The knob is 14.6 wide and slides 12.8, from 1.5 off the track's left edge to 1.5 off its
    // right.
    paintSwitch(painter, track, {theme::mix(theme::white(0.2), theme::accent(), on), Qt::white},
                QRectF(track.left() + 1.5 + (track.width() - knob - 3) * on, track.top() + 1.5, knob, knob));
    if (hasFocus())
        paintFocusRing(painter, track.adjusted(-2, -2, 2, 2), track.height() / 2 + 2);
}

} // namespace wenu
