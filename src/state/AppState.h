#pragma once

#include "backend/api/BackendStores.h"
#include "backend/api/RealtimeNotifications.h"
#include "base/Clock.h"
#include "state/account/AccountState.h"
#include "state/core/StateContext.h"
#include "state/entities/HabitState.h"
#include "state/entities/NoteState.h"
#include "state/entities/ProjectState.h"
#include "state/focus/FocusPlatform.h"
#include "state/focus/FocusState.h"
#include "state/insights/InsightState.h"
#include "state/navigation/NavigationState.h"
#include "state/tasks/TaskState.h"
#include "state/worksession/PhoneSessionEvents.h"
#include "state/worksession/SessionEnvironment.h"
#include "state/worksession/StoredDistractionRows.h"
#include "state/worksession/WorkSessionState.h"

#include <QHash>
#include <QObject>

#include <QCoro/QCoroTask>

#include <functional>

namespace wenu {

// The single state that every screen reads and acts through, made of one
// feature state per concern: a screen includes and connects to its own
// feature only. Main thread only. Each published field has a getter and a
// <name>Changed signal that fires after the new value is stored; the screens'
// setters signal only on a change, the writes the actions announce every
// time. The asynchronous actions never throw: failures land in the account's
// errorMessage.
class AppState : public QObject, private SessionEnvironment
{
    Q_OBJECT

public:
    // The stores, realtime and the platform layers must outlive the state.
    // Reads the focus settings and subscribes to the realtime notifications;
    // touches no network and starts no tracking.
    AppState(const BackendStores &backend, RealtimeNotifications &realtime, const FocusPlatform &platform,
             Clock &clock = Clock::current(), QObject *parent = nullptr);
    ~AppState() override;

    AuthGateway &auth() const { return m_backend.auth; }

    AccountState &accountState() { return m_account; }
    const AccountState &accountState() const { return m_account; }
    NavigationState &navigationState() { return m_navigation; }
    const NavigationState &navigationState() const { return m_navigation; }
    TaskState &taskState() { return m_tasks; }
    const TaskState &taskState() const { return m_tasks; }
    ProjectState &projectState() { return m_projects; }
    const ProjectState &projectState() const { return m_projects; }
    HabitState &habitState() { return m_habits; }
    const HabitState &habitState() const { return m_habits; }
    NoteState &noteState() { return m_notes; }
    const NoteState &noteState() const { return m_notes; }
    WorkSessionState &workSessionState() { return m_workSession; }
    const WorkSessionState &workSessionState() const { return m_workSession; }
    InsightState &insightState() { return m_insights; }
    const InsightState &insightState() const { return m_insights; }
    FocusState &focusState() { return m_focus; }
    const FocusState &focusState() const { return m_focus; }
    AppTrackingService &appTrackingService() { return m_focus.appTrackingService(); }
    BrowserURLService &browserURLService() { return m_focus.browserURLService(); }

    // Where sessions started here keep their record while they run; the load
    // ends those a stopped program left running. Without one nothing is kept.
    // It must outlive the state or be unset.
    void setRunningSessionRecords(RunningSessionRecords *records);

    // The start-up load: the sessions a stopped program left running ended,
    // then profile, tasks, today's worked time and the ten most recent work
    // sessions, one after the other; the first failure ends it.
    QCoro::Task<> loadData();

private:
    void setupRealtimeSync();
    void reloadAfterQuiet(SyncedTable table);
    void reload(SyncedTable table);

    // What the running session sets going around it.
    void startTracking() override;
    void stopTracking() override;
    QCoro::Task<> endActiveDistraction() override;
    QCoro::Task<> endIdleDistraction() override;
    void forgetOpenRows() override;
    SessionOpenRows openRows() const override;
    QCoro::Task<> completeTask(QString itemId) override;
    QCoro::Task<> refreshTasks() override;
    QCoro::Task<> refreshTodaysWork() override;
    void closePanel() override;
    void hideSessionSummary() override;

    BackendStores m_backend;
    RealtimeNotifications &m_realtime;
    StateContext m_context;

    AccountState m_account;
    NavigationState m_navigation;
    TaskState m_tasks;
    ProjectState m_projects;
    HabitState m_habits;
    NoteState m_notes;
    WorkSessionState m_workSession;
    PhoneSessionEvents m_phoneEvents;
    InsightState m_insights;
    StoredDistractionRows m_distractionRows;
    FocusState m_focus;

    bool m_keepsSessionRecords = false;
    // The pending debounce timer of each table notification.
    QHash<SyncedTable, Clock::TimerPtr> m_debounceTimers;
};

} // namespace wenu
