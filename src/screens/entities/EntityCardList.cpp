/*
 * Paints a column of cards and maps pointer, keyboard and accessibility presses on them to one
 * callback that receives the card's key. Painting, hit testing and height all read the same
 * placement, which placedAt computes on demand and keeps for the last width asked. Card index,
 * placement index and accessible row are the same number, so the card list and the placement must
 * stay in step. Replacing the cards therefore drops the placement and the hover index along with
 * them.
 */
#include "screens/entities/EntityCardList.h"

#include "panel/theme/Symbols.h"
#include "panel/theme/TextLines.h"
#include "panel/theme/Theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace wenu {

namespace {

constexpr int inset = 12;
constexpr int chevronRoom = 10 + 12;
constexpr int lineSpacing = 4;
const QString cardPart = QStringLiteral("card");

int textWidth(int cardWidth)
{
    // At a card width of 248 this leaves 248 - 24 - 22 = 202 for text. The floor of 20 keeps the
    // wrapping width positive in a very narrow widget.
    return qMax(20, cardWidth - 2 * inset - chevronRoom);
}

} // namespace

EntityCardList::EntityCardList(int spacing, std::function<void(const QString &)> onPress, QWidget *parent)
    : QWidget(parent)
    , m_spacing(spacing)
    , m_onPress(std::move(onPress))
{
    installPaintedControlsAccessibility();
    addPaintedControlsKeyboard(this);
    // Without tracking, move events arrive just while a button is held, and hovering would not
    // show.
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void EntityCardList::setCards(const QList<EntityCard> &cards)
{
    if (cards == m_cards)
        return;
    m_cards = cards;
    // No real width equals -1, so the next placedAt call places the new cards even at an unchanged
    // width. The hover index goes too, as it could point past the end of a shorter list.
    m_placedWidth = -1;
    m_hovered = -1;
    updateGeometry();
    update();
}

const QList<EntityCardList::Placed> &EntityCardList::placedAt(int width) const
{
    // The returned reference is to the shared cache, so a call with another width rewrites what an
    // earlier caller still holds.
    if (width == m_placedWidth)
        return m_placed;
    const QFont nameFont = theme::font(14, QFont::Medium);
    const int nameLineHeight = QFontMetrics(nameFont).height();
    const int detailHeight = lineSpacing + QFontMetrics(theme::font(12)).height();
    m_placed.clear();
    m_placed.reserve(m_cards.size());
    // The first card starts one point down, which leaves room for it to rise under the pointer
    // without losing its top edge.
    int top = 1;
    for (const EntityCard &card : std::as_const(m_cards)) {
        // Names break between words; only a word wider than the card breaks inside.
        QStringList lines = wrappedLines(nameFont, card.name, textWidth(width), 0);
        const int height =
            int(lines.size()) * nameLineHeight + (card.detail.isEmpty() ? 0 : detailHeight) + 2 * inset;
        // The height above has to be computed first, since the move empties lines.
        m_placed.append({QRect(0, top, width, height), std::move(lines)});
        top += height + m_spacing;
    }
    m_placedWidth = width;
    return m_placed;
}

QStringList EntityCardList::nameLines(int index) const
{
    return placedAt(width()).at(index).nameLines;
}

int EntityCardList::heightForWidth(int width) const
{
    const QList<Placed> &placed = placedAt(width);
    // QRect's bottom is top + height - 1, hence the added 1. A single card 41 high at top 1 has
    // its bottom at 41 and gives 42. The spacing after the last card is not counted.
    return placed.isEmpty() ? 0 : placed.last().rect.bottom() + 1;
}

QSize EntityCardList::sizeHint() const
{
    // Before the first layout the widget may have no width, and a hint for 0 would wrap names at
    // the minimum text width.
    const int width = this->width() > 0 ? this->width() : 248;
    return QSize(width, heightForWidth(width));
}

void EntityCardList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The size hint depends on the current width, so the layout has to ask for it again.
    updateGeometry();
}

QRect EntityCardList::cardRect(int index) const
{
    return placedAt(width()).at(index).rect;
}

int EntityCardList::indexAt(const QPoint &point) const
{
    const QList<Placed> &placed = placedAt(width());
    for (int i = 0; i < placed.size(); ++i) {
        if (placed.at(i).rect.contains(point))
            return i;
    }
    // Points in the gaps between cards, or above the first, belong to no card.
    return -1;
}

void EntityCardList::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont nameFont = theme::font(14, QFont::Medium);
    const QFont detailFont = theme::font(12);
    const QList<Placed> &placed = placedAt(width());
    for (int i = 0; i < m_cards.size(); ++i) {
        const EntityCard &card = m_cards.at(i);
        const bool hovered = i == m_hovered;
        // The hovered card rises by a point.
        const QRectF box = QRectF(placed.at(i).rect).translated(0, hovered ? -1 : 0).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(theme::white(hovered ? 0.2 : 0.1), 1));
        painter.setBrush(theme::white(hovered ? 0.08 : 0.05));
        painter.drawRoundedRect(box, 10, 10);

        // The text box is taken from the shifted card box, so the text rises together with its
        // card.
        const QRect text(int(box.left()) + inset, int(box.top()) + inset, textWidth(width()),
                         int(box.height()) - 2 * inset);
        painter.setFont(nameFont);
        painter.setPen(theme::white(card.done ? 0.6 : 1.0));
        const int lineHeight = painter.fontMetrics().height();
        int top = text.top();
        for (const QString &line : placed.at(i).nameLines) {
            painter.drawText(QRect(text.left(), top, text.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
            // The strike is drawn per wrapped line at half its height, and ends where the line's
            // text ends or at the text box's edge.
            if (card.done)
                painter.fillRect(QRectF(text.left(), top + lineHeight / 2.0,
                                        std::min<qreal>(text.width(), painter.fontMetrics().horizontalAdvance(line)),
                                        1),
                                 theme::white(0.4));
            top += lineHeight;
        }
        // The bottom of this box plus 1 is where the last name line ended. The detail starts
        // lineSpacing below that, which matches the detailHeight reserved in placedAt.
        const QRect nameBox(text.left(), text.top(), text.width(), top - text.top());
        if (!card.detail.isEmpty()) {
            painter.setFont(detailFont);
            painter.setPen(theme::white(0.5));
            const QFontMetrics metrics(detailFont);
            QString line = card.detail;
            // Height is reserved for one detail line, so line breaks become spaces before the text
            // is elided.
            line.replace(u'\n', u' ');
            painter.drawText(QRect(text.left(), nameBox.bottom() + 1 + lineSpacing, text.width(), metrics.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, elidedLine(detailFont, line, text.width()));
        }
        // The symbol takes 10 points at the right inset; the other 12 of chevronRoom separate it
        // from the text.
        paintSymbol(painter, QStringLiteral("chevron.right"),
                    QRectF(box.right() - inset - 10, box.center().y() - 5, 10, 10), theme::white(0.4), QFont::DemiBold);
    }
}

void EntityCardList::mouseMoveEvent(QMouseEvent *event)
{
    const int hovered = indexAt(event->position().toPoint());
    setCursor(hovered >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Moves within one card change nothing on screen, so they cause no repaint.
    if (hovered != m_hovered) {
        m_hovered = hovered;
        update();
    }
}

void EntityCardList::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovered = -1;
    update();
}

void EntityCardList::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int index = indexAt(event->position().toPoint());
    if (index >= 0 && m_onPress)
        m_onPress(m_cards.at(index).key);
}

int EntityCardList::paintedRowCount() const
{
    return int(m_cards.size());
}

QString EntityCardList::paintedRowKey(int row) const
{
    return m_cards.at(row).key;
}

QStringList EntityCardList::paintedParts(int) const
{
    // A row is a single control, which is why the functions below ignore the part name they are
    // given.
    return {cardPart};
}

std::optional<PaintedControl> EntityCardList::paintedPart(int row, const QString &) const
{
    PaintedControl control;
    control.role = QAccessible::ListItem;
    control.name = m_cards.at(row).name;
    control.description = m_cards.at(row).detail;
    // This is the resting place of the card, without the hover shift.
    control.rect = cardRect(row);
    return control;
}

void EntityCardList::pressPaintedPart(int row, const QString &)
{
    if (m_onPress)
        m_onPress(m_cards.at(row).key);
}

} // namespace wenu
