#pragma once

#include "panel/controls/PaintedControls.h"
#include "screens/rangecalendar/RangeCalendar.h"

#include <QColor>
#include <QWidget>

#include <optional>

class QLabel;

namespace wenu {

class SymbolButton;

// What the calendar reads and asks of the section that owns it. The section
// calls the view's refresh() whenever any of it changed.
class RangeCalendarHost
{
public:
    virtual ~RangeCalendarHost() = default;
    virtual const RangeCalendar &calendar() const = 0;
    virtual RangeCalendarDates calendarDates() const = 0;
    virtual CalendarDayMarks dayMarks(int day) const = 0;
    virtual void hoverDay(std::optional<int> day) = 0;
    virtual void tapDay(int day) = 0;
    virtual void changeMonth(int months) = 0;
};

// The days of the calendar's month under their weekday letters, painted
// with the marks of the chosen day or range and the preview of a range being
// picked. A click taps a day; the arrow keys move between days.
class RangeCalendarGrid : public QWidget, public PaintedControls
{
    Q_OBJECT

public:
    RangeCalendarGrid(RangeCalendarHost &host, const QColor &highlight, QWidget *parent = nullptr);

    QRect dayRect(int day) const;
    std::optional<int> dayAt(const QPoint &point) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    QAccessible::Role containerRole() const override { return QAccessible::Table; }
    QStringList paintedChildren(const QString &parentKey) const override;
    std::optional<PaintedControl> paintedControl(const QString &key) const override;
    void pressPaintedControl(const QString &key) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int dayCount() const;

    RangeCalendarHost &m_section;
    QColor m_highlight;
    int m_focusDay = 0;
};

// The month with its arrows over the grid of days.
class RangeCalendarView : public QWidget
{
    Q_OBJECT

public:
    RangeCalendarView(RangeCalendarHost &host, const QColor &highlight, QWidget *parent = nullptr);

    RangeCalendarGrid *grid() const { return m_grid; }
    QString monthTitle() const;
    SymbolButton *previousMonthButton() const { return m_previous; }
    SymbolButton *nextMonthButton() const { return m_next; }

    // The host's dates, marks or month changed.
    void refresh();

private:
    RangeCalendarHost &m_section;
    SymbolButton *m_previous;
    QLabel *m_title;
    SymbolButton *m_next;
    RangeCalendarGrid *m_grid;
};

} // namespace wenu
