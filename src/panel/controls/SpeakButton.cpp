/*
 * Draws a button with two looks, switched by setListening(). At rest it shows a microphone symbol
 * and brightens with hover; while listening, a child SoundwaveBars takes the symbol's place and
 * m_shimmer loops from 0 to 1 to carry a band of light across. The caption, the colours and the
 * content's position are all worked out from m_listening on demand, so the flag has to change
 * before anything reads them.
 */
#include "panel/controls/SpeakButton.h"

#include "panel/controls/SoundwaveBars.h"
#include "panel/controls/SweepingGradient.h"
#include "panel/theme/Animation.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace wenu {

namespace {
constexpr qreal leadingSize = 14;
constexpr qreal gap = 8;
} // namespace

SpeakButton::SpeakButton(QWidget *parent)
    : PlainButton(parent, 200)
    , m_bars(new SoundwaveBars(5, theme::accent(), this))
    , m_shimmer(new AnimatedValue(this))
{
    // A child shows along with its parent unless hidden explicitly; without this the bars would
    // bounce at rest.
    m_bars->hide();
    setAccessibleName("Speak");
}

void SpeakButton::setListening(bool listening)
{
    if (listening == m_listening)
        return;
    m_listening = listening;
    // Both changes put the phase back to 0, so each run starts with the band outside the left
    // edge.
    m_shimmer->setValue(0);
    if (listening)
        m_shimmer->loop(0, 1, 1200, QEasingCurve::Linear);
    // Visibility also starts and rests the bars, through their own show and hide events.
    m_bars->setVisible(listening);
    setAccessibleName(caption());
    // The caption and leading width have changed without a resize, so the bars are placed again
    // here. The handler never reads its event, so null will do.
    resizeEvent(nullptr);
    update();
}

QString SpeakButton::caption() const
{
    return m_listening ? QStringLiteral("Listening...") : QStringLiteral("Speak");
}

qreal SpeakButton::shimmerPhase() const
{
    return m_shimmer->value();
}

QColor SpeakButton::currentFill() const
{
    if (m_listening)
        return theme::accent(0.4);
    // Runs from 0.15 at rest to 0.22 at full hover.
    return theme::accent(0.15 + 0.07 * hoverProgress());
}

QColor SpeakButton::currentOutline() const
{
    if (m_listening)
        return theme::accent(0.7);
    return theme::accent(0.4 + 0.15 * hoverProgress());
}

QSize SpeakButton::sizeHint() const
{
    const QFontMetrics metrics(theme::font(13, QFont::Medium));
    return QSize(int(leadingSize + gap) + metrics.horizontalAdvance(caption()) + 16, 36);
}

QSize SpeakButton::minimumSizeHint() const
{
    // Zero width lets a layout squeeze the button below its caption, but not below its height.
    return QSize(0, 36);
}

QRectF SpeakButton::contentRect() const
{
    const QFontMetricsF metrics(theme::font(13, QFont::Medium));
    // 18 is the fixed width of SoundwaveBars; paintEvent() makes the same choice to place the
    // caption, so the two must agree.
    const qreal leading = m_listening ? 18 : leadingSize;
    const qreal total = leading + gap + metrics.horizontalAdvance(caption());
    // Centres symbol and caption as one: a total of 100 in a width of 300 starts at 100.
    return QRectF(width() / 2.0 - total / 2, 8, total, height() - 16);
}

void SpeakButton::resizeEvent(QResizeEvent *)
{
    const QRectF content = contentRect();
    m_bars->move(qRound(content.left()), qRound(content.center().y() - m_bars->height() / 2.0));
}

void SpeakButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset keeps the 1 wide outline wholly inside the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(shape, currentFill());
    if (!m_listening && hoverProgress() > 0) {
        QRadialGradient glow(QRectF(rect()).center(), 60);
        glow.setColorAt(0, theme::accent(0.15 * hoverProgress()));
        glow.setColorAt(1, Qt::transparent);
        painter.fillPath(shape, glow);
    }
    if (m_listening) {
        painter.save();
        // Keeps the band inside the rounded corners; restore() lifts the clip before the outline
        // is drawn.
        painter.setClipPath(shape);
        paintSweepingGradient(painter, rect(), m_shimmer->value(), theme::accent());
        painter.restore();
    }
    painter.strokePath(shape, QPen(currentOutline(), 1));

    const QRectF content = contentRect();
    qreal x = content.left();
    if (!m_listening)
        paintSymbol(painter, "mic.fill", QRectF(x, content.center().y() - leadingSize / 2, leadingSize, leadingSize),
                    Qt::white);
    x += (m_listening ? 18 : leadingSize) + gap;
    painter.setFont(theme::font(13, QFont::Medium));
    painter.setPen(Qt::white);
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, caption());
}

} // namespace wenu
