/*
 * Drives the work session state through a mocked backend and broadcaster and a hand-moved clock,
 * then checks what each call leaves behind. A test first sets the ready answers the backend will
 * give, then calls the state and compares its getters. Failures normally surface as the account
 * state's error message; one read hands its failure to the caller instead. Calls whose result
 * matters are waited for with awaitTask, while a start is simply fired and seen through the state.
 */
#include "WorkSessionFixture.h"

#include "support/AwaitTask.h"

using namespace wenu;

using ::testing::_;

using WorkSessionStart = WorkSessionFixture;

TEST_F(WorkSessionStart, StartsTheRowTimerTrackingAndBroadcast)
{
    // WillOnce also caps the number of calls at one, so the second start at the end of the test
    // would fail here if it sent another request.
    EXPECT_CALL(backend.workSessions, createWorkSession(std::optional<QString>()))
        .WillOnce(returnReady(ServiceResult<WorkSession>(sessionRow("s1"))));
    EXPECT_CALL(broadcaster, broadcastWorkSessionStart(QString("s1"), false, std::optional<qint64>()));
    // Leaves a name behind for the start to clear; without it the empty name checked below would
    // prove nothing.
    state->workSessionState().setWorkSessionName("Old name");
    state->workSessionState().startWorkSession();

    EXPECT_TRUE(state->workSessionState().isWorkSessionActive());
    EXPECT_EQ(state->workSessionState().activeWorkSession(), sessionRow("s1"));
    EXPECT_EQ(state->workSessionState().workSessionName(), QString());
    EXPECT_EQ(state->workSessionState().workSessionElapsed(), 0);
    EXPECT_TRUE(workspace.isReporting());
    EXPECT_TRUE(idle().isChecking());

    // Elapsed time follows the injected clock, so advancing it by 3 s must read as exactly 3
    // without a real wait.
    clock.advance(3s);
    EXPECT_EQ(state->workSessionState().workSessionElapsed(), 3);

    // A running session refuses a second start without a request.
    state->workSessionState().startWorkSession();
}

TEST_F(WorkSessionStart, AFailedStartLeavesNoSession)
{
    EXPECT_CALL(backend.workSessions, createWorkSession(_))
        .WillOnce(returnReady(ServiceResult<WorkSession>(ServiceError(SupabaseError::notAuthenticated()))));
    state->workSessionState().startWorkSession();
    EXPECT_FALSE(state->workSessionState().isWorkSessionActive());
    EXPECT_FALSE(state->workSessionState().activeWorkSession());
    // An assertion that stops the test, because the next line dereferences the optional message.
    ASSERT_TRUE(state->accountState().errorMessage());
    EXPECT_TRUE(state->accountState().errorMessage()->startsWith("Could not start work session: "));
    // If the failed start had still set the timer going, the elapsed time would read 2 here.
    clock.advance(2s);
    EXPECT_EQ(state->workSessionState().workSessionElapsed(), 0);
}

TEST_F(WorkSessionStart, RenameWritesOnlyTheNameAndReloadsTenOrReports)
{
    // The date and the number must both be absent: a rename that sent either along with the name
    // would not match.
    EXPECT_CALL(backend.workSessions,
                updateWorkSession(QString("s1"), std::optional<QString>("Deep work"), std::optional<QDateTime>(),
                                  std::optional<qint64>()))
        .WillOnce(returnReady(ServiceResult<WorkSession>(sessionRow("s1", "Deep work"))));
    // A stored rename is followed by a reload limited to 10 rows.
    EXPECT_CALL(backend.workSessions, fetchWorkSessionHistory(std::optional<qint64>(10)))
        .WillOnce(returnReady(ServiceResult<QList<WorkSessionWithDetails>>(QList<WorkSessionWithDetails>{})));
    EXPECT_TRUE(awaitTask(state->workSessionState().renameWorkSession("s1", "Deep work")));
    // Closes the first half before the wildcard expectation below, which would match any update.
    backend.verifyAndClear();

    EXPECT_CALL(backend.workSessions, updateWorkSession(_, _, _, _))
        .WillOnce(returnReady(ServiceResult<WorkSession>(backendFailure("gone"))));
    EXPECT_FALSE(awaitTask(state->workSessionState().renameWorkSession("s2", "Name")))
        << "the caller learns the name was not stored";
    EXPECT_EQ(state->accountState().errorMessage(), "Failed to rename session: gone");
}

TEST_F(WorkSessionStart, SessionsReadByDateLeaveTheHistoryAndReportAFailure)
{
    const QDateTime from(QDate(2026, 3, 1), QTime(23, 0), Qt::UTC);
    const QDateTime to = from.addDays(7);
    const QList<WorkSessionWithDetails> week = {makeWorkSessionWithDetails(sessionRow("s9"), {}, {}, {})};
    // The answers are used up in order: the first read of this range gets the week, the second the
    // failure.
    EXPECT_CALL(backend.workSessions, fetchWorkSessionsStartedBetween(from, to))
        .WillOnce(returnReady(ServiceResult<QList<WorkSessionWithDetails>>(week)))
        .WillOnce(returnReady(ServiceResult<QList<WorkSessionWithDetails>>(backendFailure("offline"))));
    // Taken before the reads, to show that rows read by date are returned to the caller and not
    // put into the published history.
    const QList<WorkSessionWithDetails> history = state->workSessionState().workSessions();

    EXPECT_EQ(awaitTask(state->workSessionState().fetchWorkSessionsStartedBetween(from, to)), week);
    EXPECT_EQ(state->workSessionState().workSessions(), history);
    // Has to be checked between the two reads, since the second one sets the message.
    EXPECT_EQ(state->accountState().errorMessage(), std::nullopt);

    // A failed read gives no value at all, which a caller can tell from an empty list.
    EXPECT_EQ(awaitTask(state->workSessionState().fetchWorkSessionsStartedBetween(from, to)), std::nullopt);
    EXPECT_EQ(state->accountState().errorMessage(), "Failed to load work sessions: offline");
}

TEST_F(WorkSessionStart, ASessionsReadForAScreenGivesItsFailureInsteadOfTheAlert)
{
    const QDateTime from(QDate(2026, 3, 1), QTime(23, 0), Qt::UTC);
    const QDateTime to = from.addDays(1);
    const QList<WorkSessionWithDetails> day = {makeWorkSessionWithDetails(sessionRow("s9"), {}, {}, {})};
    EXPECT_CALL(backend.workSessions, fetchWorkSessionsStartedBetween(from, to))
        .WillOnce(returnReady(ServiceResult<QList<WorkSessionWithDetails>>(day)))
        .WillOnce(returnReady(ServiceResult<QList<WorkSessionWithDetails>>(backendFailure("offline"))));
    using Read = Outcome<QList<WorkSessionWithDetails>, QString>;
    // The outcome holds either the rows or a message, so comparing it with Read(day) checks both
    // which side is set and what it holds.
    EXPECT_EQ(awaitTask(state->workSessionState().readWorkSessionsStartedBetween(from, to)), Read(day));
    EXPECT_EQ(awaitTask(state->workSessionState().readWorkSessionsStartedBetween(from, to)),
              Read(QStringLiteral("Failed to load work sessions: offline")));
    // Checked after the failing read: its text went to the caller only, so no alert is raised as
    // well.
    EXPECT_EQ(state->accountState().errorMessage(), std::nullopt);
}
