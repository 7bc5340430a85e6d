/*
 * Declares the asynchronous operations on work sessions and on what is recorded during them. A
 * session is created first, as the tasks, distractions and notifications are created under a
 * session id. Results arrive through awaited QCoro tasks, as a value or a ServiceError.
 */
#pragma once

#include "backend/api/ServiceError.h"
#include "model/WorkSession.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace wenu {

// Work sessions and the tasks, distractions and milestones recorded in them.
class WorkSessionStore
{
public:
    virtual ~WorkSessionStore() = default;

    virtual QCoro::Task<ServiceResult<WorkSession>> createWorkSession(std::optional<QString> name) = 0;
    // Name, end time and duration are optional independently, so a caller can give an end time and
    // a duration without a name.
    virtual QCoro::Task<ServiceResult<WorkSession>> updateWorkSession(QString id, std::optional<QString> name,
                                                                      std::optional<QDateTime> endTime,
                                                                      std::optional<qint64> durationSeconds) = 0;
    virtual QCoro::Task<ServiceResult<Done>> deleteWorkSession(QString id) = 0;
    virtual QCoro::Task<ServiceResult<WorkSessionTask>> createWorkSessionTask(QString sessionId, QString itemId,
                                                                              qint64 durationSeconds) = 0;
    // The duration may be left open when the distraction is recorded; updateDistractionDuration
    // can give it later.
    virtual QCoro::Task<ServiceResult<WorkSessionDistraction>>
    createWorkSessionDistraction(QString sessionId, QString description, qint64 timestampSeconds,
                                 std::optional<qint64> durationSeconds) = 0;
    // Takes the id of the distraction itself, not that of its session.
    virtual QCoro::Task<ServiceResult<WorkSessionDistraction>> updateDistractionDuration(QString distractionId,
                                                                                         qint64 durationSeconds) = 0;
    virtual QCoro::Task<ServiceResult<WorkSessionNotification>>
    createWorkSessionNotification(QString sessionId, QString message, qint64 timestampSeconds) = 0;
    virtual QCoro::Task<ServiceResult<QList<WorkSession>>> fetchTodaysWorkSessions() = 0;
    // The signed-in user's session with that id; absent when the user has none.
    virtual QCoro::Task<ServiceResult<std::optional<WorkSession>>> fetchWorkSession(QString id) = 0;
    // Calling without an argument passes nullopt, which states no limit, whereas 0 would be an
    // explicit one. The entries are WorkSessionWithDetails, not the plain WorkSession that
    // fetchTodaysWorkSessions gives.
    virtual QCoro::Task<ServiceResult<QList<WorkSessionWithDetails>>>
    fetchWorkSessionHistory(std::optional<qint64> limit = std::nullopt) = 0;
    // The sessions that started from `from` up to (not including) `to`.
    virtual QCoro::Task<ServiceResult<QList<WorkSessionWithDetails>>> fetchWorkSessionsStartedBetween(QDateTime from,
                                                                                                      QDateTime to) = 0;
};

} // namespace wenu
