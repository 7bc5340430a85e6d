/*
 * Draws one checkable choice of a selector. The last StatsChoice set gives the caption, the tone
 * and whether it looks selected, while the Look gives sizes and opacities. The colours follow that
 * choice and not the button's checked state, so a click changes them only once setChoice brings a
 * new choice.
 */
#include "screens/stats/StatsChoiceButton.h"

#include "panel/controls/FocusRing.h"
#include "panel/theme/Theme.h"
#include "screens/stats/StatsLook.h"

#include <QPainter>

namespace wenu {

namespace {

constexpr int dotSide = 8;
constexpr int dotGap = 6;
constexpr int inset = 2;

} // namespace

StatsChoiceButton::Look StatsChoiceButton::rangeLook()
{
    return {12, 8, 0.3, 0.08, false, 8};
}

StatsChoiceButton::Look StatsChoiceButton::metricLook()
{
    return {10, 6, 0.25, 0.06, true, 6};
}

StatsChoiceButton::StatsChoiceButton(const Look &look, QWidget *parent)
    : PlainButton(parent, 0)
    , m_look(look)
{
    setCheckable(true);
    // Among buttons of one parent, checking one unchecks the others, and a click cannot uncheck
    // the checked one.
    setAutoExclusive(true);
    setFocusPolicy(Qt::TabFocus);
    setPaintsOwnFocusRing();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StatsChoiceButton::setChoice(const StatsChoice &choice)
{
    m_choice = choice;
    setAccessibleName(choice.caption);
    showChecked(this, choice.isSelected);
    // The caption decides the width in sizeHint, so the layout has to ask again.
    updateGeometry();
    update();
}

QColor StatsChoiceButton::textColor() const
{
    if (m_choice.isSelected)
        return theme::white();
    return theme::white(isHovering() ? 0.8 : 0.6);
}

QColor StatsChoiceButton::fillColor() const
{
    if (m_choice.isSelected)
        return statslook::toneColor(m_choice.tone, m_look.selectedOpacity);
    return isHovering() ? theme::white(m_look.hoverOpacity) : QColor(Qt::transparent);
}

QSize StatsChoiceButton::sizeHint() const
{
    const QFontMetrics metrics(theme::font(m_look.fontSize, QFont::Medium));
    const int dot = m_look.hasDot ? dotSide + dotGap : 0;
    // A caption 50 wide with a dot asks for 50 + 14 + 16 = 80. paintEvent then leaves it 76 - 14 -
    // 8 = 54, so at this width nothing is elided.
    return {metrics.horizontalAdvance(m_choice.caption) + dot + 16, metrics.height() + 2 * m_look.verticalPadding};
}

QSize StatsChoiceButton::minimumSizeHint() const
{
    // The caption may be elided away, so the width can shrink to 16, but the height cannot shrink.
    return {dotSide + 8, sizeHint().height()};
}

void StatsChoiceButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    const qreal radius = m_look.radius - inset;
    painter.setPen(Qt::NoPen);
    painter.setBrush(fillColor());
    painter.drawRoundedRect(face, radius, radius);
    if (hasFocus())
        paintFocusRing(painter, face, radius);

    const QFont font = theme::font(m_look.fontSize, QFont::Medium);
    const QFontMetrics metrics(font);
    const int dot = m_look.hasDot ? dotSide + dotGap : 0;
    // At the minimum width with a dot, 12 - 14 - 8 is negative, so the room is held at 0.
    const QString caption =
        metrics.elidedText(m_choice.caption, Qt::ElideRight, std::max(0, int(face.width()) - dot - 8));
    // Measured after eliding, so that the dot and the visible text are centred together.
    const qreal contentWidth = metrics.horizontalAdvance(caption) + dot;
    qreal x = face.center().x() - contentWidth / 2;
    if (m_look.hasDot) {
        painter.setBrush(statslook::toneColor(m_choice.tone));
        painter.drawEllipse(QRectF(x, height() / 2.0 - dotSide / 2.0, dotSide, dotSide));
        x += dot;
    }
    painter.setFont(font);
    painter.setPen(textColor());
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, caption);
}

} // namespace wenu
