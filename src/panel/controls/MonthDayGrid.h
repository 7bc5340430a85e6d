#pragma once

#include "panel/format/MonthGrid.h"

#include <QColor>
#include <QDateTime>
#include <QWidget>

#include <optional>

class QPainter;

namespace wenu {

// How the panel's month calendars lay out a month: the weekday letters Sunday
// to Saturday over rows of seven equal cells, 28 points high. In width:
QRect monthDayCellRect(const MonthGrid &grid, int day, int width);
std::optional<int> monthDayAt(const MonthGrid &grid, const QPoint &point, int width);
int monthGridHeight(const MonthGrid &grid);
void paintWeekdayLetters(QPainter &painter, int width);

// The day grid of a month calendar: the weekday letters Sunday to Saturday,
// then one row of seven 28-point cells per week. Marks the selected day
// (filled), today (outlined) and the day under the pointer.
class MonthDayGrid : public QWidget
{
    Q_OBJECT
public:
    MonthDayGrid(const QColor &accentColor, QWidget *parent = nullptr);

    void setDisplayedMonth(const QDateTime &month);
    QDateTime displayedMonth() const { return m_month; }
    void setSelectedDate(const QDateTime &date);
    MonthGrid weeks() const;
    std::optional<int> hoveredDay() const { return m_hovered; }
    // The cell of a day of the shown month, empty when it has none.
    QRect dayRect(int day) const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void dayClicked(const QDateTime &date);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    std::optional<int> dayAt(const QPoint &point) const;
    QDateTime firstOfMonth() const;

    QColor m_accent;
    QDateTime m_month;
    QDateTime m_selected;
    std::optional<int> m_hovered;
};

} // namespace wenu
