// The running session's record on this machine, and the end of sessions a
// stopped program left running.
#include "state/worksession/WorkSessionState.h"

#include "base/Log.h"

#include <QPointer>

namespace wenu {

namespace {

// Takes the emoji from the caller, since this part logs both warnings and the plain notice of an
// ended session.
void say(const QString &emoji, const QString &message)
{
    logLine(emoji, QStringLiteral("AppState"), message);
}

// The record stays: the next start tries again.
void sayKept(const QString &failed, const QString &sessionId, const ServiceError &error)
{
    say(QStringLiteral("⚠️"),
        QStringLiteral("Could not %1 work session %2 left running - trying again at the next "
                       "start: %3")
            .arg(failed, escapedForLog(sessionId), escapedForLog(error.description())));
}

// Gives the text shown to the user, singular for 1 and with the number otherwise. The caller asks
// for it only when at least one session was ended.
QString endedNotice(int count)
{
    if (count == 1)
        return QStringLiteral("Your work session was ended after Wenu stopped unexpectedly. "
                              "Its time until then is saved.");
    return QStringLiteral("%1 work sessions were ended after Wenu stopped unexpectedly. "
                          "Their time until then is saved.")
        .arg(count);
}

} // namespace

// Builds the whole record afresh from the current state on every call, so the last saved count
// decides how much time a recovered session keeps.
void WorkSessionState::refreshRunningSessionRecord()
{
    // A mirrored session leaves m_startedHere false and so writes no record. A row without a user
    // id is skipped too, because records are looked up by user later.
    if (!m_records || !m_startedHere || !m_isWorkSessionActive || !m_activeWorkSession
        || m_activeWorkSession->userId.isEmpty())
        return;
    const SessionOpenRows rows = m_environment.openRows();
    const RunningSessionRecord record{
        m_activeWorkSession->userId, m_activeWorkSession->id, m_workSessionName, m_workSessionElapsed,
        m_context.clock.now(),       rows.distraction,        rows.idle};
    // A successful save returns before the flag is touched. The first failure sets it and goes on
    // to the warning; a later failure finds it already true and returns silently.
    if (m_records->save(record) || std::exchange(m_recordWriteFailed, true))
        return;
    say(QStringLiteral("⚠️"),
        QStringLiteral("Could not keep a record of the running work session: a crash now "
                       "would leave it open until it is ended by hand"));
}

void WorkSessionState::forgetRunningSessionRecord(const QString &sessionId)
{
    // Cleared even when no record store is set: from here on refreshRunningSessionRecord() returns
    // early, so a late call cannot write the removed record again.
    m_startedHere = false;
    if (m_records)
        m_records->remove(sessionId);
}

QCoro::Task<> WorkSessionState::endSessionsLeftRunning(QString userId)
{
    // A second load while the first still ends them would end them twice.
    if (!m_records || m_isEndingSessionsLeftRunning)
        co_return;
    const QPointer<WorkSessionState> self(this);
    m_isEndingSessionsLeftRunning = true;
    int ended = 0;
    for (const RunningSessionRecord &record : m_records->recordsOf(userId)) {
        // Checked anew for each record, because a session can begin while an earlier one is being
        // ended. With no active session the empty optional equals no id, so nothing is skipped.
        if (activeSessionId() == record.sessionId)
            continue;
        const bool closed = co_await endSessionLeftRunning(record);
        if (!self)
            co_return;
        // Counts only rows closed by this run; a kept record or a session that needed no end stays
        // out of the notice.
        ended += closed ? 1 : 0;
    }
    m_isEndingSessionsLeftRunning = false;
    if (ended > 0)
        m_context.reportError(endedNotice(ended));
}

QCoro::Task<bool> WorkSessionState::endSessionLeftRunning(RunningSessionRecord record)
{
    const QPointer<WorkSessionState> self(this);
    const auto row = co_await m_store.fetchWorkSession(record.sessionId);
    if (!self)
        co_return false;
    // A failed read says nothing about the session, so the record stays. Only a successful answer
    // without an open row lets it be dropped below.
    if (!row) {
        sayKept(QStringLiteral("check"), record.sessionId, row.error());
        co_return false;
    }
    // Gone, or ended since (on the phone, or by a write this program lost track of).
    if (!row.value() || row.value()->endTime) {
        m_records->remove(record.sessionId);
        co_return false;
    }

    // Closed as an end here closes them: at the last count, when they ran at all.
    for (const auto &open : {record.openDistraction, record.openIdle}) {
        // Both values are seconds of the session's count: a row opened at 1200 with the last count
        // at 1500 gets 300. A missing row gives 0 and is skipped.
        const qint64 length = open ? record.elapsedSeconds - open->openedAt : 0;
        if (length <= 0)
            continue;
        const auto closed = co_await m_store.updateDistractionDuration(open->id, length);
        if (!self)
            co_return false;
        // A failure here is only logged, and the session is still ended below.
        if (!closed)
            say(QStringLiteral("⚠️"),
                QStringLiteral("Failed to update distraction duration: ")
                    + escapedForLog(closed.error().description()));
    }

    // Counted from the stored start, not from the present time: a start at 09:00:00 with 3725
    // recorded seconds ends at 10:02:05, however much later the program runs again.
    const QDateTime endTime = row.value()->startTime.addSecs(record.elapsedSeconds);
    const auto stored =
        co_await m_store.updateWorkSession(record.sessionId, record.name, endTime, record.elapsedSeconds);
    if (!self)
        co_return false;
    if (!stored) {
        sayKept(QStringLiteral("end"), record.sessionId, stored.error());
        co_return false;
    }
    // Removed only once the end is stored, and before the broadcast, so that an interruption while
    // sending does not leave a record of a closed session.
    m_records->remove(record.sessionId);
    if (m_broadcaster) {
        co_await m_broadcaster->broadcastWorkSessionEnd(record.sessionId);
        if (!self)
            co_return true;
    }
    say(QStringLiteral("🖥️"),
        QStringLiteral("Ended work session %1 left running when the program stopped, after "
                       "%2 s")
            .arg(escapedForLog(record.sessionId))
            .arg(record.elapsedSeconds));
    co_return true;
}

} // namespace wenu
