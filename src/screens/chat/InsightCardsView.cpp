/*
 * Paints a column of insight cards in one widget and turns clicks, keyboard and accessibility
 * presses into the activated and dismissed signals. setCards stores the cards, and relayout gives
 * each a rectangle in m_rects at the same index, which painting and hit testing both use. linesOf,
 * titleSplit and layOut serve measuring as well as painting, so a card's height fits its text.
 * Slides are kept by insight id rather than index, so an animation carries on when the list is
 * replaced.
 */
#include "screens/chat/InsightCardsView.h"

#include "panel/theme/Animation.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/Theme.h"
#include "screens/chat/InsightCardText.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>

namespace wenu {

namespace {

constexpr int spacing = 12;
constexpr int padding = 12;
constexpr int lineGap = 6;
constexpr qreal radius = 10;
// These names tell a card's two pressable parts apart in the painted-control methods at the end.
const QString cardPart = QStringLiteral("card");
const QString dismissPart = QStringLiteral("dismiss");
constexpr qreal lift = 2;
constexpr qreal slideDistance = 50;

QColor warningCoral(qreal opacity = 1.0)
{
    return QColor::fromRgbF(235 / 255.0, 120 / 255.0, 110 / 255.0, opacity);
}

// One text line of a card: its font, colour and line limit (0: none).
struct CardLine
{
    QString text;
    QFont font;
    QColor color;
    int maxLines = 0;
};

// The title comes first in both cases, and callers rely on that to split off its count. An
// ordinary card is cut to 2 and 3 lines; a warning has no limit, and leaves out the lines whose
// text is absent.
QList<CardLine> linesOf(const DynamicInsight &insight)
{
    if (!isWarningInsight(insight)) {
        return {{insight.title, theme::font(13, QFont::Medium), theme::accent(), 2},
                {insight.displayText(), theme::font(11), theme::white(0.6), 3}};
    }
    QList<CardLine> lines{{insight.title, theme::font(14, QFont::Medium), theme::white(), 0}};
    if (insight.observation)
        lines.append({*insight.observation, theme::font(11), warningCoral(0.9), 0});
    if (insight.actionQuestion)
        lines.append({*insight.actionQuestion, theme::font(11), theme::white(0.6), 0});
    return lines;
}

// Lays the text out wrapped at width, cut to maxLines; its height.
qreal layOut(QTextLayout &layout, qreal width, int maxLines)
{
    // A word longer than the card breaks where it must rather than run out of it.
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0;
    int lines = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The line past the limit already belongs to the layout, so it is emptied to keep it from
        // being drawn, and its height isn't added. With maxLines 2 this happens on the third line;
        // the text is cut without an ellipsis.
        if (maxLines > 0 && lines == maxLines) {
            line.setNumColumns(0);
            break;
        }
        // The width must be set before the height is read, as it decides which text the line
        // holds.
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
        ++lines;
    }
    layout.endLayout();
    return height;
}

QFont countFont()
{
    return theme::font(14, QFont::DemiBold);
}

// The warning title's count and how far it moves the rest of the title.
LeadingCount titleSplit(const DynamicInsight &insight, qreal *indent)
{
    // Only a warning title is split. The indent is the count's width plus a gap of 4, or 0 without
    // a count, and the title's wrapped lines all start after it.
    LeadingCount split =
        isWarningInsight(insight) ? splitLeadingCount(insight.title) : LeadingCount{QString(), insight.title};
    *indent = split.count.isEmpty() ? 0 : QFontMetricsF(countFont()).horizontalAdvance(split.count) + 4;
    return split;
}

qreal lineHeight(const CardLine &line, qreal width)
{
    QTextLayout layout(line.text, line.font);
    return layOut(layout, width, line.maxLines);
}

} // namespace

InsightCardsView::InsightCardsView(QWidget *parent)
    : QWidget(parent)
{
    // Without tracking, move events would come only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    setAccessibleName(QStringLiteral("Notifications"));
    installPaintedControlsAccessibility();
    addPaintedControlsKeyboard(this);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void InsightCardsView::setCards(const QList<Card> &cards)
{
    for (const Card &card : cards) {
        // A slide is started once per id, so another setCards with the card still sliding doesn't
        // restart it. Each step of the animation repaints the widget.
        if (card.isSlidingOut && !m_slides.contains(card.insight.id)) {
            auto *slide = new AnimatedValue(this);
            connect(slide, &AnimatedValue::valueChanged, this, qOverload<>(&QWidget::update));
            slide->animateTo(1, theme::motion::insightSlideOut);
            m_slides.insert(card.insight.id, slide);
        }
    }
    m_cards = cards;
    // The hovered index may point past the end of a shorter list.
    if (m_hovered >= m_cards.size())
        m_hovered = -1;
    // New cards may not change the widget's size, so the rectangles can't wait for a resize event.
    // updateGeometry then has the parent layout ask for the new height.
    relayout();
    updateGeometry();
    update();
}

// Adds up the wrapped lines, a gap of 6 between them and the padding: lines of 16 and 13 give 29 +
// 6 + 24 = 59. The first line is measured without its count and narrowed by the indent, just as it
// is painted. Rounding up keeps a fraction from being cut off.
int InsightCardsView::cardHeight(const Card &card, int width) const
{
    const qreal textWidth = qMax(1, width - 2 * padding);
    qreal height = 0;
    const QList<CardLine> lines = linesOf(card.insight);
    qreal indent = 0;
    const LeadingCount split = titleSplit(card.insight, &indent);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const CardLine line =
            i == 0 ? CardLine{split.rest, lines[i].font, lines[i].color, lines[i].maxLines} : lines[i];
        height += lineHeight(line, textWidth - (i == 0 ? indent : 0));
    }
    return int(std::ceil(height + lineGap * (lines.size() - 1) + 2 * padding));
}

int InsightCardsView::heightForWidth(int width) const
{
    int height = 0;
    for (const Card &card : m_cards)
        height += cardHeight(card, width) + spacing;
    // Takes off the gap after the last card and adds the room for the hover lift. Cards of 60 and
    // 80 give 164 - 12 + 2 = 154, which is where relayout ends the second card.
    return m_cards.isEmpty() ? 0 : height - spacing + int(lift);
}

QSize InsightCardsView::sizeHint() const
{
    const int width = qMax(this->width(), 200);
    return QSize(width, heightForWidth(width));
}

void InsightCardsView::relayout()
{
    m_rects.clear();
    // Starts below the top edge so that the first card can rise on hover without being clipped.
    int y = int(lift);
    for (const Card &card : std::as_const(m_cards)) {
        const int height = cardHeight(card, width());
        m_rects.append(QRect(0, y, width(), height));
        y += height + spacing;
    }
}

void InsightCardsView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

QRect InsightCardsView::cardRect(int index) const
{
    // An index out of range gives an empty rectangle.
    return m_rects.value(index);
}

QRect InsightCardsView::dismissRect(int index) const
{
    const QRect card = cardRect(index);
    const int width = card.width() / 4;
    // QRect::right() is the last pixel inside, hence the + 1: a card from 0 with width 200 gets a
    // strip of 50 starting at 150.
    return QRect(card.right() - width + 1, card.top(), width, card.height());
}

void InsightCardsView::setHovered(int index)
{
    if (index == m_hovered)
        return;
    m_hovered = index;
    update();
}

void InsightCardsView::mouseMoveEvent(QMouseEvent *event)
{
    int hovered = -1;
    for (int i = 0; i < m_rects.size(); ++i) {
        // A card sliding out takes no hover. The test uses the resting rectangles, so the lift
        // doesn't shift the target under the pointer.
        if (m_rects[i].contains(event->position().toPoint()) && !m_cards[i].isSlidingOut)
            hovered = i;
    }
    const bool onStrip = hovered >= 0 && dismissRect(hovered).contains(event->position().toPoint());
    if (onStrip != m_dismissHovered) {
        m_dismissHovered = onStrip;
        update();
    }
    setHovered(hovered);
    setCursor(hovered >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void InsightCardsView::leaveEvent(QEvent *)
{
    m_dismissHovered = false;
    setHovered(-1);
}

void InsightCardsView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    for (int i = 0; i < m_rects.size(); ++i) {
        if (!m_rects[i].contains(at) || m_cards[i].isSlidingOut)
            continue;
        // The strip only shows under the pointer, so a click on it always sees it.
        press(i, dismissRect(i).contains(at));
        // Must return here: receivers may have replaced the cards, and with them the lists this
        // loop walks.
        return;
    }
}

void InsightCardsView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < m_cards.size(); ++i)
        paintCard(painter, i);
}

void InsightCardsView::paintCard(QPainter &painter, int index) const
{
    const Card &card = m_cards[index];
    const bool hovering = index == m_hovered;
    const QColor base = isWarningInsight(card.insight) ? warningCoral() : theme::accent();
    auto tinted = [&base](qreal opacity) {
        QColor color = base;
        color.setAlphaF(opacity);
        return color;
    };
    const QColor fill = tinted(hovering ? 0.22 : 0.15);
    const AnimatedValue *slide = m_slides.value(card.insight.id);
    // Runs from 0 at rest to 1 when gone. Halfway, the card stands 25 to the left at half opacity.
    const qreal out = slide ? slide->value() : 0;

    painter.save();
    QRectF body = QRectF(cardRect(index)).translated(-slideDistance * out, hovering ? -lift : 0);
    painter.setOpacity(1 - out);
    QPainterPath shape;
    shape.addRoundedRect(body.adjusted(0.6, 0.6, -0.6, -0.6), radius, radius);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(tinted(hovering ? 0.5 : 0.35), hovering ? 1.3 : 1.1));
    painter.drawPath(shape);

    qreal y = body.top() + padding;
    const QList<CardLine> lines = linesOf(card.insight);
    for (int i = 0; i < lines.size(); ++i) {
        const CardLine &line = lines[i];
        qreal indent = 0;
        // Only the title can carry a count; the other lines are passed on whole.
        const LeadingCount split = i == 0 ? titleSplit(card.insight, &indent) : LeadingCount{QString(), line.text};
        const qreal x = body.left() + padding;
        if (!split.count.isEmpty()) {
            // The count in semibold coral, then the rest 4 points on.
            painter.setFont(countFont());
            painter.setPen(warningCoral());
            // drawText takes the baseline while the layout below is placed by its top, so the
            // ascent is added to start both at the same height.
            painter.drawText(QPointF(x, y + QFontMetricsF(countFont()).ascent()), split.count);
        }
        QTextLayout layout(split.rest, line.font);
        // The same width as in cardHeight: on a card 200 wide, 200 - 12 - 12 = 176 less the
        // indent. A different width could wrap into more lines than the card has room for.
        const qreal height = layOut(layout, body.right() - padding - x - indent, line.maxLines);
        painter.setPen(line.color);
        layout.draw(&painter, QPointF(x + indent, y));
        y += height + lineGap;
    }

    if (hovering && out == 0) {
        // The dismiss strip over the right quarter.
        const QRectF strip = QRectF(dismissRect(index)).translated(0, -lift);
        // The plain rectangle squares off the strip's left corners and leaves the right ones
        // rounded to follow the card. The two overlap, and simplified() merges them, since the
        // path's default odd-even fill would leave the overlap empty.
        QPainterPath stripShape;
        stripShape.addRoundedRect(strip, radius, radius);
        stripShape.addRect(strip.adjusted(0, 0, -radius, 0));
        QLinearGradient gradient(strip.topLeft(), strip.topRight());
        QColor clear = fill;
        clear.setAlphaF(0);
        QColor half = fill;
        // Stays relative to the card's fill: 0.22 when hovered gives 0.154 halfway across.
        half.setAlphaF(fill.alphaF() * 0.7);
        gradient.setColorAt(0, clear);
        gradient.setColorAt(0.5, half);
        gradient.setColorAt(1, fill);
        painter.fillPath(stripShape.simplified(), gradient);
        const QRectF mark(strip.left() + 8, strip.center().y() - 6, strip.width() - 8, 12);
        paintSymbol(painter, QStringLiteral("xmark"), mark, theme::white(m_dismissHovered ? 1.0 : 0.6),
                    QFont::DemiBold);
    }
    painter.restore();
}

int InsightCardsView::paintedRowCount() const
{
    return int(m_cards.size());
}

QString InsightCardsView::paintedRowKey(int row) const
{
    // The insight's id names the row, so the key stays with a card when its index changes.
    return m_cards[row].insight.id;
}

QStringList InsightCardsView::paintedParts(int row) const
{
    // A card sliding out is no longer there to press.
    if (m_cards[row].isSlidingOut)
        return {};
    return {cardPart, dismissPart};
}

std::optional<PaintedControl> InsightCardsView::paintedPart(int index, const QString &part) const
{
    const DynamicInsight &insight = m_cards[index].insight;
    PaintedControl control;
    // Any part other than the dismiss strip is treated as the card itself.
    if (part == dismissPart) {
        control.name = QStringLiteral("Dismiss ") + insight.title;
        control.rect = dismissRect(index);
        return control;
    }
    control.name = insight.title;
    // A warning joins its two optional texts; trimming removes the blank left over when one is
    // absent, so a lone question reads without a leading space.
    control.description = isWarningInsight(insight)
        ? QStringList{insight.observation.value_or(QString()), insight.actionQuestion.value_or(QString())}
              .join(u' ')
              .trimmed()
        : insight.displayText();
    control.rect = cardRect(index);
    return control;
}

void InsightCardsView::pressPaintedPart(int index, const QString &part)
{
    // Takes the same path as a mouse click, so both send the same signals.
    press(index, part == dismissPart);
}

void InsightCardsView::press(int index, bool dismiss)
{
    // A copy: the receivers may replace the cards, and with them what a reference would point to.
    const DynamicInsight insight = m_cards[index].insight;
    if (dismiss)
        Q_EMIT dismissed(insight.id);
    else
        Q_EMIT activated(insight);
}

} // namespace wenu
