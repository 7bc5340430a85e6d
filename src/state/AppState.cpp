/*
 * Builds the feature states, wires them to each other and to the realtime notifications, and runs
 * the start-up load. Table changes from other devices pass through a debounce timer per table
 * before the matching feature reloads, while session events from the phone go straight to
 * m_phoneEvents. The remaining methods are the environment that the running session calls back
 * into, and they forward to the focus, task, account and navigation states. Coroutines here can
 * outlive the object, so loadData checks for that after every wait.
 */
#include "state/AppState.h"

#include "base/Log.h"
#include "state/core/DetachedTask.h"

#include <QPointer>

namespace wenu {

namespace {

// A burst of changes on another device costs one reload.
constexpr Clock::Duration realtimeQuietTime{300};

} // namespace

// Members are built in the order of their declaration, which the references passed here depend on:
// the context comes before the states that receive it, and m_workSession before the phone events
// and the focus state. The context's callback writes to m_account, so it may run only once that
// member exists.
AppState::AppState(const BackendStores &backend, RealtimeNotifications &realtime, const FocusPlatform &platform,
                   Clock &clock, QObject *parent)
    : QObject(parent)
    , m_backend(backend)
    , m_realtime(realtime)
    , m_context{clock, [this](const QString &message) { m_account.setErrorMessage(message); }}
    , m_account(backend.workSessions, m_context)
    , m_tasks(backend.items, m_context)
    , m_projects(backend.projects, m_context)
    , m_habits(backend.habitsAndNotes, m_context)
    , m_notes(backend.habitsAndNotes, m_context)
    , m_workSession(backend.workSessions, *this, m_context)
    , m_phoneEvents(backend.workSessions, backend.items, m_workSession)
    , m_distractionRows(backend.workSessions)
    , m_focus(platform, m_workSession, m_distractionRows, clock)
{
    setupRealtimeSync();
    // A row that opens or closes is in the record at once, not a tick later.
    connect(&m_focus.distraction(), &DistractionGuard::activeDistractionChanged, &m_workSession,
            &WorkSessionState::refreshRunningSessionRecord);
    connect(&m_focus.idle(), &IdleGuard::activeIdleDistractionChanged, &m_workSession,
            &WorkSessionState::refreshRunningSessionRecord);
}

// Pending reloads are cancelled, so no debounce timer fires for a state that is being destroyed.
AppState::~AppState()
{
    for (const Clock::TimerPtr &timer : std::as_const(m_debounceTimers))
        timer->cancel();
}

void AppState::setRunningSessionRecords(RunningSessionRecords *records)
{
    // Remembered separately because loadData must know whether to look for sessions left running.
    // Passing null turns that step off again.
    m_keepsSessionRecords = records != nullptr;
    m_workSession.setRunningSessionRecords(records);
}

QCoro::Task<> AppState::loadData()
{
    // The object may be destroyed during any co_await below. The guard is therefore tested after
    // each one, before a member is touched; leaving without clearing the loading flag is right
    // there, as the flag is gone too.
    QPointer<AppState> self(this);
    m_account.setIsLoading(true);

    // Before today's work and the history are read, so that both count them.
    if (m_keepsSessionRecords) {
        const std::optional<QString> userId = co_await m_backend.auth.currentUserId();
        if (!self)
            co_return;
        // Without a user id there is nothing to look up, and the load goes on.
        if (userId)
            co_await m_workSession.endSessionsLeftRunning(*userId);
        if (!self)
            co_return;
    }

    const ServiceResult<Profile> profile = co_await m_backend.profile.fetchDisplayName();
    if (!self)
        co_return;
    // An early exit while the state lives must lower the loading flag itself, or it would stay
    // raised after the failure.
    if (!profile) {
        m_context.reportFailure("Failed to load data: ", profile.error());
        m_account.setIsLoading(false);
        co_return;
    }
    m_account.showLoadedProfile(profile.value());

    ServiceResult<QList<Item>> items = co_await m_backend.items.fetchItems();
    if (!self)
        co_return;
    if (!items) {
        m_context.reportFailure("Failed to load data: ", items.error());
        m_account.setIsLoading(false);
        co_return;
    }
    // Handed over, not kept: while this run reads on, another run's list may
    // replace it, and tens of thousands of items should not outlive that here.
    m_tasks.showLoadedTasks(std::move(items).value());

    // These last two steps hand back no result to test, so the loading flag is lowered once both
    // have finished.
    co_await m_account.refreshTodaysWork();
    if (!self)
        co_return;
    co_await m_workSession.loadWorkSessions(WorkSessionState::historyLimit);
    if (!self)
        co_return;
    m_account.setIsLoading(false);
}

void AppState::setupRealtimeSync()
{
    connect(&m_realtime, &RealtimeNotifications::tableChanged, this, &AppState::reloadAfterQuiet);
    // Sessions run on the phone are handled without delay, every one, once confirmed.
    connect(&m_realtime, &RealtimeNotifications::remoteSessionStarted, &m_phoneEvents,
            &PhoneSessionEvents::handleSessionStarted);
    connect(&m_realtime, &RealtimeNotifications::remoteSessionEnded, &m_phoneEvents,
            &PhoneSessionEvents::handleSessionEnded);
    connect(&m_realtime, &RealtimeNotifications::remoteTaskCompleted, &m_phoneEvents,
            &PhoneSessionEvents::handleTaskCompleted);
}

// Each change restarts the wait for its own table. With the quiet time of 300, changes at 0, 100
// and 250 lead to one reload at 550. A steady stream of closer changes keeps putting the reload
// off, and a change to another table does not disturb it.
void AppState::reloadAfterQuiet(SyncedTable table)
{
    // value() gives a null timer for a table with nothing pending, hence the test.
    if (const Clock::TimerPtr pending = m_debounceTimers.value(table))
        pending->cancel();
    // The timer's context is this object, so a state that is gone reloads nothing.
    m_debounceTimers.insert(table, m_context.clock.singleShot(realtimeQuietTime, this, [this, table] {
        // Removed before the reload, so that the hash holds only timers still waiting and a change
        // during the reload starts a fresh one.
        m_debounceTimers.remove(table);
        reload(table);
    }));
}

// Starts the matching load without waiting for it, so reloads of different tables can overlap. The
// switch has no default: a new SyncedTable value needs its own case, or its changes are dropped
// silently.
void AppState::reload(SyncedTable table)
{
    const auto say = [](const char *message) {
        logLine(QStringLiteral("🖥️"), QStringLiteral("RealtimeSync"), QString::fromUtf8(message));
    };
    switch (table) {
    case SyncedTable::items:
        say("Items changed on another device - refreshing tasks");
        runDetached<TaskState>(&m_tasks, [](TaskState *tasks) { return tasks->refreshTasks(); });
        break;
    case SyncedTable::projects:
        say("Projects changed on another device - refreshing");
        runDetached<ProjectState>(&m_projects, [](ProjectState *projects) { return projects->loadProjects(); });
        break;
    case SyncedTable::habits:
        say("Habits changed on another device - refreshing");
        runDetached<HabitState>(&m_habits, [](HabitState *habits) { return habits->loadHabits(); });
        break;
    case SyncedTable::habitLogs:
        say("Habit logs changed on another device - refreshing");
        // Logs are loaded per date, so the date selected when the timer fires is used, not the one
        // at the time of the change.
        runDetached<HabitState>(&m_habits,
                                [](HabitState *habits) { return habits->loadHabitLogs(habits->habitsSelectedDate()); });
        break;
    case SyncedTable::notes:
        say("Notes changed on another device - refreshing");
        runDetached<NoteState>(&m_notes, [](NoteState *notes) { return notes->loadNotes(); });
        break;
    case SyncedTable::workSessions:
        say("Work sessions changed on another device - refreshing");
        runDetached<WorkSessionState>(&m_workSession, [](WorkSessionState *sessions) {
            return sessions->loadWorkSessions(WorkSessionState::historyLimit);
        });
        break;
    }
}

void AppState::startTracking()
{
    m_focus.startAppTracking();
}

void AppState::stopTracking()
{
    m_focus.stopTracking();
}

// Returns the guard's own task instead of awaiting it, so no coroutine of this object has to
// survive the wait.
QCoro::Task<> AppState::endActiveDistraction()
{
    return m_focus.distraction().endActiveDistraction();
}

QCoro::Task<> AppState::endIdleDistraction()
{
    return m_focus.idle().endIdleDistraction();
}

void AppState::forgetOpenRows()
{
    m_focus.forgetOpenRows();
}

// Pairs the id of each open row with its start time. A guard without an open row gives nullopt,
// whatever its start time holds, so the two entries are independent.
SessionOpenRows AppState::openRows() const
{
    const auto mark = [](const std::optional<WorkSessionDistraction> &row, qint64 openedAt) {
        return row ? std::optional(RunningSessionRecord::OpenRow{row->id, openedAt}) : std::nullopt;
    };
    return {mark(m_focus.distraction().activeDistraction(), m_focus.distraction().distractionStartTime()),
            mark(m_focus.idle().activeIdleDistraction(), m_focus.idle().idleDistractionStartTime())};
}

// The completion is applied for the date selected in the task state at the moment of the call.
QCoro::Task<> AppState::completeTask(QString itemId)
{
    return m_tasks.toggleTaskCompletion(itemId, true, m_tasks.tasksSelectedDate());
}

QCoro::Task<> AppState::refreshTasks()
{
    return m_tasks.refreshTasks();
}

QCoro::Task<> AppState::refreshTodaysWork()
{
    return m_account.refreshTodaysWork();
}

void AppState::closePanel()
{
    m_navigation.setPanelMode(PanelMode::closed);
}

void AppState::hideSessionSummary()
{
    m_navigation.setIsShowingWorkSessionSummary(false);
}

} // namespace wenu
