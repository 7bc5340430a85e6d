/*
 * Checks what stopping, resetting and renaming a work session do to the backend, the broadcaster
 * and the state the screen reads. The tests run a session on the fixture's clock, set the calls
 * they expect, then stop, reset or rename it. Backend answers come at once or after a delay on
 * that clock, which is how a late name save, a second stop, a reset or a phone's end is made to
 * fall between a request and its answer. Expectations have to be in place before the call that
 * triggers them.
 */
#include "WorkSessionFixture.h"

using namespace wenu;

using ::testing::_;

namespace {

// The name is fixed to Focus. The same row serves as the backend's answer and as the value
// compared afterwards, which shows that the session takes over the stored row as a whole.
WorkSession endedRow(const QString &id, const QDateTime &end, qint64 seconds)
{
    WorkSession row = sessionRow(id, u"Focus"_qs);
    row.endTime = end;
    row.durationSeconds = seconds;
    return row;
}

} // namespace

class SessionEnd : public WorkSessionFixture
{
protected:
    // Moves the clock 5 seconds to show that the count no longer runs, so callers run it last: a
    // later comparison with clock.now() would be off by those seconds. The countdown has to be
    // back at 5, not left partway.
    void expectStoppedTracking()
    {
        EXPECT_FALSE(workspace.isReporting());
        EXPECT_FALSE(idle().isChecking());
        EXPECT_FALSE(distraction().isShowingDistractionWarning());
        EXPECT_FALSE(distraction().isActivelyDistracted());
        EXPECT_EQ(distraction().distractionCountdown(), 5);
        EXPECT_FALSE(idle().isActivelyIdle());
        const qint64 elapsed = sessions().workSessionElapsed();
        advance(5s);
        EXPECT_EQ(sessions().workSessionElapsed(), elapsed);
    }
};

// At the stop 10 + 5 + 7 = 22 seconds have been counted, and the open distraction's length is 22
// minus its own timestampSeconds. The sequence fails if the session's end is written before that
// length, or if the broadcast goes out before the end is written.
TEST_F(SessionEnd, ClosesTheDistractionThenStoresTheEndBroadcastsAndReloadsInOrder)
{
    storeDistractionRows();
    startSession();
    advance(10s);
    switchTo(spotify);
    advance(5s);
    ASSERT_EQ(sessions().sessionDistractions().size(), 1);
    // A copy, because ending the session fills in the duration of the list entry, while the
    // expectations below need the row as it was when it opened.
    const WorkSessionDistraction row = sessions().sessionDistractions().first();
    EXPECT_EQ(row.description, u"Switched to Spotify"_qs);
    advance(7s);
    const qint64 elapsed = sessions().workSessionElapsed();
    const qint64 length = elapsed - row.timestampSeconds;
    EXPECT_EQ(state->focusState().currentDistractionDuration(), length);
    sessions().setWorkSessionName(u"Focus"_qs);

    // Nothing advances the clock between here and the stop, so this is the exact end time the
    // session has to send.
    const QDateTime endAt = clock.now();
    {
        ::testing::InSequence order;
        EXPECT_CALL(backend.workSessions, updateDistractionDuration(row.id, length));
        EXPECT_CALL(backend.workSessions,
                    updateWorkSession(u"s1"_qs, std::optional<QString>(u"Focus"_qs), std::optional<QDateTime>(endAt),
                                      std::optional<qint64>(elapsed)))
            .WillOnce(returnReady(ServiceResult<WorkSession>(endedRow(u"s1"_qs, endAt, elapsed))));
        EXPECT_CALL(broadcaster, broadcastWorkSessionEnd(u"s1"_qs));
        expectReloadsAfterSession();
    }
    sessions().endWorkSession();

    EXPECT_FALSE(sessions().isWorkSessionActive());
    EXPECT_EQ(sessions().activeWorkSession(), endedRow(u"s1"_qs, endAt, elapsed));
    // The listed row keeps its length, while the running duration of the focus state falls back to
    // 0 once no distraction is open.
    EXPECT_EQ(sessions().sessionDistractions().first().durationSeconds, length);
    EXPECT_EQ(state->focusState().currentDistractionDuration(), 0);
    // The completion card and the summary read what the session left.
    EXPECT_EQ(sessions().workSessionName(), u"Focus"_qs);
    expectStoppedTracking();
}

// The idle counterpart of the test above: 40 + 4 + 6 = 50 seconds are counted, and the idle row is
// closed with 50 minus its timestamp before the session's own end is written.
TEST_F(SessionEnd, ClosesTheIdleRowBeforeStoringTheEnd)
{
    storeDistractionRows();
    startSession();
    advance(40s);
    // The reading alone opens no row here; the 4 seconds that follow give the idle check time to
    // act on it.
    idleTime.setSeconds(30.0);
    advance(4s);
    ASSERT_TRUE(idle().isActivelyIdle());
    ASSERT_EQ(sessions().sessionDistractions().size(), 1);
    const WorkSessionDistraction row = sessions().sessionDistractions().first();
    EXPECT_EQ(row.description, u"Idle"_qs);
    advance(6s);
    const qint64 elapsed = sessions().workSessionElapsed();
    EXPECT_EQ(state->focusState().currentIdleDuration(), elapsed - row.timestampSeconds);
    {
        ::testing::InSequence order;
        EXPECT_CALL(backend.workSessions, updateDistractionDuration(row.id, elapsed - row.timestampSeconds));
        EXPECT_CALL(backend.workSessions, updateWorkSession(u"s1"_qs, _, _, std::optional<qint64>(elapsed)))
            .WillOnce(returnReady(ServiceResult<WorkSession>(endedRow(u"s1"_qs, clock.now(), elapsed))));
        EXPECT_CALL(broadcaster, broadcastWorkSessionEnd(u"s1"_qs));
        expectReloadsAfterSession();
    }
    sessions().endWorkSession();
    expectStoppedTracking();
}

// The count reaches 30 + 10 + 5 = 45 while the wall clock is moved by -3600 and +86400 seconds, so
// at the stop it reads 82845 seconds after the start. An end taken from clock.now() would
// contradict the stored length of 45, so the end has to be derived from the start and the count.
TEST_F(SessionEnd, TheEndIsTheStartPlusTheCountedTimeWhateverTheWallClockDid)
{
    startSession();
    advance(30s);
    // The user sets the system clock back an hour, then forward a day.
    clock.setNow(clock.now().addSecs(-3600));
    advance(10s);
    clock.setNow(clock.now().addDays(1));
    advance(5s);
    ASSERT_EQ(sessions().workSessionElapsed(), 45);
    {
        ::testing::InSequence order;
        EXPECT_CALL(backend.workSessions,
                    updateWorkSession(u"s1"_qs, _, std::optional<QDateTime>(sessionStart.addSecs(45)),
                                      std::optional<qint64>(45)))
            .WillOnce(returnReady(ServiceResult<WorkSession>(endedRow(u"s1"_qs, sessionStart.addSecs(45), 45))));
        expectReloadsAfterSession();
    }
    sessions().endWorkSession();
    EXPECT_FALSE(sessions().isWorkSessionActive());
}

// The session is over for the user even if the backend refuses the end. Tracking stops and the
// lists are reloaded, but other devices are not told of an end that was not stored.
TEST_F(SessionEnd, AFailedEndStillStopsShowsTheErrorAndReloadsButTellsNoOne)
{
    startSession();
    advance(3s);
    {
        ::testing::InSequence order;
        EXPECT_CALL(backend.workSessions, updateWorkSession(u"s1"_qs, _, _, std::optional<qint64>(3)))
            .WillOnce(returnReady(ServiceResult<WorkSession>(backendFailure(u"gone"_qs))));
        expectReloadsAfterSession();
    }
    EXPECT_CALL(broadcaster, broadcastWorkSessionEnd(_)).Times(0);
    sessions().endWorkSession();

    EXPECT_EQ(state->accountState().errorMessage(), u"Failed to end work session: gone"_qs);
    EXPECT_FALSE(sessions().isWorkSessionActive());
    // No ended row came back, so the session still holds the row from the start, without an end
    // time.
    EXPECT_EQ(sessions().activeWorkSession(), startedRow(u"s1"_qs));
    expectStoppedTracking();
}

// A reset during a running session drops the row but not the timer. The stop that follows has no
// id to write to, so it only has to clear the active flag and stop the tracking.
TEST_F(SessionEnd, WithoutARowNothingIsWrittenBroadcastOrReloaded)
{
    startSession();
    EXPECT_CALL(backend.workSessions, fetchWorkSessionHistory(_))
        .WillOnce(returnReady(ServiceResult<QList<WorkSessionWithDetails>>(QList<WorkSessionWithDetails>{})));
    sessions().resetWorkSessionState();
    // The reset leaves the running timer and the active flag alone.
    EXPECT_TRUE(sessions().isWorkSessionActive());
    advance(2s);
    // The reset also set the count back to 0; it goes on from there.
    EXPECT_EQ(sessions().workSessionElapsed(), 2);
    // Closes the account of the reset's history fetch here, so that it cannot be mistaken for a
    // reload made by the stop.
    backend.verifyAndClear();

    EXPECT_CALL(broadcaster, broadcastWorkSessionEnd(_)).Times(0);
    sessions().endWorkSession();
    EXPECT_FALSE(sessions().isWorkSessionActive());
    expectStoppedTracking();
}

// The answer takes 1 second, so the second stop falls between the request and its answer. WillOnce
// allows a single write, and the broadcast is likewise limited to one.
TEST_F(SessionEnd, ASecondStopWhileTheEndIsStoredWritesNothing)
{
    startSession();
    advance(3s);
    EXPECT_CALL(backend.workSessions, updateWorkSession(u"s1"_qs, _, _, _))
        .WillOnce(returnAfter(clock, 1s, ServiceResult<WorkSession>(endedRow(u"s1"_qs, clock.now(), 3))));
    EXPECT_CALL(broadcaster, broadcastWorkSessionEnd(u"s1"_qs)).Times(1);
    expectReloadsAfterSession();
    sessions().endWorkSession();
    sessions().endWorkSession();
    advance(1s);
    // The expected end is 3 seconds after the start, when the stop was made. The clock already
    // stands at 4 because of the wait for the answer.
    EXPECT_EQ(sessions().activeWorkSession(), endedRow(u"s1"_qs, start.addSecs(3), 3));
}

// The reset comes while a distraction is still open and the session has not been stopped, the case
// with the most state to clear.
TEST_F(SessionEnd, TheResetClearsTheEndedSessionAndReloadsTheHistory)
{
    storeDistractionRows();
    startSession();
    switchTo(spotify);
    advance(5s);
    ASSERT_TRUE(distraction().activeDistraction());
    // These three are set by hand so that the checks below see them change back; otherwise they
    // could pass on default values.
    state->navigationState().setIsShowingWorkSessionSummary(true);
    sessions().setIsWorkSessionCompletionVisible(true);
    sessions().setWorkSessionName(u"Focus"_qs);
    EXPECT_CALL(backend.workSessions, fetchWorkSessionHistory(std::optional<qint64>(10)))
        .WillOnce(returnReady(ServiceResult<QList<WorkSessionWithDetails>>(QList<WorkSessionWithDetails>{})));

    sessions().resetWorkSessionState();

    EXPECT_FALSE(sessions().isWorkSessionCompletionVisible());
    EXPECT_FALSE(state->navigationState().isShowingWorkSessionSummary());
    EXPECT_FALSE(sessions().activeWorkSession());
    EXPECT_EQ(sessions().workSessionElapsed(), 0);
    EXPECT_EQ(sessions().workSessionName(), QString());
    EXPECT_TRUE(sessions().sessionDistractions().isEmpty());
    EXPECT_TRUE(sessions().sessionNotifications().isEmpty());
    EXPECT_TRUE(sessions().sessionCompletedTasks().isEmpty());
    // The open row is forgotten, not written.
    EXPECT_FALSE(distraction().activeDistraction());
    EXPECT_EQ(distraction().distractionStartTime(), 0);
    EXPECT_FALSE(distraction().isActivelyDistracted());
    EXPECT_FALSE(idle().activeIdleDistraction());
}

// The name's answer arrives 1 second after the reset. It must refresh the history, yet must not
// put its row back as the active session.
TEST_F(SessionEnd, ANameSavedJustBeforeGoingBackDoesNotBringTheEndedSessionBack)
{
    startSession();
    advance(3s);
    const WorkSession ended = endedRow(u"s1"_qs, clock.now(), 3);
    EXPECT_CALL(backend.workSessions, updateWorkSession(u"s1"_qs, _, _, _))
        .WillOnce(returnReady(ServiceResult<WorkSession>(ended)));
    expectReloadsAfterSession();
    sessions().endWorkSession();
    // Lets the end and its reloads finish and checks them, so the expectations below count only
    // the calls made by the rename and the reset.
    settle();
    backend.verifyAndClear();

    // The summary's Back stores the typed name, then clears the session before the answer comes.
    WorkSession named = ended;
    named.name = u"Late name"_qs;
    sessions().setWorkSessionName(u"Late name"_qs);
    EXPECT_CALL(
        backend.workSessions,
        updateWorkSession(u"s1"_qs, std::optional<QString>(u"Late name"_qs), ended.endTime, ended.durationSeconds))
        .WillOnce(returnAfter(clock, 1s, ServiceResult<WorkSession>(named)));
    // The history the reset reloads still has the old name; once the name is stored it is read again.
    WorkSessionWithDetails before{};
    before.id = u"s1"_qs;
    before.base = ended;
    WorkSessionWithDetails after = before;
    after.base = named;
    // Two fetches in a fixed order: the first belongs to the reset and sees the old name, the
    // second follows the stored name. A third fetch would fail the test.
    EXPECT_CALL(backend.workSessions, fetchWorkSessionHistory(std::optional<qint64>(10)))
        .WillOnce(returnReady(ServiceResult<QList<WorkSessionWithDetails>>(QList<WorkSessionWithDetails>{before})))
        .WillOnce(returnReady(ServiceResult<QList<WorkSessionWithDetails>>(QList<WorkSessionWithDetails>{after})));
    sessions().saveSessionName();
    sessions().resetWorkSessionState();
    // Delivers what is ready without moving the clock, so the name's answer is still outstanding
    // in the next check.
    settle();
    EXPECT_EQ(sessions().workSessions(), QList<WorkSessionWithDetails>{before});
    advance(1s);
    EXPECT_FALSE(sessions().activeWorkSession());
    EXPECT_EQ(sessions().workSessionName(), QString());
    EXPECT_EQ(sessions().workSessions(), QList<WorkSessionWithDetails>{after});
}

// The name is sent first but answers after 2 seconds, the end after 1. The late answer carries a
// row without an end, and taking it over would turn the ended session back into an open one.
TEST_F(SessionEnd, ANameSaveThatAnswersAfterTheEndKeepsTheEndedRow)
{
    startSession();
    advance(3s);
    sessions().setWorkSessionName(u"Focus"_qs);
    const WorkSession ended = endedRow(u"s1"_qs, clock.now(), 3);
    // The empty end and length tell the name save apart from the stop, which sends both; each call
    // therefore meets its own expectation.
    EXPECT_CALL(backend.workSessions,
                updateWorkSession(u"s1"_qs, _, std::optional<QDateTime>(), std::optional<qint64>()))
        .WillOnce(returnAfter(clock, 2s, ServiceResult<WorkSession>(sessionRow(u"s1"_qs, u"Focus"_qs))));
    EXPECT_CALL(backend.workSessions,
                updateWorkSession(u"s1"_qs, _, std::optional<QDateTime>(clock.now()), std::optional<qint64>(3)))
        .WillOnce(returnAfter(clock, 1s, ServiceResult<WorkSession>(ended)));
    expectReloadsAfterSession();

    sessions().saveSessionName();
    sessions().endWorkSession();
    // After this second only the end has answered; after the next one the name save has too, and
    // the row must be unchanged.
    advance(1s);
    EXPECT_EQ(sessions().activeWorkSession(), ended);
    advance(1s);
    EXPECT_EQ(sessions().activeWorkSession(), ended);
}

// The phone's event arrives while the stop's answer is still 1 second away, so two ends of the
// same session overlap. They must not clear the lists the summary shows, nor broadcast the end
// twice.
TEST_F(SessionEnd, APhoneEndWhileTheStopIsStoredLeavesTheEndedSessionWithItsLists)
{
    storeDistractionRows();
    startSession();
    switchTo(spotify);
    advance(8s);
    ASSERT_EQ(sessions().sessionDistractions().size(), 1);
    const WorkSession ended = endedRow(u"s1"_qs, clock.now(), 8);
    EXPECT_CALL(backend.workSessions, updateWorkSession(u"s1"_qs, _, _, _))
        .WillOnce(returnAfter(clock, 1s, ServiceResult<WorkSession>(ended)));
    EXPECT_CALL(broadcaster, broadcastWorkSessionEnd(u"s1"_qs));
    expectReloadsAfterSession();

    // The phone stored its end of the session it mirrored too.
    EXPECT_CALL(backend.workSessions, fetchWorkSession(u"s1"_qs))
        .WillOnce(returnReady(ServiceResult<std::optional<WorkSession>>(ended)));
    sessions().endWorkSession();
    settle();
    center.post(RealtimeSyncService::realtimeWorkSessionEnded, {{u"sessionId"_qs, u"s1"_qs}});
    settle();
    advance(1s);

    EXPECT_FALSE(sessions().isWorkSessionActive());
    EXPECT_EQ(sessions().activeWorkSession(), ended);
    EXPECT_EQ(sessions().sessionDistractions().size(), 1);
}
