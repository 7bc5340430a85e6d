/*
 * Lays out, paints and hit-tests a month as rows of seven cells under a line of weekday letters.
 * The free functions hold the geometry and the widget passes them its weeks and width, so
 * painting, hovering and clicking agree on where a day lies. The weeks are worked out anew from
 * the displayed month at each call. A release over a day emits its date, and the selection itself
 * changes through setSelectedDate.
 */
#include "panel/controls/MonthDayGrid.h"

#include "base/Clock.h"
#include "panel/theme/Theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace wenu {

namespace {
constexpr int cellHeight = 28;
constexpr int rowGap = 2;
constexpr int headerHeight = 14;
constexpr int headerGap = 2 + rowGap;
constexpr qreal marker = 26;
const char *const weekdayLetters[] = {"S", "M", "T", "W", "T", "F", "S"};
} // namespace

QRect monthDayCellRect(const MonthGrid &grid, int day, int width)
{
    const qreal column = width / 7.0;
    for (int row = 0; row < grid.size(); ++row) {
        const int col = int(grid[row].indexOf(day));
        // Day 0 stands for a blank cell, which indexOf would find as well, so it is ruled out
        // here.
        if (col >= 0 && day > 0) {
            const int left = qRound(col * column);
            // The width is the difference of two rounded edges, so neighbours meet without gap or
            // overlap: at width 100, column 1 runs from 14 to 29 and column 2 starts at 29.
            return QRect(left, headerHeight + headerGap + row * (cellHeight + rowGap),
                         qRound((col + 1) * column) - left, cellHeight);
        }
    }
    return {};
}

std::optional<int> monthDayAt(const MonthGrid &grid, const QPoint &point, int width)
{
    // A point on the letters or in the 2-point gap between rows lies in no cell and gives no day.
    for (const QList<int> &week : grid) {
        for (const int day : week) {
            if (day > 0 && monthDayCellRect(grid, day, width).contains(point))
                return day;
        }
    }
    return std::nullopt;
}

int monthGridHeight(const MonthGrid &grid)
{
    const int rows = int(grid.size());
    // Gaps lie between rows only: five weeks take 18 + 140 + 8 = 166. qMax keeps an empty grid
    // from subtracting a gap.
    return headerHeight + headerGap + rows * cellHeight + qMax(0, rows - 1) * rowGap;
}

void paintWeekdayLetters(QPainter &painter, int width)
{
    const qreal column = width / 7.0;
    painter.setFont(theme::font(10, QFont::Medium));
    painter.setPen(theme::white(0.5));
    for (int i = 0; i < 7; ++i)
        painter.drawText(QRectF(i * column, 0, column, headerHeight), Qt::AlignCenter,
                         QString::fromLatin1(weekdayLetters[i]));
}

MonthDayGrid::MonthDayGrid(const QColor &accentColor, QWidget *parent)
    : QWidget(parent)
    , m_accent(accentColor)
{
    // Without tracking, moves would arrive only while a button is held and no day would light up
    // under the pointer.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void MonthDayGrid::setDisplayedMonth(const QDateTime &month)
{
    m_month = month;
    // The hovered number belongs to the old month's layout, so it is dropped until the pointer
    // moves again.
    m_hovered.reset();
    // Another month may fill another number of weeks, so the layout has to ask for the height
    // again.
    updateGeometry();
    update();
}

void MonthDayGrid::setSelectedDate(const QDateTime &date)
{
    m_selected = date;
    update();
}

QDateTime MonthDayGrid::firstOfMonth() const
{
    return dateForDayOfMonth(1, m_month);
}

MonthGrid MonthDayGrid::weeks() const
{
    return monthGridWeeks(daysInMonthOf(m_month), firstWeekdayOfMonth(firstOfMonth()));
}

int MonthDayGrid::heightForWidth(int) const
{
    return monthGridHeight(weeks());
}

QSize MonthDayGrid::sizeHint() const
{
    return QSize(7 * 34, heightForWidth(0));
}

QRect MonthDayGrid::dayRect(int day) const
{
    return monthDayCellRect(weeks(), day, width());
}

std::optional<int> MonthDayGrid::dayAt(const QPoint &point) const
{
    return monthDayAt(weeks(), point, width());
}

void MonthDayGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintWeekdayLetters(painter, width());

    const QDate today = Clock::current().now().toLocalTime().date();
    const QDate selected = m_selected.toLocalTime().date();
    const MonthGrid grid = weeks();
    for (const QList<int> &week : grid) {
        for (int day : week) {
            if (day == 0)
                continue;
            const QRectF cell = dayRect(day);
            const QDate date = dateForDayOfMonth(day, m_month).toLocalTime().date();
            const bool isSelected = date == selected;
            const bool isToday = date == today;
            const bool isHovered = m_hovered == day;
            const QRectF box(cell.center() - QPointF(marker / 2, marker / 2), QSizeF(marker, marker));
            // One marker at most: selected goes before today, and today before hovered. A hovered
            // today still gets the brighter number.
            if (isSelected) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(m_accent);
                painter.drawRoundedRect(box, theme::radius::dayCell, theme::radius::dayCell);
            } else if (isToday) {
                painter.setPen(QPen(m_accent, 1.5));
                painter.setBrush(Qt::NoBrush);
                // Moved in by half the 1.5 pen, so the outline stays inside the 26-point box.
                painter.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), theme::radius::dayCell,
                                        theme::radius::dayCell);
            } else if (isHovered) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(theme::white(0.1));
                painter.drawRoundedRect(box, theme::radius::dayCell, theme::radius::dayCell);
            }
            painter.setFont(theme::font(12, isSelected ? QFont::DemiBold : QFont::Normal));
            painter.setPen(isSelected ? QColor(Qt::white) : theme::white(isHovered ? 1.0 : 0.9));
            painter.drawText(cell, Qt::AlignCenter, QString::number(day));
        }
    }
}

void MonthDayGrid::mouseMoveEvent(QMouseEvent *event)
{
    const std::optional<int> day = dayAt(event->position().toPoint());
    if (day != m_hovered) {
        m_hovered = day;
        setCursor(day ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
}

void MonthDayGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (const std::optional<int> day = dayAt(event->position().toPoint()))
        Q_EMIT dayClicked(dateForDayOfMonth(*day, m_month));
}

void MonthDayGrid::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovered.reset();
    update();
}

} // namespace wenu
