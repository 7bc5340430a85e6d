#pragma once

#include "panel/controls/PaintedControls.h"

#include <QWidget>

#include <optional>

class QLabel;

namespace wenu {

class SymbolButton;
class TaskListSection;

// The days of the task calendar's month under their weekday letters, painted
// with the marks of the chosen day or range and the preview of a range being
// picked. A click taps a day; the arrow keys move between days.
class TaskCalendarGrid : public QWidget, public PaintedControls
{
    Q_OBJECT

public:
    explicit TaskCalendarGrid(TaskListSection &section, QWidget *parent = nullptr);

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

    TaskListSection &m_section;
    int m_focusDay = 0;
};

// The calendar of the task list's filter panel: the month with its arrows over
// the grid of days.
class TaskCalendarView : public QWidget
{
    Q_OBJECT

public:
    explicit TaskCalendarView(TaskListSection &section, QWidget *parent = nullptr);

    TaskCalendarGrid *grid() const { return m_grid; }
    QString monthTitle() const;
    SymbolButton *previousMonthButton() const { return m_previous; }
    SymbolButton *nextMonthButton() const { return m_next; }

private:
    void sync();

    TaskListSection &m_section;
    SymbolButton *m_previous;
    QLabel *m_title;
    SymbolButton *m_next;
    TaskCalendarGrid *m_grid;
};

} // namespace wenu
