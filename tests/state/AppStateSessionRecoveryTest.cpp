/*
 * Checks that a session cut off by a sudden stop of the program is ended at the next start. While
 * a local session runs, its elapsed time, name and open distraction are kept as a record in a
 * folder. A restart builds a new state over the same folder, and loading the data then asks the
 * backend about the recorded session and ends it if it is still open. The record goes away once
 * the session is known to be over, and stays whenever that could not be settled.
 */
#include "WorkSessionFixture.h"

#include "platform/RunningSessionFolder.h"

#include <QDir>
#include <QTemporaryDir>

using namespace wenu;

using ::testing::_;

namespace {

const QString user = QStringLiteral("user-1");
const QString sessionId = QStringLiteral("0b5e7c1a-1111-4222-8333-444455556666");
// Shown through the account's error message, so a recovery that has nothing to tell must leave
// that message empty.
const QString notice =
    QStringLiteral("Your work session was ended after Wenu stopped unexpectedly. Its time until then is saved.");

} // namespace

// A state that keeps its running session's record in a folder of the test's,
// and a restart of it over the same backend, desktop and folder.
class SessionRecovery : public WorkSessionFixture
{
protected:
    // The folder and the records are members and thus already built when this body runs.
    SessionRecovery() { keepRecords(); }

    // A newly built state knows neither the broadcaster nor the records, so this has to follow
    // every rebuild.
    void keepRecords()
    {
        state->workSessionState().setWorkSessionBroadcaster(&broadcaster);
        state->setRunningSessionRecords(&records);
    }

    // The program stopped without a word: nothing of the state is stored on the way out.
    void restart()
    {
        rebuildState();
        keepRecords();
    }

    // The user id is what record() searches by, and the start time is the base for the end a
    // recovery computes.
    WorkSession localRow() const
    {
        WorkSession row = sessionRow(sessionId);
        row.userId = user;
        row.startTime = start;
        row.createdAt = start;
        return row;
    }

    void startLocalSession()
    {
        EXPECT_CALL(backend.workSessions, createWorkSession(std::optional<QString>()))
            .WillOnce(returnReady(ServiceResult<WorkSession>(localRow())));
        sessions().startWorkSession();
        settle();
    }

    // Asks the folder anew on each call, so a test sees the record as it is at that moment. Empty
    // means the user has no record left.
    std::optional<RunningSessionRecord> record() const
    {
        const QList<RunningSessionRecord> all = records.recordsOf(user);
        return all.isEmpty() ? std::nullopt : std::optional(all.first());
    }

    // The rest of the data load, after the sessions left running.
    void expectTheLoad()
    {
        EXPECT_CALL(backend.profile, fetchDisplayName())
            .WillOnce(returnReady(ServiceResult<Profile>(Profile{QStringLiteral("Ada"), 0})));
        EXPECT_CALL(backend.items, fetchItems()).WillOnce(returnReady(ServiceResult<QList<Item>>(QList<Item>{})));
        EXPECT_CALL(backend.workSessions, fetchTodaysWorkSessions())
            .WillOnce(returnReady(ServiceResult<QList<WorkSession>>(QList<WorkSession>{})));
        EXPECT_CALL(backend.workSessions, fetchWorkSessionHistory(std::optional<qint64>(10)))
            .WillOnce(returnReady(ServiceResult<QList<WorkSessionWithDetails>>(QList<WorkSessionWithDetails>{})));
    }

    // Set all expectations before calling this: it runs the load to its end, then verifies and
    // clears the backend, so nothing carries over to the next restart.
    void load(const QString &signedIn = user)
    {
        EXPECT_CALL(backend.auth, currentUserId()).WillOnce(returnReady(std::optional<QString>(signedIn)));
        state->loadData();
        settle();
        backend.verifyAndClear();
    }

    // Has to be declared before the records, which take its path when they are built.
    QTemporaryDir folder;
    RunningSessionFolder records{folder.path()};
};

// The record moves with every counted second: 12, then 5 more with a distraction open, then 1
// more, which makes the 18 seconds sent at the end.
TEST_F(SessionRecovery, TheRecordFollowsTheCountAndTheOpenRowsAndGoesWithTheEnd)
{
    storeDistractionRows();
    startLocalSession();
    ASSERT_TRUE(record());
    EXPECT_EQ(record()->elapsedSeconds, 0);
    advance(12s);
    EXPECT_EQ(record()->elapsedSeconds, 12);
    EXPECT_EQ(record()->lastRunningAt, clock.now());

    switchTo(spotify);
    advance(5s);
    ASSERT_TRUE(distraction().activeDistraction());
    EXPECT_EQ(
        record()->openDistraction,
        (RunningSessionRecord::OpenRow{distraction().activeDistraction()->id, distraction().distractionStartTime()}));
    sessions().setWorkSessionName(QStringLiteral("Essay"));
    // The new name is looked for only after the next counted second.
    advance(1s);
    EXPECT_EQ(record()->name, QStringLiteral("Essay"));

    WorkSession ended = localRow();
    ended.endTime = start.addSecs(18);
    ended.durationSeconds = 18;
    EXPECT_CALL(backend.workSessions, updateWorkSession(sessionId, _, _, std::optional<qint64>(18)))
        .WillOnce(returnReady(ServiceResult<WorkSession>(ended)));
    expectReloadsAfterSession();
    sessions().endWorkSession();
    settle();
    EXPECT_FALSE(record());
}

// The record says 30 seconds, but the backend either has an end at 600 or no such row. Writing the
// record's end would shorten the phone's session, so only the record is removed, without a
// message.
TEST_F(SessionRecovery, ASessionEndedElsewhereOrGoneIsOnlyForgotten)
{
    WorkSession endedOnThePhone = localRow();
    endedOnThePhone.endTime = start.addSecs(600);
    endedOnThePhone.durationSeconds = 600;
    // Both rounds use the same folder; the second relies on the first having removed its record.
    for (const std::optional<WorkSession> &row : {std::optional(endedOnThePhone), std::optional<WorkSession>()}) {
        startLocalSession();
        advance(30s);
        restart();
        EXPECT_CALL(backend.workSessions, fetchWorkSession(sessionId))
            .WillOnce(returnReady(ServiceResult<std::optional<WorkSession>>(row)));
        EXPECT_CALL(backend.workSessions, updateWorkSession(_, _, _, _)).Times(0);
        EXPECT_CALL(broadcaster, broadcastWorkSessionEnd(_)).Times(0);
        expectTheLoad();
        load();
        EXPECT_FALSE(record());
        EXPECT_EQ(state->accountState().errorMessage(), std::nullopt);
    }
}

// Three starts over one record: the check fails, then the check succeeds but the end is refused,
// then both succeed. Only the last may remove the record, broadcast the end and show the notice.
TEST_F(SessionRecovery, ARecordWhoseSessionCouldNotBeEndedIsKeptForTheNextStart)
{
    startLocalSession();
    advance(30s);
    restart();
    // The backend cannot be reached: the check fails, then the end itself.
    EXPECT_CALL(backend.workSessions, fetchWorkSession(sessionId))
        .WillOnce(returnReady(ServiceResult<std::optional<WorkSession>>(backendFailure(QStringLiteral("offline")))));
    expectTheLoad();
    load();
    ASSERT_TRUE(record());
    EXPECT_EQ(state->accountState().errorMessage(), std::nullopt);

    restart();
    EXPECT_CALL(backend.workSessions, fetchWorkSession(sessionId))
        .WillOnce(returnReady(ServiceResult<std::optional<WorkSession>>(localRow())));
    EXPECT_CALL(backend.workSessions, updateWorkSession(sessionId, _, _, _))
        .WillOnce(returnReady(ServiceResult<WorkSession>(backendFailure(QStringLiteral("offline")))));
    expectTheLoad();
    load();
    ASSERT_TRUE(record());
    // Failed attempts must leave the count alone, as the end is computed from it: the third start
    // still sends the start plus 30 seconds.
    EXPECT_EQ(record()->elapsedSeconds, 30);

    restart();
    WorkSession ended = localRow();
    ended.endTime = start.addSecs(30);
    ended.durationSeconds = 30;
    {
        ::testing::InSequence order;
        EXPECT_CALL(backend.workSessions, fetchWorkSession(sessionId))
            .WillOnce(returnReady(ServiceResult<std::optional<WorkSession>>(localRow())));
        EXPECT_CALL(backend.workSessions,
                    updateWorkSession(sessionId, std::optional<QString>(QString()),
                                      std::optional<QDateTime>(start.addSecs(30)), std::optional<qint64>(30)))
            .WillOnce(returnReady(ServiceResult<WorkSession>(ended)));
        EXPECT_CALL(broadcaster, broadcastWorkSessionEnd(sessionId));
    }
    expectTheLoad();
    load();
    EXPECT_FALSE(record());
    EXPECT_EQ(state->accountState().errorMessage(), notice);
}

// A stop refused by the backend leaves the same kind of record as a crash, holding the 8 seconds
// counted up to the stop.
TEST_F(SessionRecovery, AnEndThatWasNotStoredIsEndedAtTheNextStart)
{
    startLocalSession();
    advance(8s);
    EXPECT_CALL(backend.workSessions, updateWorkSession(sessionId, _, _, std::optional<qint64>(8)))
        .WillOnce(returnReady(ServiceResult<WorkSession>(backendFailure(QStringLiteral("offline")))));
    expectReloadsAfterSession();
    sessions().endWorkSession();
    settle();
    ASSERT_TRUE(record());
    EXPECT_EQ(record()->elapsedSeconds, 8);
    // The session stays ended on screen: the stopped timer writes no more.
    advance(5s);
    EXPECT_EQ(record()->elapsedSeconds, 8);
}

TEST_F(SessionRecovery, OnlySessionsStartedHereByTheSignedInUserAreEnded)
{
    // Mirrored from the phone: the phone owns the row and its end.
    sessions().enterMirroredSession(sessionId, false);
    advance(20s);
    // A mirrored session counts time here as well, but after 20 seconds there is still no file in
    // the folder.
    EXPECT_TRUE(QDir(folder.path()).isEmpty());

    // Another account's session is left for that account's next start.
    expectReloadsAfterSession();
    sessions().exitMirroredSession(sessionId);
    settle();
    backend.verifyAndClear();
    startLocalSession();
    advance(5s);
    restart();
    EXPECT_CALL(backend.workSessions, fetchWorkSession(_)).Times(0);
    expectTheLoad();
    // The folder holds a record of the first user only. Loading as someone else must neither ask
    // the backend about that session nor remove the record.
    load(QStringLiteral("user-2"));
    EXPECT_TRUE(record());
}
