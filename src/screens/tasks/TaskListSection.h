#pragma once

#include "base/Clock.h"
#include "screens/rangecalendar/RangeCalendarView.h"
#include "screens/tasks/TaskDrag.h"
#include "screens/tasks/TaskFilterMode.h"
#include "screens/tasks/TaskListModel.h"
#include "screens/tasks/TaskRowMotion.h"

#include <QObject>
#include <QSet>
#include <QTimeZone>

#include <functional>
#include <optional>

namespace wenu {

class TaskState;

// The logic of the full panel's task section: which items show for the chosen
// day or range and filter mode, the rows' completion animation, the drag that
// reorders them and the calendar that chooses the days. It reads the items and
// the list settings from the task state and writes the settings back; taps,
// completions and moves go to the actions. Main thread only.
class TaskListSection : public QObject, public RangeCalendarHost
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void(const Item &)> onTaskTap;
        // The item and the completion state asked for.
        std::function<void(const Item &, bool)> onToggleComplete;
        // The moved item and its position in the full list; none: drops move nothing.
        std::function<void(const QString &, qsizetype)> onReorder;
    };

    // state must outlive the section.
    TaskListSection(TaskState &state, Actions actions, Clock &clock = Clock::current(),
                    const QTimeZone &zone = QTimeZone::systemTimeZone(), QObject *parent = nullptr);

    // What the shell keeps: items just completed, shown until their row has
    // faded, and the item open in the editor.
    void setTransientCompleted(const QSet<QString> &ids);
    void setEditingTaskId(const std::optional<QString> &id);

    TaskListModel &model() { return m_model; }
    const TaskListModel &model() const { return m_model; }
    const TaskRowMotion &motion() const { return m_motion; }
    bool isEmpty() const { return m_model.rowCount() == 0; }
    QString emptyStateText() const { return m_emptyText; }

    bool isFilterPanelOpen() const;
    bool showsCalendar() const;
    TaskFilterMode filterMode() const;
    void selectFilterMode(TaskFilterMode mode);

    void tapRow(int row);
    void toggleRow(int row);

    const TaskDrag &drag() const { return m_drag; }
    void beginDrag(int row);
    void dragEnter(int row);
    // Whether the drop moved an item.
    bool drop(int row);
    // The drag ended away from the rows.
    void cancelDrag();
    // The keyboard's drag: the row onto its neighbour above (by -1) or below (by 1),
    // as a drag and drop there would move it. Whether it moved.
    bool moveRow(int row, int by);

    const RangeCalendar &calendar() const override { return m_calendar; }
    RangeCalendarDates calendarDates() const override;
    CalendarDayMarks dayMarks(int day) const override;
    void hoverDay(std::optional<int> day) override;
    void tapDay(int day) override;
    void changeMonth(int months) override;

Q_SIGNALS:
    // The filter panel, the mode, the empty text or the calendar changed.
    void changed();
    void dragChanged();

private:
    void refresh();
    void resetDrag();
    void writeCalendarDates(const RangeCalendarDates &dates);

    TaskState &m_state;
    Actions m_actions;
    Clock &m_clock;
    QTimeZone m_zone;
    TaskListModel m_model;
    TaskRowMotion m_motion;
    TaskDrag m_drag;
    RangeCalendar m_calendar;
    QSet<QString> m_transient;
    std::optional<QString> m_editingId;
    QString m_emptyText;
    // Set while the section writes several settings as one change.
    bool m_writing = false;
    // The state's change of the task list the model last took.
    quint64 m_tasksSerial = 0;
};

} // namespace wenu
