/*
 * Draws a button from three inputs: the stored config, the hover state and a looping shimmer
 * value. setConfig() is the one way to change the config later; it brings the accessible name, the
 * waveform child, the sweep and the size hint into line before asking for a repaint. Painting
 * shares the fill, glow and outline, then splits: a listening button shows the sweep under its
 * waveform child, any other its icon and caption.
 */
#include "panel/controls/CTAButton.h"

#include "panel/controls/SweepingGradient.h"
#include "panel/controls/WaveformView.h"
#include "panel/theme/Animation.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace wenu {

namespace {
constexpr qreal radius = 10;
constexpr qreal glyphSize = 12;
constexpr qreal iconGap = 8;
constexpr int sweepMs = 1200;
} // namespace

CTAButton::CTAButton(const CTAButtonConfig &config, QWidget *parent)
    : PlainButton(parent, theme::timing::hover)
    , m_config(config)
    , m_waveform(new WaveformView(this))
    , m_shimmer(new AnimatedValue(this))
{
    setMinimumHeight(20);
    // A button built already listening gets only its waveform here; showEvent() starts the sweep.
    m_waveform->setVisible(config.isListening);
    setAccessibleName(caption());
}

QString CTAButton::captionFor(const CTAButtonConfig &config)
{
    // Loading returns at once, so a button that is both loading and active but has no loading
    // title shows the plain title, not the active one.
    if (config.isLoading)
        return config.loadingTitle.value_or(config.title);
    if (config.isActive && config.activeTitle)
        return *config.activeTitle;
    return config.title;
}

void CTAButton::setConfig(const CTAButtonConfig &config)
{
    // An equal config stops here, so handing over the same one on every update costs no new layout
    // or repaint.
    if (config == m_config)
        return;
    // Read before m_config is overwritten, since syncListening() needs the old state to detect the
    // change.
    const bool wasListening = m_config.isListening;
    m_config = config;
    setAccessibleName(caption());
    m_waveform->setVisible(config.isListening);
    syncListening(wasListening);
    updateGeometry();
    update();
}

qreal CTAButton::shimmerPhase() const
{
    return m_shimmer->value();
}

bool CTAButton::isShowingWaveform() const
{
    return m_config.isListening;
}

void CTAButton::syncListening(bool wasListening)
{
    // Only a change of listening resets the phase, so a new caption in the middle of listening
    // leaves the sweep where it is.
    if (wasListening == m_config.isListening)
        return;
    m_shimmer->setValue(0);
    if (m_config.isListening)
        startSweep();
}

void CTAButton::startSweep()
{
    m_shimmer->loop(0, 1, sweepMs, QEasingCurve::Linear);
}

void CTAButton::showEvent(QShowEvent *event)
{
    PlainButton::showEvent(event);
    // Covers a button that was built listening; the running check keeps a second show from
    // restarting the sweep.
    if (m_config.isListening && !m_shimmer->isRunning())
        startSweep();
}

QColor CTAButton::currentFill() const
{
    if (m_config.isActive)
        return theme::systemGreen(0.12);
    return isHovering() ? theme::faded(m_config.backgroundColor, 1.5) : m_config.backgroundColor;
}

// A configured border colour is used in both states. Without one the outline is transparent at
// rest, which paintEvent() skips, and white at 0.7 under the pointer.
QColor CTAButton::currentOutline() const
{
    if (isHovering())
        return m_config.borderColor.value_or(theme::white(0.7));
    return m_config.borderColor.value_or(Qt::transparent);
}

qreal CTAButton::currentOutlineWidth() const
{
    return m_config.borderWidth + (isHovering() ? 0.5 : 0);
}

QColor CTAButton::currentContentColor() const
{
    return m_config.isActive ? theme::systemGreen() : m_config.textColor;
}

QSize CTAButton::sizeHint() const
{
    const QFontMetrics metrics(theme::font(m_config.fontSize, m_config.fontWeight));
    const int icon = m_config.systemName ? int(glyphSize + iconGap) : 0;
    // Listening reserves at least 24 for the waveform. With text 16 high and the default padding
    // of 8, the hint is 16 + 16 = 32 high, or 24 + 16 = 40 while listening.
    const int textHeight = qMax(metrics.height(), m_config.isListening ? 24 : 0);
    return QSize(metrics.horizontalAdvance(caption()) + icon + 20,
                 qMax(20, textHeight + int(2 * m_config.verticalPadding)));
}

QSize CTAButton::minimumSizeHint() const
{
    // Zero width lets a layout squeeze the button below its caption, which paintEvent() then
    // elides.
    return QSize(0, sizeHint().height());
}

void CTAButton::resizeEvent(QResizeEvent *event)
{
    PlainButton::resizeEvent(event);
    m_waveform->setGeometry(rect().adjusted(10, 0, -10, 0));
}

void CTAButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal lineWidth = currentOutlineWidth();
    // A stroke is centred on its path, so the shape moves in by half the line width: a line of 1
    // needs 0.5 to stay inside the widget.
    const QRectF shape = QRectF(rect()).adjusted(lineWidth / 2, lineWidth / 2, -lineWidth / 2, -lineWidth / 2);
    QPainterPath outline;
    outline.addRoundedRect(shape, radius, radius);
    painter.fillPath(outline, currentFill());

    // The glow stays inside the button so it never spills over its neighbours.
    const qreal glow = hoverProgress();
    if (glow > 0) {
        const QColor glowColor = m_config.borderColor ? theme::faded(*m_config.borderColor, 0.4) : theme::white(0.25);
        // Four strokes over the same path, 2, 4, 6 and 8 wide, with factors 0.4, 0.3, 0.2 and 0.1.
        // The narrow ones lie on top of the wide ones' centres, so the glow is strongest at the
        // outline and fades away from it.
        for (int ring = 1; ring <= 4; ++ring) {
            QPen pen(theme::faded(glowColor, glow * (0.5 - ring * 0.1)), ring * 2.0);
            painter.strokePath(outline, pen);
        }
    }
    if (currentOutline().alpha() > 0)
        painter.strokePath(outline, QPen(currentOutline(), lineWidth));

    if (m_config.isListening) {
        painter.save();
        // The sweep is painted over the full rectangle, so without the clip it would fill the
        // corners outside the rounded shape.
        painter.setClipPath(outline);
        paintSweepingGradient(painter, rect(), m_shimmer->value(), theme::accent());
        painter.restore();
        return;
    }

    const QFont font = theme::font(m_config.fontSize, m_config.fontWeight);
    const QFontMetricsF metrics(font);
    const QRectF content = QRectF(rect()).adjusted(10, m_config.verticalPadding, -10, -m_config.verticalPadding);
    // The icon and its gap take 20 of the width: a content width of 100 leaves 80 for text. The
    // lower bound of 0 covers a button narrower than its insets.
    const QString text = metrics.elidedText(
        caption(), Qt::ElideRight, qMax(0.0, content.width() - (m_config.systemName ? glyphSize + iconGap : 0)));
    const qreal textWidth = metrics.horizontalAdvance(text);
    const qreal total = textWidth + (m_config.systemName ? glyphSize + iconGap : 0);
    // Icon, gap and text are centred as one block. With the centre at 50 and text 40 wide, the
    // block is 60 wide, the icon starts at 20 and the text at 40.
    qreal x = content.center().x() - total / 2;
    const QColor color = currentContentColor();
    if (m_config.systemName) {
        paintSymbol(painter, *m_config.systemName,
                    QRectF(x, content.center().y() - glyphSize / 2, glyphSize, glyphSize), color);
        x += glyphSize + iconGap;
    }
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(x, rect().top(), textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text);
}

} // namespace wenu
