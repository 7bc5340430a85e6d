#include "panel/controls/PillSwitch.h"

#include "panel/controls/FocusRing.h"
#include "panel/theme/Theme.h"

#include <QPainter>

namespace wenu {

PillSwitch::PillSwitch(const QSize &sizeHint, QWidget *parent)
    : PlainButton(parent, theme::timing::hover)
    , m_sizeHint(sizeHint)
    , m_knob(new AnimatedValue(this))
{
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setPaintsOwnFocusRing();
}

void PillSwitch::checkStateSet()
{
    PlainButton::checkStateSet();
    m_knob->animateTo(isChecked() ? 1 : 0, theme::timing::openClose);
}

void PillSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(0, 0, 30.4, 17.6).translated((width() - 30.4) / 2, (height() - 17.6) / 2);
    const qreal on = m_knob->value();
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::mix(theme::white(0.2), theme::accent(), on));
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const qreal knob = track.height() - 3;
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(track.left() + 1.5 + (track.width() - knob - 3) * on, track.top() + 1.5, knob, knob));
    if (hasFocus())
        paintFocusRing(painter, track.adjusted(-2, -2, 2, 2), track.height() / 2 + 2);
}

} // namespace wenu
