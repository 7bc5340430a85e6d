/*
 * Paints the tour card in the middle of its parent and passes Next and Escape on to the card
 * object. Showing the overlay calls the card's appear(); each `changed` from the card runs sync(),
 * which updates the button and starts the fade, and each animation value triggers a repaint. The
 * button is the only child widget and the rest is painted, so cardHeight(), place() and
 * paintEvent() must agree on fonts and gaps.
 */
#include "screens/onboarding/TourOverlayView.h"

#include "panel/theme/Animation.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/Theme.h"
#include "screens/onboarding/OnboardingKit.h"
#include "screens/onboarding/TourCard.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>

namespace wenu {

using namespace onboarding;

namespace {

constexpr int textInset = 24;
// Comes to 134: a gap of 20, dots of 8, a gap of 16, the circle of 70 and a gap of 20.
constexpr int bodyTop = 20 + 8 + 16 + 70 + 20; // dots, symbol and their gaps

QColor cardFill()
{
    return QColor::fromRgbF(0.15, 0.13, 0.2);
}

QFont titleFont()
{
    return theme::font(20, QFont::Bold);
}

QFont bodyFont()
{
    return theme::font(14);
}

} // namespace

TourOverlayView::TourOverlayView(TourCard *card, QWidget *parent)
    : QWidget(parent)
    , m_card(card)
    , m_in(new AnimatedValue(this))
    , m_next(new FilledButton(QStringLiteral("Next"), theme::accent(), this))
{
    // The overlay takes ownership, so the card is deleted with it.
    m_card->setParent(this);
    setAttribute(Qt::WA_TranslucentBackground);
    m_next->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The returned task is dropped; a QCoro task starts at once and runs on without its handle.
    onClick(m_next, [this] { m_card->advance(); });
    // Wherever the keyboard is while the card shows; a hidden overlay takes no keys.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] { m_card->leave(); });
    connect(m_card, &TourCard::changed, this, &TourOverlayView::sync);
    connect(m_in, &AnimatedValue::valueChanged, this, [this] { update(); });
    // No layout manages the overlay, so it watches the parent's resizes to keep covering it.
    if (parent)
        parent->installEventFilter(this);
    // Hidden explicitly, so that showing the parent does not bring the overlay up with it. It also
    // makes place() return early in the sync() below.
    hide();
    sync();
}

bool TourOverlayView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void TourOverlayView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Resizes that came while the overlay was hidden were skipped, so the geometry is brought up
    // to date now.
    place();
    raise();
    m_card->appear();
    Q_EMIT onScreenChanged(true);
}

void TourOverlayView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Back to the start, so the next show can fade in again.
    m_in->setValue(0);
    Q_EMIT onScreenChanged(false);
}

int TourOverlayView::cardHeight() const
{
    const auto step = m_card->step();
    if (!step)
        return 0;
    const TourStepContent content = TourCard::content(*step);
    const int textWidth = cardWidth - 2 * textInset;
    const int title = QFontMetrics(titleFont()).height();
    // The height of 10000 is just ample room for wrapping; the result is the height the text
    // really needs.
    const int body = QFontMetrics(bodyFont())
                         .boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap | Qt::AlignHCenter, content.text)
                         .height();
    // With a title 24 high and a body of 51, this gives 134 + 24 + 12 + 51 + 24 + 42 + 20 = 307.
    // The 42 is the button's height and the last 20 the gap below it.
    return bodyTop + title + 12 + body + 24 + 42 + 20;
}

QRect TourOverlayView::cardRect() const
{
    const int height = cardHeight();
    return QRect((width() - cardWidth) / 2, (this->height() - height) / 2, cardWidth, height);
}

void TourOverlayView::place()
{
    // The button's size needs a font engine of its own, which start-up does without.
    if (isHidden())
        return;
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    const QRect card = cardRect();
    const QSize button = m_next->sizeHint();
    const int buttonWidth = button.width() - 20;
    m_next->setGeometry(card.right() - textInset - buttonWidth, card.bottom() - 20 - 42, buttonWidth, 42);
}

void TourOverlayView::sync()
{
    const auto step = m_card->step();
    m_next->setText(m_card->buttonText());
    m_next->setFill(m_card->isLastStep() ? theme::systemGreen() : theme::accent());
    m_next->setEnabled(!m_card->isAdvancing());
    m_next->setAccessibleDescription(m_card->counterText());
    // paintEvent() draws nothing without a step, but the button is a widget and has to be hidden
    // separately.
    m_next->setVisible(step.has_value());
    if (step) {
        const TourStepContent content = TourCard::content(*step);
        setAccessibleName(content.title);
        setAccessibleDescription(content.text);
    }
    m_in->animateTo(m_card->isShown() ? 1 : 0,
                    m_card->isShown() ? theme::motion::tourCardIn : theme::motion::tourCardOut);
    place();
    update();
}

void TourOverlayView::paintEvent(QPaintEvent *)
{
    const auto step = m_card->step();
    if (!step)
        return;
    const TourStepContent content = TourCard::content(*step);
    const qreal shown = m_in->value();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = cardRect();
    painter.setOpacity(qBound(0.0, shown, 1.0));
    painter.translate(card.center());
    // Grows from 0.9 to full size, so 0.5 gives 0.95. The two translations around it keep the
    // card's centre fixed.
    const qreal scale = 0.9 + 0.1 * shown;
    painter.scale(scale, scale);
    painter.translate(-card.center());

    QPainterPath shape;
    shape.addRoundedRect(card, 20, 20);
    // A soft shadow below: rings of thin black, widest faintest.
    for (int i = 8; i >= 1; --i) {
        QPainterPath ring;
        ring.addRoundedRect(card.translated(0, 10).adjusted(-i * 2, -i * 2, i * 2, i * 2), 20 + i * 2, 20 + i * 2);
        // Each ring is filled whole, so the layers add up towards the card: one at the outer edge,
        // eight close in.
        painter.fillPath(ring, theme::black(0.05));
    }
    painter.fillPath(shape, cardFill());
    painter.strokePath(shape, QPen(theme::white(0.1), 1));

    // Five dots of 8 with four gaps of 8 make 72. The count is written out here and must match
    // stepCount.
    const qreal dotsWidth = 5 * 8 + 4 * 8;
    qreal x = card.center().x() - dotsWidth / 2.0;
    for (int i = 0; i < TourCard::stepCount; ++i) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_card->isDotFilled(i) ? theme::accent() : theme::white(0.2));
        painter.drawEllipse(QRectF(x, card.top() + 20, 8, 8));
        x += 16;
    }
    // The top of 44 is the sum of 20, 8 and 16 within bodyTop.
    const QRectF circle(card.center().x() - 35, card.top() + 44, 70, 70);
    painter.setBrush(theme::accent(0.15));
    painter.drawEllipse(circle);
    paintSymbol(painter, content.symbol, circle.adjusted(17, 17, -17, -17), theme::accent(), QFont::DemiBold);

    qreal y = card.top() + bodyTop;
    painter.setFont(titleFont());
    painter.setPen(Qt::white);
    const int titleHeight = QFontMetrics(titleFont()).height();
    painter.drawText(QRectF(card.left(), y, card.width(), titleHeight), Qt::AlignCenter, content.title);
    y += titleHeight + 12;
    painter.setFont(bodyFont());
    painter.setPen(theme::white(0.7));
    const QRectF body(card.left() + textInset, y, card.width() - 2 * textInset, card.bottom() - y);
    painter.drawText(body, Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignTop, content.text);

    painter.setFont(theme::font(12));
    painter.setPen(theme::white(0.5));
    // Uses the same bottom offset and height as the button in place(), which keeps the counter
    // level with it.
    painter.drawText(QRectF(card.left() + textInset, card.bottom() - 20 - 42, 120, 42),
                     Qt::AlignLeft | Qt::AlignVCenter, m_card->counterText());
}

} // namespace wenu
