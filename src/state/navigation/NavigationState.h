/*
 * Keeps the navigation state as plain fields, each with a getter, a setter that goes through
 * publish, and a signal without arguments. A drawer is open when its flag is true or its optional
 * holds the subject it shows. The setters write one field and know nothing of the others; the rule
 * of one drawer at a time is kept by the open functions, closeAllDrawers and
 * processPendingDrawerAction together. The flags and the settings tab are Qt properties, while the
 * subjects, panel mode, sections and pending action are reached from C++ only.
 */
#pragma once

#include "state/core/Published.h"
#include "state/navigation/PendingDrawerAction.h"

#include "model/Habit.h"
#include "model/Item.h"
#include "model/Note.h"
#include "model/PanelMode.h"
#include "model/PanelSections.h"
#include "model/Project.h"

#include <QObject>
#include <QSet>

#include <optional>

namespace wenu {

// Which panel, sections, full-screen pages and drawers show, and the drawer
// asked for while another one is open. Main thread only.
class NavigationState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isShowingAccountSettings READ isShowingAccountSettings WRITE setIsShowingAccountSettings NOTIFY
                   isShowingAccountSettingsChanged)
    Q_PROPERTY(bool isShowingPasswordReset READ isShowingPasswordReset WRITE setIsShowingPasswordReset NOTIFY
                   isShowingPasswordResetChanged)
    Q_PROPERTY(bool isShowingWorkSessionStats READ isShowingWorkSessionStats WRITE setIsShowingWorkSessionStats NOTIFY
                   isShowingWorkSessionStatsChanged)
    Q_PROPERTY(bool isShowingWorkSessionSummary READ isShowingWorkSessionSummary WRITE setIsShowingWorkSessionSummary
                   NOTIFY isShowingWorkSessionSummaryChanged)
    Q_PROPERTY(
        bool isShowingTaskStats READ isShowingTaskStats WRITE setIsShowingTaskStats NOTIFY isShowingTaskStatsChanged)
    Q_PROPERTY(bool isAddSheetPresented READ isAddSheetPresented WRITE setIsAddSheetPresented NOTIFY
                   isAddSheetPresentedChanged)
    Q_PROPERTY(bool isAddProjectPresented READ isAddProjectPresented WRITE setIsAddProjectPresented NOTIFY
                   isAddProjectPresentedChanged)
    Q_PROPERTY(bool isAddHabitPresented READ isAddHabitPresented WRITE setIsAddHabitPresented NOTIFY
                   isAddHabitPresentedChanged)
    Q_PROPERTY(
        bool isAddNotePresented READ isAddNotePresented WRITE setIsAddNotePresented NOTIFY isAddNotePresentedChanged)
    Q_PROPERTY(bool isSettingsDrawerOpen READ isSettingsDrawerOpen WRITE setIsSettingsDrawerOpen NOTIFY
                   isSettingsDrawerOpenChanged)
    Q_PROPERTY(qint64 selectedSettingsTab READ selectedSettingsTab WRITE setSelectedSettingsTab NOTIFY
                   selectedSettingsTabChanged)

public:
    explicit NavigationState(QObject *parent = nullptr);

    // These page flags stand outside the drawer rules: isAnyDrawerOpen does not count them and
    // closeAllDrawers leaves them alone.
    bool isShowingAccountSettings() const { return m_isShowingAccountSettings; }
    bool isShowingPasswordReset() const { return m_isShowingPasswordReset; }
    bool isShowingWorkSessionStats() const { return m_isShowingWorkSessionStats; }
    bool isShowingWorkSessionSummary() const { return m_isShowingWorkSessionSummary; }
    bool isShowingTaskStats() const { return m_isShowingTaskStats; }
    PanelMode panelMode() const { return m_panelMode; }
    // A reference to the member itself, as with the optionals below: it shows later changes, so
    // copy the value if it must outlast a setter call.
    const QSet<CollapsibleSection> &expandedSections() const { return m_expandedSections; }
    const std::optional<DashboardSection> &selectedDashboardSection() const { return m_selectedDashboardSection; }
    bool isAddSheetPresented() const { return m_isAddSheetPresented; }
    // Holding a task means that the edit drawer is open on it; empty means closed.
    const std::optional<Item> &editingTask() const { return m_editingTask; }
    // Read together with the add sheet. A project here does not count as an open drawer.
    const std::optional<Project> &preselectedProjectForTask() const { return m_preselectedProjectForTask; }
    const std::optional<Project> &viewingProject() const { return m_viewingProject; }
    const std::optional<Project> &editingProject() const { return m_editingProject; }
    bool isAddProjectPresented() const { return m_isAddProjectPresented; }
    const std::optional<Habit> &editingHabit() const { return m_editingHabit; }
    bool isAddHabitPresented() const { return m_isAddHabitPresented; }
    const std::optional<Note> &viewingNote() const { return m_viewingNote; }
    const std::optional<Note> &editingNote() const { return m_editingNote; }
    bool isAddNotePresented() const { return m_isAddNotePresented; }
    bool isSettingsDrawerOpen() const { return m_isSettingsDrawerOpen; }
    qint64 selectedSettingsTab() const { return m_selectedSettingsTab; }
    // Filled when a request is queued and emptied by processPendingDrawerAction. There is room for
    // one: a later queued request replaces it.
    const std::optional<PendingDrawerAction> &pendingDrawerAction() const { return m_pendingDrawerAction; }

    void setIsShowingAccountSettings(bool value)
    {
        publish(this, m_isShowingAccountSettings, value, &NavigationState::isShowingAccountSettingsChanged);
    }
    void setIsShowingPasswordReset(bool value)
    {
        publish(this, m_isShowingPasswordReset, value, &NavigationState::isShowingPasswordResetChanged);
    }
    void setIsShowingWorkSessionStats(bool value)
    {
        publish(this, m_isShowingWorkSessionStats, value, &NavigationState::isShowingWorkSessionStatsChanged);
    }
    void setIsShowingWorkSessionSummary(bool value)
    {
        publish(this, m_isShowingWorkSessionSummary, value, &NavigationState::isShowingWorkSessionSummaryChanged);
    }
    void setIsShowingTaskStats(bool value)
    {
        publish(this, m_isShowingTaskStats, value, &NavigationState::isShowingTaskStatsChanged);
    }
    void setPanelMode(PanelMode value) { publish(this, m_panelMode, value, &NavigationState::panelModeChanged); }
    // Replaces the whole set; toggleSection changes a single section.
    void setExpandedSections(const QSet<CollapsibleSection> &value)
    {
        publish(this, m_expandedSections, value, &NavigationState::expandedSectionsChanged);
    }
    void setSelectedDashboardSection(const std::optional<DashboardSection> &value)
    {
        publish(this, m_selectedDashboardSection, value, &NavigationState::selectedDashboardSectionChanged);
    }
    // Opens or closes this drawer without looking at the others, as do the other drawer setters.
    // With a note being edited, passing true leaves both open, whereas the open functions queue
    // the request.
    void setIsAddSheetPresented(bool value)
    {
        publish(this, m_isAddSheetPresented, value, &NavigationState::isAddSheetPresentedChanged);
    }
    // Pass an empty optional to close the drawer.
    void setEditingTask(const std::optional<Item> &value)
    {
        publish(this, m_editingTask, value, &NavigationState::editingTaskChanged);
    }
    // Does not open the add sheet; openTaskAddWithProject sets both.
    void setPreselectedProjectForTask(const std::optional<Project> &value)
    {
        publish(this, m_preselectedProjectForTask, value, &NavigationState::preselectedProjectForTaskChanged);
    }
    void setViewingProject(const std::optional<Project> &value)
    {
        publish(this, m_viewingProject, value, &NavigationState::viewingProjectChanged);
    }
    void setEditingProject(const std::optional<Project> &value)
    {
        publish(this, m_editingProject, value, &NavigationState::editingProjectChanged);
    }
    void setIsAddProjectPresented(bool value)
    {
        publish(this, m_isAddProjectPresented, value, &NavigationState::isAddProjectPresentedChanged);
    }
    void setEditingHabit(const std::optional<Habit> &value)
    {
        publish(this, m_editingHabit, value, &NavigationState::editingHabitChanged);
    }
    void setIsAddHabitPresented(bool value)
    {
        publish(this, m_isAddHabitPresented, value, &NavigationState::isAddHabitPresentedChanged);
    }
    void setViewingNote(const std::optional<Note> &value)
    {
        publish(this, m_viewingNote, value, &NavigationState::viewingNoteChanged);
    }
    void setEditingNote(const std::optional<Note> &value)
    {
        publish(this, m_editingNote, value, &NavigationState::editingNoteChanged);
    }
    void setIsAddNotePresented(bool value)
    {
        publish(this, m_isAddNotePresented, value, &NavigationState::isAddNotePresentedChanged);
    }
    void setIsSettingsDrawerOpen(bool value)
    {
        publish(this, m_isSettingsDrawerOpen, value, &NavigationState::isSettingsDrawerOpenChanged);
    }
    // Independent of the drawer flag: closing the drawer keeps the chosen tab for the next
    // opening.
    void setSelectedSettingsTab(qint64 value)
    {
        publish(this, m_selectedSettingsTab, value, &NavigationState::selectedSettingsTabChanged);
    }

    // Drawers: one shows at a time; a drawer asked for while another is open
    // waits as the pending action until the open one has closed.
    bool isAnyDrawerOpen() const;
    // Clears the preselected project as well, but keeps the pending action, which
    // queueBehindOpenDrawer relies on.
    void closeAllDrawers();
    // The item is copied into the field or the pending action, so the caller's object need not
    // live on.
    void openTaskEdit(const Item &item);
    // The project reaches the sheet by either path: straight through the preset, or inside the
    // pending action, which sets the preset again when it is processed.
    void openTaskAddWithProject(const Project &project);
    void openProjectAdd();
    void openProjectView(const Project &project);
    // To be called once the open drawer has closed. No method of this class calls it, so without
    // that call a queued drawer stays waiting. It does nothing when no action is pending, and it
    // does not test whether a drawer is still open.
    void processPendingDrawerAction();

    void toggleSection(CollapsibleSection section);

Q_SIGNALS:
    // The signals carry no value, so listeners read the getter. One may arrive without a change,
    // because closeAllDrawers announces every field it clears, even one that was already clear.
    void isShowingAccountSettingsChanged();
    void isShowingPasswordResetChanged();
    void isShowingWorkSessionStatsChanged();
    void isShowingWorkSessionSummaryChanged();
    void isShowingTaskStatsChanged();
    void panelModeChanged();
    void expandedSectionsChanged();
    void selectedDashboardSectionChanged();
    void isAddSheetPresentedChanged();
    void editingTaskChanged();
    void preselectedProjectForTaskChanged();
    void viewingProjectChanged();
    void editingProjectChanged();
    void isAddProjectPresentedChanged();
    void editingHabitChanged();
    void isAddHabitPresentedChanged();
    void viewingNoteChanged();
    void editingNoteChanged();
    void isAddNotePresentedChanged();
    void isSettingsDrawerOpenChanged();
    void selectedSettingsTabChanged();
    // Sent when a request is queued and again when it is taken out for opening.
    void pendingDrawerActionChanged();

private:
    // Private, so the pending action changes only by queueing and processing.
    void setPendingDrawerAction(const std::optional<PendingDrawerAction> &value)
    {
        publish(this, m_pendingDrawerAction, value, &NavigationState::pendingDrawerActionChanged);
    }
    // While a drawer is open, keeps action for later and closes the drawers;
    // whether it did.
    bool queueBehindOpenDrawer(PendingDrawerAction action);

    bool m_isShowingAccountSettings = false;
    bool m_isShowingPasswordReset = false;
    bool m_isShowingWorkSessionStats = false;
    bool m_isShowingWorkSessionSummary = false;
    bool m_isShowingTaskStats = false;
    PanelMode m_panelMode = PanelMode::closed;
    // Tasks starts expanded, so the first toggleSection on it collapses it.
    QSet<CollapsibleSection> m_expandedSections{CollapsibleSection::tasks};
    // Empty while no dashboard section is selected.
    std::optional<DashboardSection> m_selectedDashboardSection;
    // A new drawer field must be added to both isAnyDrawerOpen and closeAllDrawers. Missing from
    // the first, it would not make other requests wait; missing from the second, it would stay
    // open beneath the next drawer.
    bool m_isAddSheetPresented = false;
    std::optional<Item> m_editingTask;
    // Belongs to the add sheet and is cleared along with the drawers, so a project chosen for one
    // task does not carry over to the next sheet.
    std::optional<Project> m_preselectedProjectForTask;
    std::optional<Project> m_viewingProject;
    std::optional<Project> m_editingProject;
    bool m_isAddProjectPresented = false;
    std::optional<Habit> m_editingHabit;
    bool m_isAddHabitPresented = false;
    std::optional<Note> m_viewingNote;
    std::optional<Note> m_editingNote;
    bool m_isAddNotePresented = false;
    bool m_isSettingsDrawerOpen = false;
    qint64 m_selectedSettingsTab = 0;
    // Survives closeAllDrawers on purpose of the queue: it is the one record of what to open next.
    std::optional<PendingDrawerAction> m_pendingDrawerAction;
};

} // namespace wenu
