/*
 * Paints a wide button whose symbol or spinner and caption are centred as one group. The setters
 * store state and ask for a repaint, and paintEvent works out the whole layout from that state
 * each time. Loading and dimming change only the drawing; whether the button takes presses depends
 * on its enabled state, which the caller sets separately.
 */
#include "screens/signin/SignInButton.h"

#include "panel/controls/Spinner.h"
#include "panel/theme/Animation.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace wenu {

namespace {

constexpr int verticalPadding = 12;
constexpr int symbolGap = 10;

} // namespace

SignInButton::SignInButton(const QString &caption, Look look, QWidget *parent)
    : PlainButton(parent)
    , m_look(std::move(look))
    , m_spin(new AnimatedValue(this))
{
    // Reached with Tab but not by clicking, so a click leaves the focus in the text field being
    // edited.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCaption(caption);
}

void SignInButton::setCaption(const QString &caption)
{
    m_caption = caption;
    setAccessibleName(caption);
    updateGeometry();
    update();
}

void SignInButton::setLoading(bool loading)
{
    // Repeating the current value does nothing, so a caller may pass its state on every change
    // without restarting the spinner's turn.
    if (std::exchange(m_loading, loading) == loading)
        return;
    if (loading)
        m_spin->loop(0, 360, theme::motion::spinnerTurn);
    else
        m_spin->setValue(0);
    update();
}

void SignInButton::setDimmed(bool dimmed)
{
    if (std::exchange(m_dimmed, dimmed) != dimmed)
        update();
}

QSize SignInButton::sizeHint() const
{
    const int text = QFontMetrics(theme::font(m_look.fontSize, m_look.weight)).height();
    // A fixed height wins; otherwise a font 17 high gives 17 + 24 = 41.
    return QSize(200, m_look.height > 0 ? m_look.height : text + 2 * verticalPadding);
}

QSize SignInButton::minimumSizeHint() const
{
    return QSize(80, sizeHint().height());
}

void SignInButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dimmed = m_dimmed;
    if (dimmed && !m_look.dimsFillOnly)
        painter.setOpacity(m_look.dimmedOpacity);

    // Half a pixel in from each edge, so the outline, 1 wide, falls on whole pixels and is not cut
    // off at the border.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(shape, 10, 10);
    QColor fill = m_look.fill;
    if (dimmed && m_look.dimsFillOnly)
        fill = theme::faded(fill, m_look.dimmedOpacity);
    painter.fillPath(outline, fill);
    if (isEnabled() && hoverProgress() > 0)
        painter.fillPath(outline, theme::white(0.06 * hoverProgress()));
    if (m_look.outline.alpha() > 0)
        painter.strokePath(outline, QPen(m_look.outline, 1));

    const QFont font = theme::font(m_look.fontSize, m_look.weight);
    const QFontMetrics metrics(font);
    const int spinner = qRound(metrics.height() * 0.9);
    const bool showCaption = !(m_loading && m_look.spinnerOnly);
    const bool showSymbol = !m_loading && !m_look.symbol.isEmpty();
    const int symbolSide = qRound(m_look.fontSize * 1.3);
    // Room taken before the caption: at font size 14 the symbol is 18 wide, so the lead is 28. A
    // button 200 wide then leaves 200 - 24 - 28 = 148 for the caption, and a caption that fills it
    // keeps 12 free on either side.
    const int lead = m_loading ? spinner + symbolGap : (showSymbol ? symbolSide + symbolGap : 0);
    const int available = width() - 24 - lead;
    const QString caption = showCaption ? metrics.elidedText(m_caption, Qt::ElideRight, qMax(0, available)) : QString();
    // Without a caption the negative gap cancels the one inside lead, so a spinner of 15 counts as
    // -10 + 25 = 15 and sits exactly in the middle.
    const int contentWidth = (showCaption ? metrics.horizontalAdvance(caption) : -symbolGap) + lead;
    qreal x = (width() - contentWidth) / 2.0;
    const qreal middle = height() / 2.0;

    if (m_loading) {
        paintSpinner(painter, QRectF(x, middle - spinner / 2.0, spinner, spinner), m_spin->value(), Qt::white,
                     {2, 90, -100, theme::white(0.25)});
        x += spinner + symbolGap;
    } else if (showSymbol) {
        paintSymbol(painter, m_look.symbol, QRectF(x, middle - symbolSide / 2.0, symbolSide, symbolSide), Qt::white);
        x += symbolSide + symbolGap;
    }
    if (showCaption) {
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, caption);
    }
}

} // namespace wenu
