/*
 * Keeps nine flags and one set of open sections, and announces a real change to any of them
 * through one shared signal. The setters all go through assign(), which compares, stores and then
 * emits, so a listener that reads back gets the new value. The actions are public std::function
 * members that can be replaced after construction; calling one that has been set to an empty
 * function throws. The default toggleSection goes through setExpandedSections(), so it notifies
 * like any other change.
 */
#pragma once

#include "model/PanelSections.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QSet>

#include <functional>

namespace wenu {

// What the panels read from and do to the application state, under the
// state's own names. The shell mirrors the state's published fields into it
// and points the actions at the state; until then it stands alone, toggling
// its own sections, so the panels run and are tested without the state.
class PanelViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isProfileLoaded READ isProfileLoaded WRITE setIsProfileLoaded NOTIFY changed)
    Q_PROPERTY(
        bool isShowingAccountSettings READ isShowingAccountSettings WRITE setIsShowingAccountSettings NOTIFY changed)
    Q_PROPERTY(
        bool isShowingInsightsDrawer READ isShowingInsightsDrawer WRITE setIsShowingInsightsDrawer NOTIFY changed)
    Q_PROPERTY(bool isShowingTaskStats READ isShowingTaskStats WRITE setIsShowingTaskStats NOTIFY changed)
    Q_PROPERTY(
        bool isShowingWorkSessionStats READ isShowingWorkSessionStats WRITE setIsShowingWorkSessionStats NOTIFY changed)
    Q_PROPERTY(bool isSettingsDrawerOpen READ isSettingsDrawerOpen WRITE setIsSettingsDrawerOpen NOTIFY changed)
    Q_PROPERTY(bool tasksCalendarExpanded READ tasksCalendarExpanded WRITE setTasksCalendarExpanded NOTIFY changed)
    Q_PROPERTY(bool tasksShowRecurring READ tasksShowRecurring WRITE setTasksShowRecurring NOTIFY changed)
    Q_PROPERTY(bool workSessionsCalendarExpanded READ workSessionsCalendarExpanded WRITE setWorkSessionsCalendarExpanded
                   NOTIFY changed)
public:
    explicit PanelViewModel(QObject *parent = nullptr);

    bool isProfileLoaded() const { return m_isProfileLoaded; }
    bool isShowingAccountSettings() const { return m_isShowingAccountSettings; }
    bool isShowingInsightsDrawer() const { return m_isShowingInsightsDrawer; }
    bool isShowingTaskStats() const { return m_isShowingTaskStats; }
    bool isShowingWorkSessionStats() const { return m_isShowingWorkSessionStats; }
    bool isSettingsDrawerOpen() const { return m_isSettingsDrawerOpen; }
    bool tasksCalendarExpanded() const { return m_tasksCalendarExpanded; }
    bool tasksShowRecurring() const { return m_tasksShowRecurring; }
    bool workSessionsCalendarExpanded() const { return m_workSessionsCalendarExpanded; }
    // Returns a copy, so changing the result leaves the model alone; changes go through
    // setExpandedSections(). Unlike the flags, the set is not a Q_PROPERTY, though it shares their
    // signal.
    QSet<CollapsibleSection> expandedSections() const { return m_expandedSections; }

    void setIsProfileLoaded(bool value) { assign(m_isProfileLoaded, value); }
    void setIsShowingAccountSettings(bool value) { assign(m_isShowingAccountSettings, value); }
    void setIsShowingInsightsDrawer(bool value) { assign(m_isShowingInsightsDrawer, value); }
    void setIsShowingTaskStats(bool value) { assign(m_isShowingTaskStats, value); }
    void setIsShowingWorkSessionStats(bool value) { assign(m_isShowingWorkSessionStats, value); }
    void setIsSettingsDrawerOpen(bool value) { assign(m_isSettingsDrawerOpen, value); }
    void setTasksCalendarExpanded(bool value) { assign(m_tasksCalendarExpanded, value); }
    void setTasksShowRecurring(bool value) { assign(m_tasksShowRecurring, value); }
    void setWorkSessionsCalendarExpanded(bool value) { assign(m_workSessionsCalendarExpanded, value); }
    void setExpandedSections(const QSet<CollapsibleSection> &value) { assign(m_expandedSections, value); }

    // The state's actions; each defaults to a stand-alone version.
    std::function<void(CollapsibleSection)> toggleSection;
    // The default returns a task that finishes without reordering anything, so a caller can await
    // it either way.
    std::function<QCoro::Task<>(QString taskId, int newIndex)> reorderTasks;
    std::function<void()> openProjectAdd;

Q_SIGNALS:
    // Carries no hint of what changed, so a listener has to read again whatever it shows. Two
    // setters that each change a value emit twice; nothing is batched.
    void changed();

private:
    // Both parameters deduce the same T, so the field and the value must have the same type, and
    // that type needs operator==.
    template <typename T>
    void assign(T &field, const T &value)
    {
        // Setting an equal value is silent. This also ends a loop in which a listener of changed()
        // writes the same value back.
        if (field == value)
            return;
        // Stored before the signal, because directly connected slots run inside the emit and read
        // the getters.
        field = value;
        Q_EMIT changed();
    }

    bool m_isProfileLoaded = false;
    bool m_isShowingAccountSettings = false;
    bool m_isShowingInsightsDrawer = false;
    bool m_isShowingTaskStats = false;
    bool m_isShowingWorkSessionStats = false;
    bool m_isSettingsDrawerOpen = false;
    bool m_tasksCalendarExpanded = false;
    bool m_tasksShowRecurring = false;
    bool m_workSessionsCalendarExpanded = false;
    // The tasks section starts open, so the first default toggle of it empties the set and the
    // second puts it back.
    QSet<CollapsibleSection> m_expandedSections{CollapsibleSection::tasks};
};

} // namespace wenu
