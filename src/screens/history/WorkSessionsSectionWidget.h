#pragma once

#include <QWidget>

class QLabel;

namespace wenu {

class RangeCalendarView;
class WorkSessionListModel;
class WorkSessionListView;
class WorkSessionsSection;

// The full panel's work-session section on screen: the calendar card while
// the calendar is expanded, then the session cards, or the text of loading,
// a failure or an empty day.
class WorkSessionsSectionWidget : public QWidget
{
    Q_OBJECT

public:
    // section must outlive the widget.
    explicit WorkSessionsSectionWidget(WorkSessionsSection &section, QWidget *parent = nullptr);

    QWidget *calendarCard() const { return m_calendarCard; }
    RangeCalendarView *calendar() const { return m_calendar; }
    WorkSessionListView *list() const { return m_list; }
    QLabel *message() const { return m_message; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void sync();

    WorkSessionsSection &m_section;
    WorkSessionListModel *m_model;
    RangeCalendarView *m_calendar;
    QWidget *m_calendarCard;
    WorkSessionListView *m_list;
    QLabel *m_message;
};

} // namespace wenu
