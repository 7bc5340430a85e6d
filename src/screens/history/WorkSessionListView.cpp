/*
 * Paints the session cards itself and works out by arithmetic which card lies under a point, with
 * no widget per card. Card height plus spacing is the pitch on which cardRect(), cardAt(),
 * sizeHint() and paintEvent() agree, so a change to the spacing has to reach all four. Pointer,
 * keyboard and accessibility presses end in the same m_onOpen callback with a row number. Hover
 * uses two animated values, one for the card being entered and one for the card just left.
 */
#include "screens/history/WorkSessionListView.h"

#include "panel/theme/Animation.h"
#include "panel/theme/TextLines.h"
#include "panel/theme/Theme.h"
#include "screens/history/WorkSessionListModel.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace wenu {

namespace {

constexpr int padding = 14;
constexpr int lineSpacing = 10;
constexpr int cardSpacing = 10;
constexpr int topSpace = 4;
// How far a hovered card rises, in pixels; painting and the size hint both leave room for it.
constexpr qreal lift = 2;
const QString cardPart = QStringLiteral("session");

QFont nameFont()
{
    return theme::font(15, QFont::Medium);
}

QFont detailFont()
{
    return theme::font(12);
}

} // namespace

WorkSessionListView::WorkSessionListView(WorkSessionListModel &model, const QColor &highlight,
                                         std::function<void(int)> onOpen, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_highlight(highlight)
    , m_onOpen(std::move(onOpen))
    , m_hover(new AnimatedValue(this))
    , m_unhover(new AnimatedValue(this))
    // Measured once: a month's cards are placed by it on every paint and pointer move.
    , m_cardHeight(
          int(std::ceil(padding + std::max(QFontMetricsF(nameFont()).height(), QFontMetricsF(theme::font(11)).height())
                        + lineSpacing + QFontMetricsF(detailFont()).height() + padding)))
{
    installPaintedControlsAccessibility();
    setAccessibleName(QStringLiteral("Work sessions"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
    // Resets are the one model change followed here, so a model that inserted or removed single
    // rows would need more connections.
    connect(&model, &QAbstractItemModel::modelReset, this, &WorkSessionListView::rowsReset);
}

int WorkSessionListView::cardHeight() const
{
    return m_cardHeight;
}

QRect WorkSessionListView::cardRect(int row) const
{
    // With a card height of 60 the pitch is 70, so row 0 covers y 4 to 63 and row 1 starts at 74.
    return QRect(0, topSpace + row * (cardHeight() + cardSpacing), width(), cardHeight());
}

std::optional<int> WorkSessionListView::cardAt(const QPoint &point) const
{
    // Above the first card the division could yield a negative row. At a pitch of 70, y = -66
    // gives row -1, whose computed rectangle contains the point.
    if (point.y() < topSpace)
        return std::nullopt;
    const int row = (point.y() - topSpace) / (cardHeight() + cardSpacing);
    // The division counts the gap below a card as part of its row, so the rectangle has the last
    // word: at a card height of 60, y = 68 gives row 0, which ends at 63, and no card is hit.
    if (row < m_model.rowCount() && cardRect(row).contains(point))
        return row;
    return std::nullopt;
}

QSize WorkSessionListView::sizeHint() const
{
    const int rows = m_model.rowCount();
    // Three cards of 60 need 4 + 180 + 20 + 2 = 206. An empty list asks for no height, which also
    // keeps rows - 1 from counting as -1 gap.
    return {280, rows == 0 ? 0 : topSpace + rows * cardHeight() + (rows - 1) * cardSpacing + int(lift)};
}

void WorkSessionListView::rowsReset()
{
    // Row numbers may now stand for other sessions, so both hover rows are dropped. The current
    // row is kept but pulled into range: row 5 in a list of 3 becomes 2, and an empty list gives
    // 0.
    m_hovered.reset();
    m_fading.reset();
    m_current = std::clamp(m_current, 0, std::max(0, m_model.rowCount() - 1));
    // The size hint depends on the row count, so the layout has to ask for it again.
    updateGeometry();
    update();
}

void WorkSessionListView::paintCard(QPainter &painter, int row, qreal hover) const
{
    const QModelIndex index = m_model.index(row);
    // Hover runs from 0 to 1 and raises the card by up to 2 px. The inset of 0.6 is half the 1.2
    // pen, which keeps the border inside the card's rectangle.
    const QRectF card = QRectF(cardRect(row)).translated(0, -lift * hover).adjusted(0.6, 0.6, -0.6, -0.6);
    painter.setPen(QPen(theme::white(0.15 + 0.1 * hover), 1.2));
    painter.setBrush(theme::white(0.05 + 0.03 * hover));
    painter.drawRoundedRect(card, 12, 12);
    // The current row is marked only while the list has the focus; the ring lies 1 px outside the
    // border, with its radius enlarged to match.
    if (hasFocus() && row == m_current) {
        painter.setPen(QPen(theme::accent(0.8), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(card.adjusted(-1, -1, 1, 1), 13, 13);
    }

    const QRectF inner = card.adjusted(padding, padding, -padding, -padding);
    const QFontMetricsF nameMetrics(nameFont());
    const QFontMetricsF timeMetrics(theme::font(11));
    // Time and name share a line as high as the taller font, so both are centred on the same
    // middle.
    const qreal firstHeight = std::max(nameMetrics.height(), timeMetrics.height());
    const QString range = index.data(WorkSessionListModel::timeRangeRole).toString();
    const qreal rangeWidth = timeMetrics.horizontalAdvance(range) + 1;
    painter.setFont(theme::font(11));
    painter.setPen(theme::white(0.8));
    painter.drawText(QRectF(inner.left(), inner.top(), rangeWidth, firstHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     range);
    // The name gets what the time range leaves: with 250 px inside and a range of 110, it starts
    // 116 px in and has 134 px before it is shortened.
    const QRectF nameBox(inner.left() + rangeWidth + 6, inner.top(), inner.width() - rangeWidth - 6, firstHeight);
    painter.setFont(nameFont());
    painter.setPen(Qt::white);
    painter.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter,
                     elidedLine(nameFont(), index.data().toString(), nameBox.width()));

    // Duration • tasks • distractions, 12 points apart.
    const QFontMetricsF detailMetrics(detailFont());
    const QRectF second(inner.left(), inner.top() + firstHeight + lineSpacing, inner.width(), detailMetrics.height());
    qreal x = second.left();
    const auto part = [&](const QString &text, const QFont &font, const QColor &color) {
        // A part gets at most the space left on the line. With the right edge at 250 and x at 240,
        // a 60 px text is shortened to 10 px, x moves to 262, and the parts after it find no room
        // and are skipped.
        const qreal width = std::min(QFontMetricsF(font).horizontalAdvance(text) + 1, second.right() - x);
        if (width <= 0)
            return;
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(QRectF(x, second.top(), width, second.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(font).elidedText(text, Qt::ElideRight, width));
        x += width + 12;
    };
    const QString dot = QStringLiteral("•");
    part(index.data(WorkSessionListModel::durationRole).toString(), detailFont(), Qt::white);
    part(dot, theme::font(13), theme::white(0.5));
    part(index.data(WorkSessionListModel::tasksRole).toString(), detailFont(), m_highlight);
    part(dot, theme::font(13), theme::white(0.5));
    part(index.data(WorkSessionListModel::distractionsRole).toString(), detailFont(), theme::warningRed());
}

void WorkSessionListView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    std::optional<int> raised;
    const int pitch = cardHeight() + cardSpacing;
    const int first = std::max(0, (event->rect().top() - topSpace) / pitch);
    // The lift is added because a raised card reaches above its own rectangle. At a pitch of 70,
    // an exposed bottom of 212 gives (212 + 2 - 4) / 70 = 3, and card 3, resting at 214, does
    // reach 212 when raised.
    const int last = std::min(m_model.rowCount() - 1, (event->rect().bottom() + int(lift) - topSpace) / pitch);
    for (int row = first; row <= last; ++row) {
        // The row range is rounded to whole pitches, so a card may still lie outside the exposed
        // area, for instance when just a gap needs painting.
        if (!cardRect(row).adjusted(0, -int(lift), 0, 0).intersects(event->rect()))
            continue;
        // The hovered card is drawn last, above its neighbours.
        if (row == m_hovered) {
            raised = row;
            continue;
        }
        // A card entered again while it fades is caught by the test above and uses m_hover
        // instead.
        paintCard(painter, row, row == m_fading ? m_unhover->value() : 0);
    }
    if (raised)
        paintCard(painter, *raised, m_hover->value());
}

void WorkSessionListView::setHovered(std::optional<int> row)
{
    // Pointer moves within one card end here; otherwise each would restart the animation from 0.
    if (row == m_hovered)
        return;
    if (m_hovered) {
        m_fading = m_hovered;
        // The fade starts from the height the card had reached: left at 0.4, it sinks from 0.4
        // without a jump. This must be read before m_hover is set to 0 below. There is one fading
        // row, so a quick move to a third card replaces it.
        m_unhover->setValue(m_hover->value());
        m_unhover->animateTo(0, theme::motion::hover);
    }
    m_hovered = row;
    m_hover->setValue(0);
    if (row)
        m_hover->animateTo(1, theme::motion::hover);
    setCursor(row ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void WorkSessionListView::mouseMoveEvent(QMouseEvent *event)
{
    setHovered(cardAt(event->position().toPoint()));
}

void WorkSessionListView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (const std::optional<int> row = cardAt(event->position().toPoint())) {
        // Set before the callback, so the arrow keys go on from the card that was clicked.
        m_current = *row;
        if (m_onOpen)
            m_onOpen(*row);
    }
}

void WorkSessionListView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setHovered(std::nullopt);
}

void WorkSessionListView::keyPressEvent(QKeyEvent *event)
{
    const int rows = m_model.rowCount();
    switch (event->key()) {
    case Qt::Key_Up: m_current = std::max(0, m_current - 1); break;
    case Qt::Key_Down: m_current = std::min(rows - 1, m_current + 1); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_current < rows && m_onOpen)
            m_onOpen(m_current);
        // Opening leaves the current row unchanged, so the repaint below isn't needed.
        return;
    // Keys the list has no use for go to the base class, which lets them travel on to the parent.
    default: QWidget::keyPressEvent(event); return;
    }
    update();
}

void WorkSessionListView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The ring around the current card depends on the focus, so gaining or losing it needs a
    // repaint.
    update();
}

void WorkSessionListView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

int WorkSessionListView::paintedRowCount() const
{
    return m_model.rowCount();
}

QString WorkSessionListView::paintedRowKey(int row) const
{
    // Uses the session's id because a row number can mean another session after a reset.
    return m_model.index(row).data(WorkSessionListModel::idRole).toString();
}

QStringList WorkSessionListView::paintedParts(int) const
{
    // A card has a single part, itself, which is why the functions below ignore the part's name.
    return {cardPart};
}

std::optional<PaintedControl> WorkSessionListView::paintedPart(int row, const QString &) const
{
    const QModelIndex index = m_model.index(row);
    PaintedControl control;
    control.role = QAccessible::ListItem;
    control.name = index.data().toString();
    // Gives in full the texts that painting may shorten.
    control.description = QStringLiteral("%1, %2, %3, %4")
                              .arg(index.data(WorkSessionListModel::timeRangeRole).toString(),
                                   index.data(WorkSessionListModel::durationRole).toString(),
                                   index.data(WorkSessionListModel::tasksRole).toString(),
                                   index.data(WorkSessionListModel::distractionsRole).toString());
    // The resting rectangle, without the hover lift.
    control.rect = cardRect(row);
    control.focused = hasFocus() && m_current == row;
    return control;
}

void WorkSessionListView::pressPaintedPart(int row, const QString &)
{
    // Opens the session as a click does, but leaves the current row where it was.
    if (m_onOpen)
        m_onOpen(row);
}

} // namespace wenu
