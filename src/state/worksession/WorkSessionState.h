#pragma once

#include "backend/api/RealtimeNotifications.h"
#include "backend/api/WorkSessionBroadcaster.h"
#include "backend/api/WorkSessionStore.h"
#include "base/Outcome.h"
#include "state/core/Published.h"
#include "state/core/RecordList.h"
#include "state/core/StateContext.h"
#include "state/core/WriteResult.h"
#include "state/focus/FocusSession.h"
#include "state/worksession/SessionCompletedTask.h"
#include "state/worksession/SessionEnvironment.h"
#include "state/worksession/SessionNotification.h"

#include "model/Item.h"
#include "model/WorkSession.h"
#include "platform/RunningSessionRecords.h"

#include <QDateTime>
#include <QList>
#include <QObject>

#include <QCoro/QCoroTask>

#include <optional>

namespace wenu {

// The running work session (started here or mirrored from the phone) with
// its timer, milestones, completed tasks and distraction log, and the history
// of past sessions with their calendar. Main thread only.
class WorkSessionState : public QObject, public FocusSession
{
    Q_OBJECT
    Q_PROPERTY(bool isWorkSessionActive READ isWorkSessionActive NOTIFY isWorkSessionActiveChanged)
    Q_PROPERTY(bool isWorkSessionCompletionVisible READ isWorkSessionCompletionVisible WRITE
                   setIsWorkSessionCompletionVisible NOTIFY isWorkSessionCompletionVisibleChanged)
    Q_PROPERTY(qint64 workSessionElapsed READ workSessionElapsed NOTIFY workSessionElapsedChanged)
    Q_PROPERTY(QString workSessionName READ workSessionName WRITE setWorkSessionName NOTIFY workSessionNameChanged)
    Q_PROPERTY(bool workSessionsCalendarExpanded READ workSessionsCalendarExpanded WRITE setWorkSessionsCalendarExpanded
                   NOTIFY workSessionsCalendarExpandedChanged)
    Q_PROPERTY(QDateTime workSessionsSelectedDate READ workSessionsSelectedDate WRITE setWorkSessionsSelectedDate NOTIFY
                   workSessionsSelectedDateChanged)
    Q_PROPERTY(QDateTime workSessionsDisplayedMonth READ workSessionsDisplayedMonth WRITE setWorkSessionsDisplayedMonth
                   NOTIFY workSessionsDisplayedMonthChanged)
    Q_PROPERTY(bool isLockedSession READ isLockedSession NOTIFY isLockedSessionChanged)
    Q_PROPERTY(qint64 lockedSessionRemainingSeconds READ lockedSessionRemainingSeconds NOTIFY
                   lockedSessionRemainingSecondsChanged)

public:
    static constexpr qint64 historyLimit = 10;

    // store and environment must outlive the state; environment is not used
    // before the first session starts.
    WorkSessionState(WorkSessionStore &store, SessionEnvironment &environment, const StateContext &context,
                     QObject *parent = nullptr);
    ~WorkSessionState() override;

    bool isWorkSessionActive() const override { return m_isWorkSessionActive; }
    bool isWorkSessionCompletionVisible() const { return m_isWorkSessionCompletionVisible; }
    const std::optional<WorkSession> &activeWorkSession() const { return m_activeWorkSession; }
    qint64 workSessionElapsed() const override { return m_workSessionElapsed; }
    const QString &workSessionName() const { return m_workSessionName; }
    const QList<SessionCompletedTask> &sessionCompletedTasks() const { return m_sessionCompletedTasks; }
    const QList<WorkSessionDistraction> &sessionDistractions() const { return m_sessionDistractions; }
    const QList<SessionNotification> &sessionNotifications() const { return m_sessionNotifications; }
    const QList<WorkSessionWithDetails> &workSessions() const { return m_workSessions; }
    const std::optional<WorkSessionWithDetails> &selectedWorkSession() const { return m_selectedWorkSession; }
    bool workSessionsCalendarExpanded() const { return m_workSessionsCalendarExpanded; }
    const QDateTime &workSessionsSelectedDate() const { return m_workSessionsSelectedDate; }
    const std::optional<QDateTime> &workSessionsRangeEndDate() const { return m_workSessionsRangeEndDate; }
    const QDateTime &workSessionsDisplayedMonth() const { return m_workSessionsDisplayedMonth; }
    bool isLockedSession() const { return m_isLockedSession; }
    qint64 lockedSessionRemainingSeconds() const { return m_lockedSessionRemainingSeconds; }

    void setIsWorkSessionCompletionVisible(bool value)
    {
        publish(this, m_isWorkSessionCompletionVisible, value,
                &WorkSessionState::isWorkSessionCompletionVisibleChanged);
    }
    void setWorkSessionName(const QString &value)
    {
        publish(this, m_workSessionName, value, &WorkSessionState::workSessionNameChanged);
    }
    void setSelectedWorkSession(const std::optional<WorkSessionWithDetails> &value)
    {
        publish(this, m_selectedWorkSession, value, &WorkSessionState::selectedWorkSessionChanged);
    }
    void setWorkSessionsCalendarExpanded(bool value)
    {
        publish(this, m_workSessionsCalendarExpanded, value, &WorkSessionState::workSessionsCalendarExpandedChanged);
    }
    void setWorkSessionsSelectedDate(const QDateTime &value)
    {
        publish(this, m_workSessionsSelectedDate, value, &WorkSessionState::workSessionsSelectedDateChanged);
    }
    void setWorkSessionsRangeEndDate(const std::optional<QDateTime> &value)
    {
        publish(this, m_workSessionsRangeEndDate, value, &WorkSessionState::workSessionsRangeEndDateChanged);
    }
    void setWorkSessionsDisplayedMonth(const QDateTime &value)
    {
        publish(this, m_workSessionsDisplayedMonth, value, &WorkSessionState::workSessionsDisplayedMonthChanged);
    }

    QCoro::Task<> loadWorkSessions(qint64 limit);
    // The sessions that started from `from` up to (not including) `to`, newest
    // first, for a caller that counts them; the history stays as it is. A failed
    // read shows the error and gives nothing.
    QCoro::Task<std::optional<QList<WorkSessionWithDetails>>> fetchWorkSessionsStartedBetween(QDateTime from,
                                                                                              QDateTime to);
    // The same read for a screen that shows its own failure: the error's text
    // ("Failed to load work sessions: " and why) instead of the alert.
    QCoro::Task<Outcome<QList<WorkSessionWithDetails>, QString>> readWorkSessionsStartedBetween(QDateTime from,
                                                                                                QDateTime to);
    // A refusal is reported as every action's is; the history reloads after a stored one.
    QCoro::Task<WriteResult<>> deleteWorkSession(QString id);
    QCoro::Task<WriteResult<>> renameWorkSession(QString id, QString name);
    QCoro::Task<> startWorkSession();
    // Tells the user's other devices of a start (unlocked), a completed task and
    // an end; without one nothing is sent. It must outlive the state or be unset.
    void setWorkSessionBroadcaster(WorkSessionBroadcaster *broadcaster) { m_broadcaster = broadcaster; }

    // Where a session started here keeps its record while it runs, so that the
    // next start can end it where it stopped; without one nothing is kept. It
    // must outlive the state or be unset.
    void setRunningSessionRecords(RunningSessionRecords *records) { m_records = records; }
    // Writes the running session's record now: an open row changed.
    void refreshRunningSessionRecord();
    // Ends the user's sessions that this machine was running when the program
    // stopped without ending them: at the last count recorded, with their open
    // rows closed at it, the phone told. The user is told once for all of them.
    // A record whose session could not be reached is kept for the next start.
    QCoro::Task<> endSessionsLeftRunning(QString userId);

    // The running session.
    QCoro::Task<> recordTaskInSession(Item item);
    QCoro::Task<> saveSessionName();
    // Refused while an earlier end is still being stored.
    QCoro::Task<> endWorkSession();
    // Clears an ended session from the screen; the timer and isWorkSessionActive stay.
    void resetWorkSessionState();
    // Raised now and stored in the background; only while a session with a row runs.
    void addSessionNotification(const QString &message);
    const std::optional<QDateTime> &currentTaskStart() const { return m_currentTaskStart; }

    // Sessions of the phone. A start is mirrored half a second later unless a
    // session runs here by then.
    QCoro::Task<> beginMirroredSession(RemoteSessionStart start);
    void enterMirroredSession(const QString &sessionId, bool isLocked);
    QCoro::Task<> exitMirroredSession(QString sessionId);
    void handleRemoteTaskCompletion(const RemoteTaskCompletion &completion);

    // The focus guard's view of the session.
    std::optional<QString> activeSessionId() const override;
    void appendDistraction(const WorkSessionDistraction &row) override;
    void replaceDistraction(const WorkSessionDistraction &row) override;
    void setErrorMessage(const QString &message) override;

Q_SIGNALS:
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
    void workSessionsCalendarExpandedChanged();
    void workSessionsSelectedDateChanged();
    void workSessionsRangeEndDateChanged();
    void workSessionsDisplayedMonthChanged();
    void isLockedSessionChanged();
    void lockedSessionRemainingSecondsChanged();
    // A session began, here or mirrored from the phone; its tracking has started.
    void sessionStarted();

protected:
    void setIsWorkSessionActive(bool value)
    {
        publish(this, m_isWorkSessionActive, value, &WorkSessionState::isWorkSessionActiveChanged);
    }
    void setActiveWorkSession(const std::optional<WorkSession> &value)
    {
        publish(this, m_activeWorkSession, value, &WorkSessionState::activeWorkSessionChanged);
    }
    void setWorkSessionElapsed(qint64 value)
    {
        publish(this, m_workSessionElapsed, value, &WorkSessionState::workSessionElapsedChanged);
    }
    void setSessionCompletedTasks(const QList<SessionCompletedTask> &value)
    {
        publish(this, m_sessionCompletedTasks, value, &WorkSessionState::sessionCompletedTasksChanged);
    }
    void setSessionDistractions(const QList<WorkSessionDistraction> &value)
    {
        publish(this, m_sessionDistractions, value, &WorkSessionState::sessionDistractionsChanged);
    }
    void setSessionNotifications(const QList<SessionNotification> &value)
    {
        publish(this, m_sessionNotifications, value, &WorkSessionState::sessionNotificationsChanged);
    }
    void setIsLockedSession(bool value)
    {
        publish(this, m_isLockedSession, value, &WorkSessionState::isLockedSessionChanged);
    }
    void setLockedSessionRemainingSeconds(qint64 value)
    {
        publish(this, m_lockedSessionRemainingSeconds, value, &WorkSessionState::lockedSessionRemainingSecondsChanged);
    }

private:
    // Shows row as the running session with empty lists and a count from 0,
    // starts its timer and the tracking. Only a session started here keeps a record.
    void beginSession(const WorkSession &row, bool startedHere);
    void forgetRunningSessionRecord(const QString &sessionId);
    // Ends one session the record speaks for; true when its row was closed
    // now, false when it was not (also when it needed no end).
    QCoro::Task<bool> endSessionLeftRunning(RunningSessionRecord record);
    void clearSessionLists();
    void cancelTimer();
    // One second of the running session.
    void runWorkSessionTimerTick();
    void checkSessionMilestones();
    void listCompletedTask(const SessionCompletedTask &task);
    // Reloads what a session's end changed: tasks, today's work, the history.
    QCoro::Task<> reloadAfterSession();
    // A local session, or one whose row is being created.
    bool isSessionRunningOrStarting() const { return m_isWorkSessionActive || m_isStartingWorkSession; }

    WorkSessionStore &m_store;
    SessionEnvironment &m_environment;
    const StateContext &m_context;

    bool m_isWorkSessionActive = false;
    bool m_isWorkSessionCompletionVisible = false;
    std::optional<WorkSession> m_activeWorkSession;
    qint64 m_workSessionElapsed = 0;
    QString m_workSessionName;
    QList<SessionCompletedTask> m_sessionCompletedTasks;
    QList<WorkSessionDistraction> m_sessionDistractions;
    QList<SessionNotification> m_sessionNotifications;
    QList<WorkSessionWithDetails> m_workSessions;
    RecordList<WorkSessionWithDetails> m_history;
    std::optional<WorkSessionWithDetails> m_selectedWorkSession;
    bool m_workSessionsCalendarExpanded = false;
    QDateTime m_workSessionsSelectedDate;
    std::optional<QDateTime> m_workSessionsRangeEndDate;
    QDateTime m_workSessionsDisplayedMonth;
    bool m_isLockedSession = false;
    qint64 m_lockedSessionRemainingSeconds = 0;

    Clock::TimerPtr m_workSessionTimer;
    std::optional<QDateTime> m_currentTaskStart;
    bool m_firstMinuteNotified = false;
    qint64 m_lastHourlyNotified = 0;
    bool m_isStartingWorkSession = false;
    bool m_isEndingWorkSession = false;
    bool m_isEndingSessionsLeftRunning = false;
    bool m_startedHere = false;
    // A failed write of the record is logged once a session.
    bool m_recordWriteFailed = false;
    RunningSessionRecords *m_records = nullptr;
    // Writes of the active session's row sent so far: a name save applies its
    // answer only when no later write was sent after it.
    quint64 m_rowWrites = 0;
    WorkSessionBroadcaster *m_broadcaster = nullptr;
};

} // namespace wenu
