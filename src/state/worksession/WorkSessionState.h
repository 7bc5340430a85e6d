#pragma once

#include "backend/api/WorkSessionStore.h"
#include "state/core/Published.h"
#include "state/core/RecordList.h"
#include "state/core/StateContext.h"
#include "state/worksession/SessionCompletedTask.h"
#include "state/worksession/SessionNotification.h"

#include "model/WorkSession.h"

#include <QDateTime>
#include <QList>
#include <QObject>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace wenu {

// The running work session with its timer, and the history of past sessions
// with their calendar. Main thread only.
class WorkSessionState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isWorkSessionActive READ isWorkSessionActive NOTIFY isWorkSessionActiveChanged)
    Q_PROPERTY(bool isWorkSessionCompletionVisible READ isWorkSessionCompletionVisible WRITE setIsWorkSessionCompletionVisible NOTIFY isWorkSessionCompletionVisibleChanged)
    Q_PROPERTY(qint64 workSessionElapsed READ workSessionElapsed NOTIFY workSessionElapsedChanged)
    Q_PROPERTY(QString workSessionName READ workSessionName WRITE setWorkSessionName NOTIFY workSessionNameChanged)
    Q_PROPERTY(bool workSessionsCalendarExpanded READ workSessionsCalendarExpanded WRITE setWorkSessionsCalendarExpanded NOTIFY workSessionsCalendarExpandedChanged)
    Q_PROPERTY(QDateTime workSessionsSelectedDate READ workSessionsSelectedDate WRITE setWorkSessionsSelectedDate NOTIFY workSessionsSelectedDateChanged)
    Q_PROPERTY(QDateTime workSessionsDisplayedMonth READ workSessionsDisplayedMonth WRITE setWorkSessionsDisplayedMonth NOTIFY workSessionsDisplayedMonthChanged)
    Q_PROPERTY(bool isLockedSession READ isLockedSession NOTIFY isLockedSessionChanged)
    Q_PROPERTY(qint64 lockedSessionRemainingSeconds READ lockedSessionRemainingSeconds NOTIFY lockedSessionRemainingSecondsChanged)

public:
    using StartBroadcaster = std::function<QCoro::Task<>(QString sessionId)>;

    WorkSessionState(WorkSessionStore &store, const StateContext &context, QObject *parent = nullptr);
    ~WorkSessionState() override;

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
    bool workSessionsCalendarExpanded() const { return m_workSessionsCalendarExpanded; }
    const QDateTime &workSessionsSelectedDate() const { return m_workSessionsSelectedDate; }
    const std::optional<QDateTime> &workSessionsRangeEndDate() const { return m_workSessionsRangeEndDate; }
    const QDateTime &workSessionsDisplayedMonth() const { return m_workSessionsDisplayedMonth; }
    bool isLockedSession() const { return m_isLockedSession; }
    qint64 lockedSessionRemainingSeconds() const { return m_lockedSessionRemainingSeconds; }

    void setIsWorkSessionCompletionVisible(bool value) { publish(this, m_isWorkSessionCompletionVisible, value, &WorkSessionState::isWorkSessionCompletionVisibleChanged); }
    void setWorkSessionName(const QString &value) { publish(this, m_workSessionName, value, &WorkSessionState::workSessionNameChanged); }
    void setSelectedWorkSession(const std::optional<WorkSessionWithDetails> &value) { publish(this, m_selectedWorkSession, value, &WorkSessionState::selectedWorkSessionChanged); }
    void setWorkSessionsCalendarExpanded(bool value) { publish(this, m_workSessionsCalendarExpanded, value, &WorkSessionState::workSessionsCalendarExpandedChanged); }
    void setWorkSessionsSelectedDate(const QDateTime &value) { publish(this, m_workSessionsSelectedDate, value, &WorkSessionState::workSessionsSelectedDateChanged); }
    void setWorkSessionsRangeEndDate(const std::optional<QDateTime> &value) { publish(this, m_workSessionsRangeEndDate, value, &WorkSessionState::workSessionsRangeEndDateChanged); }
    void setWorkSessionsDisplayedMonth(const QDateTime &value) { publish(this, m_workSessionsDisplayedMonth, value, &WorkSessionState::workSessionsDisplayedMonthChanged); }

    QCoro::Task<> loadWorkSessions(qint64 limit);
    QCoro::Task<> deleteWorkSession(QString id);
    QCoro::Task<> renameWorkSession(QString id, QString name);
    QCoro::Task<> startWorkSession();
    // Tells the user's other devices that a session started (the realtime
    // service's start broadcast, unlocked); without one nothing is sent.
    void setWorkSessionStartBroadcaster(StartBroadcaster broadcaster) { m_broadcastStart = std::move(broadcaster); }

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
    // A session began here: tracking of apps and idle time starts with it.
    void sessionStarted();

protected:
    void setIsWorkSessionActive(bool value) { publish(this, m_isWorkSessionActive, value, &WorkSessionState::isWorkSessionActiveChanged); }
    void setActiveWorkSession(const std::optional<WorkSession> &value) { publish(this, m_activeWorkSession, value, &WorkSessionState::activeWorkSessionChanged); }
    void setWorkSessionElapsed(qint64 value) { publish(this, m_workSessionElapsed, value, &WorkSessionState::workSessionElapsedChanged); }
    void setSessionCompletedTasks(const QList<SessionCompletedTask> &value) { publish(this, m_sessionCompletedTasks, value, &WorkSessionState::sessionCompletedTasksChanged); }
    void setSessionDistractions(const QList<WorkSessionDistraction> &value) { publish(this, m_sessionDistractions, value, &WorkSessionState::sessionDistractionsChanged); }
    void setSessionNotifications(const QList<SessionNotification> &value) { publish(this, m_sessionNotifications, value, &WorkSessionState::sessionNotificationsChanged); }
    void setIsLockedSession(bool value) { publish(this, m_isLockedSession, value, &WorkSessionState::isLockedSessionChanged); }
    void setLockedSessionRemainingSeconds(qint64 value) { publish(this, m_lockedSessionRemainingSeconds, value, &WorkSessionState::lockedSessionRemainingSecondsChanged); }

private:
    // One second of the running session.
    void runWorkSessionTimerTick();

    WorkSessionStore &m_store;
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
    StartBroadcaster m_broadcastStart;
};

} // namespace wenu
