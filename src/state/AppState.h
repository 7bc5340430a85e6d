#pragma once

#include "base/Clock.h"
#include "state/PanelMode.h"
#include "state/PendingDrawerAction.h"
#include "state/SessionCompletedTask.h"
#include "state/SessionNotification.h"
#include "backend/service/SupabaseServiceProtocol.h"

#include "model/Habit.h"
#include "model/Item.h"
#include "model/Note.h"
#include "model/PanelSections.h"
#include "model/Profile.h"
#include "model/Project.h"
#include "model/WorkSession.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>

#include <QCoro/QCoroTask>

#include <concepts>
#include <functional>
#include <optional>

namespace wenu {

class NotificationCenter;

// The single observable state that every screen reads and acts through. Main
// thread only. Each published field has a getter and a <name>Changed signal
// that fires after the new value is stored; the screens' setters signal only on
// a change, while the writes the actions announce signal every time. The
// asynchronous actions never throw: failures land in errorMessage.
class AppState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isAuthenticated READ isAuthenticated WRITE setIsAuthenticated NOTIFY isAuthenticatedChanged)
    Q_PROPERTY(bool isCheckingSession READ isCheckingSession WRITE setIsCheckingSession NOTIFY isCheckingSessionChanged)
    Q_PROPERTY(bool isShowingAccountSettings READ isShowingAccountSettings WRITE setIsShowingAccountSettings NOTIFY isShowingAccountSettingsChanged)
    Q_PROPERTY(bool isShowingPasswordReset READ isShowingPasswordReset WRITE setIsShowingPasswordReset NOTIFY isShowingPasswordResetChanged)
    Q_PROPERTY(bool isShowingWorkSessionStats READ isShowingWorkSessionStats WRITE setIsShowingWorkSessionStats NOTIFY isShowingWorkSessionStatsChanged)
    Q_PROPERTY(bool isShowingWorkSessionSummary READ isShowingWorkSessionSummary WRITE setIsShowingWorkSessionSummary NOTIFY isShowingWorkSessionSummaryChanged)
    Q_PROPERTY(bool isShowingTaskStats READ isShowingTaskStats WRITE setIsShowingTaskStats NOTIFY isShowingTaskStatsChanged)
    Q_PROPERTY(bool isProfileLoaded READ isProfileLoaded NOTIFY isProfileLoadedChanged)
    Q_PROPERTY(bool isAddSheetPresented READ isAddSheetPresented WRITE setIsAddSheetPresented NOTIFY isAddSheetPresentedChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isWorkSessionActive READ isWorkSessionActive NOTIFY isWorkSessionActiveChanged)
    Q_PROPERTY(bool isWorkSessionCompletionVisible READ isWorkSessionCompletionVisible WRITE setIsWorkSessionCompletionVisible NOTIFY isWorkSessionCompletionVisibleChanged)
    Q_PROPERTY(qint64 workSessionElapsed READ workSessionElapsed NOTIFY workSessionElapsedChanged)
    Q_PROPERTY(QString workSessionName READ workSessionName WRITE setWorkSessionName NOTIFY workSessionNameChanged)
    Q_PROPERTY(bool tasksShowCompleted READ tasksShowCompleted WRITE setTasksShowCompleted NOTIFY tasksShowCompletedChanged)
    Q_PROPERTY(bool tasksCalendarExpanded READ tasksCalendarExpanded WRITE setTasksCalendarExpanded NOTIFY tasksCalendarExpandedChanged)
    Q_PROPERTY(bool tasksShowRecurring READ tasksShowRecurring WRITE setTasksShowRecurring NOTIFY tasksShowRecurringChanged)
    Q_PROPERTY(QDateTime tasksSelectedDate READ tasksSelectedDate WRITE setTasksSelectedDate NOTIFY tasksSelectedDateChanged)
    Q_PROPERTY(QDateTime tasksDisplayedMonth READ tasksDisplayedMonth WRITE setTasksDisplayedMonth NOTIFY tasksDisplayedMonthChanged)
    Q_PROPERTY(bool workSessionsCalendarExpanded READ workSessionsCalendarExpanded WRITE setWorkSessionsCalendarExpanded NOTIFY workSessionsCalendarExpandedChanged)
    Q_PROPERTY(QDateTime workSessionsSelectedDate READ workSessionsSelectedDate WRITE setWorkSessionsSelectedDate NOTIFY workSessionsSelectedDateChanged)
    Q_PROPERTY(QDateTime workSessionsDisplayedMonth READ workSessionsDisplayedMonth WRITE setWorkSessionsDisplayedMonth NOTIFY workSessionsDisplayedMonthChanged)
    Q_PROPERTY(QDateTime habitsSelectedDate READ habitsSelectedDate WRITE setHabitsSelectedDate NOTIFY habitsSelectedDateChanged)
    Q_PROPERTY(bool isAddProjectPresented READ isAddProjectPresented WRITE setIsAddProjectPresented NOTIFY isAddProjectPresentedChanged)
    Q_PROPERTY(bool isAddHabitPresented READ isAddHabitPresented WRITE setIsAddHabitPresented NOTIFY isAddHabitPresentedChanged)
    Q_PROPERTY(bool isAddNotePresented READ isAddNotePresented WRITE setIsAddNotePresented NOTIFY isAddNotePresentedChanged)
    Q_PROPERTY(QVariant activeInsight READ activeInsight WRITE setActiveInsight NOTIFY activeInsightChanged)
    Q_PROPERTY(bool isShowingInsightsDrawer READ isShowingInsightsDrawer WRITE setIsShowingInsightsDrawer NOTIFY isShowingInsightsDrawerChanged)
    Q_PROPERTY(bool isShowingDistractionWarning READ isShowingDistractionWarning NOTIFY isShowingDistractionWarningChanged)
    Q_PROPERTY(qint64 distractionCountdown READ distractionCountdown NOTIFY distractionCountdownChanged)
    Q_PROPERTY(QString distractionSourceName READ distractionSourceName NOTIFY distractionSourceNameChanged)
    Q_PROPERTY(bool isActivelyDistracted READ isActivelyDistracted NOTIFY isActivelyDistractedChanged)
    Q_PROPERTY(bool isSettingsDrawerOpen READ isSettingsDrawerOpen WRITE setIsSettingsDrawerOpen NOTIFY isSettingsDrawerOpenChanged)
    Q_PROPERTY(bool isIdleTrackingEnabled READ isIdleTrackingEnabled WRITE setIsIdleTrackingEnabled NOTIFY isIdleTrackingEnabledChanged)
    Q_PROPERTY(bool isShowingIdleWarning READ isShowingIdleWarning NOTIFY isShowingIdleWarningChanged)
    Q_PROPERTY(qint64 idleCountdown READ idleCountdown NOTIFY idleCountdownChanged)
    Q_PROPERTY(bool isActivelyIdle READ isActivelyIdle NOTIFY isActivelyIdleChanged)
    Q_PROPERTY(qint64 selectedSettingsTab READ selectedSettingsTab WRITE setSelectedSettingsTab NOTIFY selectedSettingsTabChanged)
    Q_PROPERTY(bool isLockedSession READ isLockedSession NOTIFY isLockedSessionChanged)
    Q_PROPERTY(qint64 lockedSessionRemainingSeconds READ lockedSessionRemainingSeconds NOTIFY lockedSessionRemainingSecondsChanged)

public:
    using PendingDrawerAction = wenu::PendingDrawerAction;
    using HabitLogMap = QHash<QString, QList<HabitLog>>;

    // supabase and center must outlive the state. Loads the focus settings and
    // subscribes to the realtime notifications; touches no network.
    explicit AppState(SupabaseServiceProtocol &supabase,
                      NotificationCenter &center,
                      Clock &clock = Clock::current(),
                      QObject *parent = nullptr);
    ~AppState() override;

    SupabaseServiceProtocol &supabase() const { return m_supabase; }

    // Published fields, in declared order.
    bool isAuthenticated() const { return m_isAuthenticated; }
    bool isCheckingSession() const { return m_isCheckingSession; }
    bool isShowingAccountSettings() const { return m_isShowingAccountSettings; }
    bool isShowingPasswordReset() const { return m_isShowingPasswordReset; }
    bool isShowingWorkSessionStats() const { return m_isShowingWorkSessionStats; }
    bool isShowingWorkSessionSummary() const { return m_isShowingWorkSessionSummary; }
    bool isShowingTaskStats() const { return m_isShowingTaskStats; }
    PanelMode panelMode() const { return m_panelMode; }
    const QList<Item> &tasks() const { return m_tasks; }
    const Profile &profile() const { return m_profile; }
    bool isProfileLoaded() const { return m_isProfileLoaded; }
    bool isAddSheetPresented() const { return m_isAddSheetPresented; }
    const std::optional<Item> &editingTask() const { return m_editingTask; }
    const std::optional<Project> &preselectedProjectForTask() const { return m_preselectedProjectForTask; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    bool isWorkSessionActive() const { return m_isWorkSessionActive; }
    bool isWorkSessionCompletionVisible() const { return m_isWorkSessionCompletionVisible; }
    const std::optional<WorkSession> &activeWorkSession() const { return m_activeWorkSession; }
    qint64 workSessionElapsed() const { return m_workSessionElapsed; }
    const QString &workSessionName() const { return m_workSessionName; }
    const QList<SessionCompletedTask> &sessionCompletedTasks() const { return m_sessionCompletedTasks; }
    const QList<WorkSessionDistraction> &sessionDistractions() const { return m_sessionDistractions; }
    const QList<SessionNotification> &sessionNotifications() const { return m_sessionNotifications; }
    const QList<WorkSessionWithDetails> &workSessions() const { return m_workSessions; }
    const std::optional<WorkSessionWithDetails> &selectedWorkSession() const { return m_selectedWorkSession; }
    const QSet<CollapsibleSection> &expandedSections() const { return m_expandedSections; }
    const std::optional<DashboardSection> &selectedDashboardSection() const { return m_selectedDashboardSection; }
    const QList<Project> &projects() const { return m_projects; }
    bool tasksShowCompleted() const { return m_tasksShowCompleted; }
    bool tasksCalendarExpanded() const { return m_tasksCalendarExpanded; }
    bool tasksShowRecurring() const { return m_tasksShowRecurring; }
    const QDateTime &tasksSelectedDate() const { return m_tasksSelectedDate; }
    const std::optional<QDateTime> &tasksRangeEndDate() const { return m_tasksRangeEndDate; }
    const QDateTime &tasksDisplayedMonth() const { return m_tasksDisplayedMonth; }
    const QSet<QString> &pendingRecurringCompletions() const { return m_pendingRecurringCompletions; }
    bool workSessionsCalendarExpanded() const { return m_workSessionsCalendarExpanded; }
    const QDateTime &workSessionsSelectedDate() const { return m_workSessionsSelectedDate; }
    const std::optional<QDateTime> &workSessionsRangeEndDate() const { return m_workSessionsRangeEndDate; }
    const QDateTime &workSessionsDisplayedMonth() const { return m_workSessionsDisplayedMonth; }
    const QDateTime &habitsSelectedDate() const { return m_habitsSelectedDate; }
    const QList<Habit> &habits() const { return m_habits; }
    const HabitLogMap &habitLogs() const { return m_habitLogs; }
    const QList<Note> &notes() const { return m_notes; }
    const std::optional<Project> &viewingProject() const { return m_viewingProject; }
    const std::optional<Project> &editingProject() const { return m_editingProject; }
    bool isAddProjectPresented() const { return m_isAddProjectPresented; }
    const std::optional<Habit> &editingHabit() const { return m_editingHabit; }
    bool isAddHabitPresented() const { return m_isAddHabitPresented; }
    const std::optional<Note> &viewingNote() const { return m_viewingNote; }
    const std::optional<Note> &editingNote() const { return m_editingNote; }
    bool isAddNotePresented() const { return m_isAddNotePresented; }
    const QVariant &activeInsight() const { return m_activeInsight; }
    const QSet<QString> &completedInsightIds() const { return m_completedInsightIds; }
    bool isShowingInsightsDrawer() const { return m_isShowingInsightsDrawer; }
    const std::optional<PendingDrawerAction> &pendingDrawerAction() const { return m_pendingDrawerAction; }
    const QSet<QString> &distractionApps() const { return m_distractionApps; }
    const QSet<QString> &workApps() const { return m_workApps; }
    bool isShowingDistractionWarning() const { return m_isShowingDistractionWarning; }
    qint64 distractionCountdown() const { return m_distractionCountdown; }
    const QString &distractionSourceName() const { return m_distractionSourceName; }
    bool isActivelyDistracted() const { return m_isActivelyDistracted; }
    bool isSettingsDrawerOpen() const { return m_isSettingsDrawerOpen; }
    bool isIdleTrackingEnabled() const { return m_isIdleTrackingEnabled; }
    bool isShowingIdleWarning() const { return m_isShowingIdleWarning; }
    qint64 idleCountdown() const { return m_idleCountdown; }
    bool isActivelyIdle() const { return m_isActivelyIdle; }
    const QSet<QString> &distractionURLs() const { return m_distractionURLs; }
    qint64 selectedSettingsTab() const { return m_selectedSettingsTab; }
    bool isLockedSession() const { return m_isLockedSession; }
    qint64 lockedSessionRemainingSeconds() const { return m_lockedSessionRemainingSeconds; }

    // Fields the screens write directly.
    void setIsAuthenticated(bool value) { assign(m_isAuthenticated, value, &AppState::isAuthenticatedChanged); }
    void setIsCheckingSession(bool value) { assign(m_isCheckingSession, value, &AppState::isCheckingSessionChanged); }
    void setIsShowingAccountSettings(bool value) { assign(m_isShowingAccountSettings, value, &AppState::isShowingAccountSettingsChanged); }
    void setIsShowingPasswordReset(bool value) { assign(m_isShowingPasswordReset, value, &AppState::isShowingPasswordResetChanged); }
    void setIsShowingWorkSessionStats(bool value) { assign(m_isShowingWorkSessionStats, value, &AppState::isShowingWorkSessionStatsChanged); }
    void setIsShowingWorkSessionSummary(bool value) { assign(m_isShowingWorkSessionSummary, value, &AppState::isShowingWorkSessionSummaryChanged); }
    void setIsShowingTaskStats(bool value) { assign(m_isShowingTaskStats, value, &AppState::isShowingTaskStatsChanged); }
    void setPanelMode(PanelMode value) { assign(m_panelMode, value, &AppState::panelModeChanged); }
    void setIsAddSheetPresented(bool value) { assign(m_isAddSheetPresented, value, &AppState::isAddSheetPresentedChanged); }
    void setEditingTask(const std::optional<Item> &value) { assign(m_editingTask, value, &AppState::editingTaskChanged); }
    void setPreselectedProjectForTask(const std::optional<Project> &value) { assign(m_preselectedProjectForTask, value, &AppState::preselectedProjectForTaskChanged); }
    void setErrorMessage(const std::optional<QString> &value) { assign(m_errorMessage, value, &AppState::errorMessageChanged); }
    void setIsWorkSessionCompletionVisible(bool value) { assign(m_isWorkSessionCompletionVisible, value, &AppState::isWorkSessionCompletionVisibleChanged); }
    void setWorkSessionName(const QString &value) { assign(m_workSessionName, value, &AppState::workSessionNameChanged); }
    void setSelectedWorkSession(const std::optional<WorkSessionWithDetails> &value) { assign(m_selectedWorkSession, value, &AppState::selectedWorkSessionChanged); }
    void setExpandedSections(const QSet<CollapsibleSection> &value) { assign(m_expandedSections, value, &AppState::expandedSectionsChanged); }
    void setSelectedDashboardSection(const std::optional<DashboardSection> &value) { assign(m_selectedDashboardSection, value, &AppState::selectedDashboardSectionChanged); }
    void setTasksShowCompleted(bool value) { assign(m_tasksShowCompleted, value, &AppState::tasksShowCompletedChanged); }
    void setTasksCalendarExpanded(bool value) { assign(m_tasksCalendarExpanded, value, &AppState::tasksCalendarExpandedChanged); }
    void setTasksShowRecurring(bool value) { assign(m_tasksShowRecurring, value, &AppState::tasksShowRecurringChanged); }
    void setTasksSelectedDate(const QDateTime &value) { assign(m_tasksSelectedDate, value, &AppState::tasksSelectedDateChanged); }
    void setTasksRangeEndDate(const std::optional<QDateTime> &value) { assign(m_tasksRangeEndDate, value, &AppState::tasksRangeEndDateChanged); }
    void setTasksDisplayedMonth(const QDateTime &value) { assign(m_tasksDisplayedMonth, value, &AppState::tasksDisplayedMonthChanged); }
    void setWorkSessionsCalendarExpanded(bool value) { assign(m_workSessionsCalendarExpanded, value, &AppState::workSessionsCalendarExpandedChanged); }
    void setWorkSessionsSelectedDate(const QDateTime &value) { assign(m_workSessionsSelectedDate, value, &AppState::workSessionsSelectedDateChanged); }
    void setWorkSessionsRangeEndDate(const std::optional<QDateTime> &value) { assign(m_workSessionsRangeEndDate, value, &AppState::workSessionsRangeEndDateChanged); }
    void setWorkSessionsDisplayedMonth(const QDateTime &value) { assign(m_workSessionsDisplayedMonth, value, &AppState::workSessionsDisplayedMonthChanged); }
    void setHabitsSelectedDate(const QDateTime &value) { assign(m_habitsSelectedDate, value, &AppState::habitsSelectedDateChanged); }
    void setViewingProject(const std::optional<Project> &value) { assign(m_viewingProject, value, &AppState::viewingProjectChanged); }
    void setEditingProject(const std::optional<Project> &value) { assign(m_editingProject, value, &AppState::editingProjectChanged); }
    void setIsAddProjectPresented(bool value) { assign(m_isAddProjectPresented, value, &AppState::isAddProjectPresentedChanged); }
    void setEditingHabit(const std::optional<Habit> &value) { assign(m_editingHabit, value, &AppState::editingHabitChanged); }
    void setIsAddHabitPresented(bool value) { assign(m_isAddHabitPresented, value, &AppState::isAddHabitPresentedChanged); }
    void setViewingNote(const std::optional<Note> &value) { assign(m_viewingNote, value, &AppState::viewingNoteChanged); }
    void setEditingNote(const std::optional<Note> &value) { assign(m_editingNote, value, &AppState::editingNoteChanged); }
    void setIsAddNotePresented(bool value) { assign(m_isAddNotePresented, value, &AppState::isAddNotePresentedChanged); }
    void setActiveInsight(const QVariant &value) { assign(m_activeInsight, value, &AppState::activeInsightChanged); }
    void setCompletedInsightIds(const QSet<QString> &value) { assign(m_completedInsightIds, value, &AppState::completedInsightIdsChanged); }
    void setIsShowingInsightsDrawer(bool value) { assign(m_isShowingInsightsDrawer, value, &AppState::isShowingInsightsDrawerChanged); }
    void setDistractionApps(const QSet<QString> &value) { assign(m_distractionApps, value, &AppState::distractionAppsChanged); }
    void setWorkApps(const QSet<QString> &value) { assign(m_workApps, value, &AppState::workAppsChanged); }
    void setIsSettingsDrawerOpen(bool value) { assign(m_isSettingsDrawerOpen, value, &AppState::isSettingsDrawerOpenChanged); }
    void setIsIdleTrackingEnabled(bool value) { assign(m_isIdleTrackingEnabled, value, &AppState::isIdleTrackingEnabledChanged); }
    void setDistractionURLs(const QSet<QString> &value) { assign(m_distractionURLs, value, &AppState::distractionURLsChanged); }
    void setSelectedSettingsTab(qint64 value) { assign(m_selectedSettingsTab, value, &AppState::selectedSettingsTabChanged); }

    // Drawers.
    bool isAnyDrawerOpen() const;
    void closeAllDrawers();
    void openTaskEdit(const Item &item);
    void openTaskAddWithProject(const Project &project);
    void openProjectAdd();
    void openProjectView(const Project &project);
    void processPendingDrawerAction();

    void toggleSection(CollapsibleSection section);

    // Data loading.
    QCoro::Task<> loadData();
    QCoro::Task<> loadWorkSessions(qint64 limit);
    QCoro::Task<> refreshTasks();
    QCoro::Task<> loadProjects();
    QCoro::Task<> loadHabits();
    QCoro::Task<> loadNotes();
    QCoro::Task<> loadHabitLogs(QDateTime date);
    QCoro::Task<> refreshTodaysWork();

    // Task actions: the list changes at once, the write follows, then a reload.
    QCoro::Task<> createTask(ItemInput input);
    QCoro::Task<> updateTask(QString id, ItemInput input);
    QCoro::Task<> deleteTask(QString id);
    QCoro::Task<> toggleTaskCompletion(QString id, bool complete, QDateTime day);

    // Habit, project and note actions: the list changes at once, then the
    // write; a refused write puts the list back, a stored one reloads it.
    QCoro::Task<> createHabit(HabitInput input);
    QCoro::Task<> updateHabit(QString id, HabitInput input);
    QCoro::Task<> deleteHabit(QString id);
    QCoro::Task<> createProject(ProjectInput input);
    QCoro::Task<> updateProject(QString id, ProjectInput input);
    QCoro::Task<> deleteProject(QString id);
    QCoro::Task<> updateNote(QString id, QString title, QString body);
    QCoro::Task<> deleteNote(QString id);

    // Work sessions.
    QCoro::Task<> renameWorkSession(QString id, QString name);
    QCoro::Task<> startWorkSession();
    // Tells the user's other devices that a session started (the realtime
    // service's start broadcast, unlocked); without one nothing is sent.
    void setWorkSessionStartBroadcaster(std::function<QCoro::Task<>(QString sessionId)> broadcaster);

    // Small actions.
    QCoro::Task<> deleteWorkSession(QString id);
    QCoro::Task<> createNote(QString title, QString body);

    // Task ordering. Indexes are spaced sortIndexStep apart, smaller first.
    static constexpr qint64 sortIndexStep = 10000;
    QCoro::Task<> reorderTasks(QString taskId, qint64 newIndex);
    qint64 calculateSortIndex(qint64 newIndex, const QString &taskId);
    QCoro::Task<> renumberSortIndexes();
    void assignMissingSortIndexes();
    static Item applyingTaskInput(const Item &task, const QString &itemId, const ItemInput &input);

    // Keeps, in order, the records whose id differs from id.
    template <typename Record>
    static void removeById(QList<Record> &list, const QString &id)
    {
        list.removeIf([&id](const Record &record) { return record.id == id; });
    }

Q_SIGNALS:
    void isAuthenticatedChanged();
    void isCheckingSessionChanged();
    void isShowingAccountSettingsChanged();
    void isShowingPasswordResetChanged();
    void isShowingWorkSessionStatsChanged();
    void isShowingWorkSessionSummaryChanged();
    void isShowingTaskStatsChanged();
    void panelModeChanged();
    void tasksChanged();
    void profileChanged();
    void isProfileLoadedChanged();
    void isAddSheetPresentedChanged();
    void editingTaskChanged();
    void preselectedProjectForTaskChanged();
    void isLoadingChanged();
    void errorMessageChanged();
    void isWorkSessionActiveChanged();
    void isWorkSessionCompletionVisibleChanged();
    void activeWorkSessionChanged();
    void workSessionElapsedChanged();
    void workSessionNameChanged();
    void sessionCompletedTasksChanged();
    void sessionDistractionsChanged();
    void sessionNotificationsChanged();
    void workSessionsChanged();
    void selectedWorkSessionChanged();
    void expandedSectionsChanged();
    void selectedDashboardSectionChanged();
    void projectsChanged();
    void tasksShowCompletedChanged();
    void tasksCalendarExpandedChanged();
    void tasksShowRecurringChanged();
    void tasksSelectedDateChanged();
    void tasksRangeEndDateChanged();
    void tasksDisplayedMonthChanged();
    void pendingRecurringCompletionsChanged();
    void workSessionsCalendarExpandedChanged();
    void workSessionsSelectedDateChanged();
    void workSessionsRangeEndDateChanged();
    void workSessionsDisplayedMonthChanged();
    void habitsSelectedDateChanged();
    void habitsChanged();
    void habitLogsChanged();
    void notesChanged();
    void viewingProjectChanged();
    void editingProjectChanged();
    void isAddProjectPresentedChanged();
    void editingHabitChanged();
    void isAddHabitPresentedChanged();
    void viewingNoteChanged();
    void editingNoteChanged();
    void isAddNotePresentedChanged();
    void activeInsightChanged();
    void completedInsightIdsChanged();
    void isShowingInsightsDrawerChanged();
    void pendingDrawerActionChanged();
    void distractionAppsChanged();
    void workAppsChanged();
    void isShowingDistractionWarningChanged();
    void distractionCountdownChanged();
    void distractionSourceNameChanged();
    void isActivelyDistractedChanged();
    void isSettingsDrawerOpenChanged();
    void isIdleTrackingEnabledChanged();
    void isShowingIdleWarningChanged();
    void idleCountdownChanged();
    void isActivelyIdleChanged();
    void distractionURLsChanged();
    void selectedSettingsTabChanged();
    void isLockedSessionChanged();
    void lockedSessionRemainingSecondsChanged();

private:
    enum class Announce { onChange, always };

    // The one place that stores a published field and signals it.
    template <typename T, typename U>
    void assign(T &member, U &&value, void (AppState::*changed)(), Announce announce = Announce::onChange)
    {
        if constexpr (std::equality_comparable<T>) {
            if (announce == Announce::onChange && member == value)
                return;
        }
        member = std::forward<U>(value);
        Q_EMIT(this->*changed)();
    }

    // Fields the actions write.
    void setTasks(const QList<Item> &value) { assign(m_tasks, value, &AppState::tasksChanged); }
    void setProfile(const Profile &value) { assign(m_profile, value, &AppState::profileChanged); }
    void setIsProfileLoaded(bool value) { assign(m_isProfileLoaded, value, &AppState::isProfileLoadedChanged); }
    void setIsLoading(bool value) { assign(m_isLoading, value, &AppState::isLoadingChanged); }
    void setIsWorkSessionActive(bool value) { assign(m_isWorkSessionActive, value, &AppState::isWorkSessionActiveChanged); }
    void setActiveWorkSession(const std::optional<WorkSession> &value) { assign(m_activeWorkSession, value, &AppState::activeWorkSessionChanged); }
    void setWorkSessionElapsed(qint64 value) { assign(m_workSessionElapsed, value, &AppState::workSessionElapsedChanged); }
    void setSessionCompletedTasks(const QList<SessionCompletedTask> &value) { assign(m_sessionCompletedTasks, value, &AppState::sessionCompletedTasksChanged); }
    void setSessionDistractions(const QList<WorkSessionDistraction> &value) { assign(m_sessionDistractions, value, &AppState::sessionDistractionsChanged); }
    void setSessionNotifications(const QList<SessionNotification> &value) { assign(m_sessionNotifications, value, &AppState::sessionNotificationsChanged); }
    void setWorkSessions(const QList<WorkSessionWithDetails> &value) { assign(m_workSessions, value, &AppState::workSessionsChanged); }
    void setProjects(const QList<Project> &value) { assign(m_projects, value, &AppState::projectsChanged); }
    void setPendingRecurringCompletions(const QSet<QString> &value) { assign(m_pendingRecurringCompletions, value, &AppState::pendingRecurringCompletionsChanged); }
    void setHabits(const QList<Habit> &value) { assign(m_habits, value, &AppState::habitsChanged); }
    void setHabitLogs(const HabitLogMap &value) { assign(m_habitLogs, value, &AppState::habitLogsChanged); }
    void setNotes(const QList<Note> &value) { assign(m_notes, value, &AppState::notesChanged); }
    void setPendingDrawerAction(const std::optional<PendingDrawerAction> &value) { assign(m_pendingDrawerAction, value, &AppState::pendingDrawerActionChanged); }
    void setIsShowingDistractionWarning(bool value) { assign(m_isShowingDistractionWarning, value, &AppState::isShowingDistractionWarningChanged); }
    void setDistractionCountdown(qint64 value) { assign(m_distractionCountdown, value, &AppState::distractionCountdownChanged); }
    void setDistractionSourceName(const QString &value) { assign(m_distractionSourceName, value, &AppState::distractionSourceNameChanged); }
    void setIsActivelyDistracted(bool value) { assign(m_isActivelyDistracted, value, &AppState::isActivelyDistractedChanged); }
    void setIsShowingIdleWarning(bool value) { assign(m_isShowingIdleWarning, value, &AppState::isShowingIdleWarningChanged); }
    void setIdleCountdown(qint64 value) { assign(m_idleCountdown, value, &AppState::idleCountdownChanged); }
    void setIsActivelyIdle(bool value) { assign(m_isActivelyIdle, value, &AppState::isActivelyIdleChanged); }
    void setIsLockedSession(bool value) { assign(m_isLockedSession, value, &AppState::isLockedSessionChanged); }
    void setLockedSessionRemainingSeconds(qint64 value) { assign(m_lockedSessionRemainingSeconds, value, &AppState::lockedSessionRemainingSecondsChanged); }

    // Replaces tasks with the backend's list; false (and the message set) when the read failed.
    QCoro::Task<bool> reloadTasksAfterWrite();

    // Awaits write; when it fails, runs rollBack and sets phrase + the description.
    template <typename T>
    QCoro::Task<bool> writeOrRollBack(QCoro::Task<ServiceResult<T>> write, std::function<void()> rollBack,
                                      const char *phrase);

    // One second of the running session.
    void runWorkSessionTimerTick();
    void startAppTracking();

    void loadSettings();
    void setupRealtimeSync();
    void subscribeDebounced(const QString &name, const QString &logMessage, std::function<void()> reload);
    // Runs action as a main-thread task that ends quietly once the state is gone.
    void startTask(std::function<QCoro::Task<>(AppState *)> action);

    // Work-session notifications from the phone.
    void handleRemoteWorkSessionStarted(const QVariantMap &userInfo);
    void handleRemoteWorkSessionEnded(const QVariantMap &userInfo);
    void handleRemoteTaskCompleted(const QVariantMap &userInfo);

    SupabaseServiceProtocol &m_supabase;
    NotificationCenter &m_center;
    Clock &m_clock;

    // Session, sign-in and full-screen panels.
    bool m_isAuthenticated = false;
    bool m_isCheckingSession = true;
    bool m_isShowingAccountSettings = false;
    bool m_isShowingPasswordReset = false;
    bool m_isShowingWorkSessionStats = false;
    bool m_isShowingWorkSessionSummary = false;
    bool m_isShowingTaskStats = false;
    PanelMode m_panelMode = PanelMode::closed;

    // User data, loading and errors.
    QList<Item> m_tasks;
    Profile m_profile{QString(), 0};
    bool m_isProfileLoaded = false;
    bool m_isAddSheetPresented = false;
    std::optional<Item> m_editingTask;
    std::optional<Project> m_preselectedProjectForTask;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;

    // The running work session.
    bool m_isWorkSessionActive = false;
    bool m_isWorkSessionCompletionVisible = false;
    std::optional<WorkSession> m_activeWorkSession;
    qint64 m_workSessionElapsed = 0;
    QString m_workSessionName;
    QList<SessionCompletedTask> m_sessionCompletedTasks;
    QList<WorkSessionDistraction> m_sessionDistractions;
    QList<SessionNotification> m_sessionNotifications;
    QList<WorkSessionWithDetails> m_workSessions;
    std::optional<WorkSessionWithDetails> m_selectedWorkSession;

    // Panel sections, lists and calendars. The dates hold the moment of construction.
    QSet<CollapsibleSection> m_expandedSections{CollapsibleSection::tasks};
    std::optional<DashboardSection> m_selectedDashboardSection;
    QList<Project> m_projects;
    bool m_tasksShowCompleted = false;
    bool m_tasksCalendarExpanded = false;
    bool m_tasksShowRecurring = false;
    QDateTime m_tasksSelectedDate;
    std::optional<QDateTime> m_tasksRangeEndDate;
    QDateTime m_tasksDisplayedMonth;
    QSet<QString> m_pendingRecurringCompletions;
    bool m_workSessionsCalendarExpanded = false;
    QDateTime m_workSessionsSelectedDate;
    std::optional<QDateTime> m_workSessionsRangeEndDate;
    QDateTime m_workSessionsDisplayedMonth;
    QDateTime m_habitsSelectedDate;
    QList<Habit> m_habits;
    HabitLogMap m_habitLogs;
    QList<Note> m_notes;

    // Drawers and insights. activeInsight holds the assistant's insight record,
    // which lives above this library; an invalid variant means none.
    std::optional<Project> m_viewingProject;
    std::optional<Project> m_editingProject;
    bool m_isAddProjectPresented = false;
    std::optional<Habit> m_editingHabit;
    bool m_isAddHabitPresented = false;
    std::optional<Note> m_viewingNote;
    std::optional<Note> m_editingNote;
    bool m_isAddNotePresented = false;
    QVariant m_activeInsight;
    QSet<QString> m_completedInsightIds;
    bool m_isShowingInsightsDrawer = false;
    std::optional<PendingDrawerAction> m_pendingDrawerAction;

    // Focus settings, distraction and idle detection.
    QSet<QString> m_distractionApps;
    QSet<QString> m_workApps;
    bool m_isShowingDistractionWarning = false;
    qint64 m_distractionCountdown = 5;
    QString m_distractionSourceName;
    bool m_isActivelyDistracted = false;
    bool m_isSettingsDrawerOpen = false;
    bool m_isIdleTrackingEnabled = true;
    bool m_isShowingIdleWarning = false;
    qint64 m_idleCountdown = 3;
    bool m_isActivelyIdle = false;
    bool m_idleAlreadyLogged = false;
    std::optional<WorkSessionDistraction> m_activeDistraction;
    qint64 m_distractionStartTime = 0;
    std::optional<WorkSessionDistraction> m_activeIdleDistraction;
    qint64 m_idleDistractionStartTime = 0;
    QSet<QString> m_distractionURLs;
    qint64 m_selectedSettingsTab = 0;
    bool m_isLockedSession = false;
    qint64 m_lockedSessionRemainingSeconds = 0;

    // Timers and session bookkeeping (unpublished).
    Clock::TimerPtr m_workSessionTimer;
    std::optional<QDateTime> m_currentTaskStart;
    bool m_firstMinuteNotified = false;
    qint64 m_lastHourlyNotified = 0;
    Clock::TimerPtr m_distractionTimer;
    Clock::TimerPtr m_idleCheckTimer;
    Clock::TimerPtr m_idleWarningTimer;
    std::optional<QString> m_lastCheckedURL;
    std::optional<QString> m_activeBrowserBundleID;
    Clock::TimerPtr m_urlCheckDebounceTask;
    bool m_isStartingWorkSession = false;
    std::function<QCoro::Task<>(QString)> m_broadcastWorkSessionStart;

    // One observer token per realtime notification, plus the pending debounce
    // timer of each table notification.
    QList<quint64> m_realtimeSyncCancellables;
    QHash<QString, Clock::TimerPtr> m_debounceTimers;
};

} // namespace wenu
