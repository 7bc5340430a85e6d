#pragma once

#include <QWidget>

class QLabel;

namespace wenu {

class RangeCalendarView;
class TaskFilterPicker;
class TaskListSection;
class TaskListView;

// The body of the full panel's task section: the filter panel with its picker
// and calendar while it is open, then the rows or the empty state's text.
class TaskListWidget : public QWidget
{
    Q_OBJECT

public:
    explicit TaskListWidget(TaskListSection &section, QWidget *parent = nullptr);

    TaskListSection &section() const { return m_section; }
    QWidget *filterPanel() const { return m_filterPanel; }
    TaskFilterPicker *picker() const { return m_picker; }
    RangeCalendarView *calendar() const { return m_calendar; }
    TaskListView *list() const { return m_list; }
    QWidget *emptyState() const { return m_empty; }
    QString emptyStateText() const;

private:
    void sync();

    TaskListSection &m_section;
    QWidget *m_filterPanel;
    TaskFilterPicker *m_picker;
    RangeCalendarView *m_calendar;
    TaskListView *m_list;
    QWidget *m_empty;
    QLabel *m_emptyText;
};

} // namespace wenu
