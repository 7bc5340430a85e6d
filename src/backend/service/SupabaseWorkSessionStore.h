#pragma once

#include "backend/api/WorkSessionStore.h"

namespace wenu {

class SupabaseSession;

// Work sessions with their tasks, distractions and milestones. Writes of
// work_sessions are announced, those of a session's rows are not; a session's
// row is written only under a session of the signed-in user.
class SupabaseWorkSessionStore : public WorkSessionStore
{
public:
    // session must outlive the store.
    explicit SupabaseWorkSessionStore(SupabaseSession &session);

    QCoro::Task<ServiceResult<WorkSession>> createWorkSession(std::optional<QString> name) override;
    QCoro::Task<ServiceResult<WorkSession>> updateWorkSession(QString id, std::optional<QString> name,
                                                              std::optional<QDateTime> endTime,
                                                              std::optional<qint64> durationSeconds) override;
    QCoro::Task<ServiceResult<Done>> deleteWorkSession(QString id) override;
    QCoro::Task<ServiceResult<WorkSessionTask>> createWorkSessionTask(QString sessionId, QString itemId,
                                                                      qint64 durationSeconds) override;
    QCoro::Task<ServiceResult<WorkSessionDistraction>>
    createWorkSessionDistraction(QString sessionId, QString description, qint64 timestampSeconds,
                                 std::optional<qint64> durationSeconds) override;
    QCoro::Task<ServiceResult<WorkSessionDistraction>> updateDistractionDuration(QString distractionId,
                                                                                 qint64 durationSeconds) override;
    QCoro::Task<ServiceResult<WorkSessionNotification>>
    createWorkSessionNotification(QString sessionId, QString message, qint64 timestampSeconds) override;
    // Sessions started from local midnight up to the start of tomorrow, latest first.
    QCoro::Task<ServiceResult<QList<WorkSession>>> fetchTodaysWorkSessions() override;
    QCoro::Task<ServiceResult<std::optional<WorkSession>>> fetchWorkSession(QString id) override;
    // Latest first, with every task, distraction and milestone of the sessions read.
    QCoro::Task<ServiceResult<QList<WorkSessionWithDetails>>>
    fetchWorkSessionHistory(std::optional<qint64> limit = std::nullopt) override;
    // Latest first, with every task, distraction and milestone of the sessions read.
    QCoro::Task<ServiceResult<QList<WorkSessionWithDetails>>> fetchWorkSessionsStartedBetween(QDateTime from,
                                                                                              QDateTime to) override;

private:
    SupabaseSession &m_session;
};

} // namespace wenu
