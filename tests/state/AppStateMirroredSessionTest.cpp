/*
 * Posts the phone's session events to the notification centre and checks how the desktop mirrors
 * them. An event alone changes nothing: it is confirmed against the user's rows, which the fixture
 * keeps in sets and serves through the backend mock. A confirmed start takes effect after a wait
 * of 500 ms, and a session that is running or being created here by then wins over it. A mirrored
 * session counts time, stores milestones and distractions under the phone's id, and ends without
 * writing the session row.
 */
#include "WorkSessionFixture.h"

using namespace wenu;

using ::testing::_;

// The user's rows as the phone wrote them: open sessions, ended sessions and
// completed items. Phone events are confirmed against them.
class MirroredSession : public WorkSessionFixture
{
protected:
    // The answers look into the sets at the time of the call, so a test can change a row at any
    // point and the next confirmation sees it.
    MirroredSession()
    {
        ON_CALL(backend.workSessions, fetchWorkSession(_)).WillByDefault([this](QString id) {
            // An id in neither set gives a successful answer without a row, which is different
            // from a backend failure.
            std::optional<WorkSession> row;
            if (openRows.contains(id) || endedRows.contains(id)) {
                row = sessionRow(id);
                // The end time is what marks a row as ended. An id in both sets counts as ended,
                // since this check comes second.
                if (endedRows.contains(id))
                    row->endTime = clock.now();
            }
            return ready(ServiceResult<std::optional<WorkSession>>(row));
        });
        // Items exist here just as completed ones. An id missing from completedItems is answered
        // as not found, so no test gets an open item from this default.
        ON_CALL(backend.items, fetchItem(_)).WillByDefault([this](QString id) {
            std::optional<Item> item;
            if (completedItems.contains(id)) {
                item = makeTask(id);
                item->name = completedItems.value(id);
                item->complete = true;
            }
            return ready(ServiceResult<std::optional<Item>>(item));
        });
        // ON_CALL sets an answer but does not permit the call on a strict mock. These expectations
        // permit any number of calls and leave the answers to the defaults above.
        EXPECT_CALL(backend.workSessions, fetchWorkSession(_)).Times(::testing::AnyNumber());
        EXPECT_CALL(backend.items, fetchItem(_)).Times(::testing::AnyNumber());
        openRows << u"m1"_qs << u"m2"_qs;
    }

    QSet<QString> openRows;
    QSet<QString> endedRows;
    QHash<QString, QString> completedItems;

    // Takes the raw event data, for starts with missing or extra keys. It does not move the clock
    // past the wait, so the session is not active yet on return.
    void phoneStarts(const QVariantMap &userInfo)
    {
        center.post(RealtimeSyncService::realtimeWorkSessionStarted, userInfo);
        settle();
    }
    void phoneStarts(const QString &id) { phoneStarts({{u"sessionId"_qs, id}, {u"isLocked"_qs, false}}); }
    void phoneEnds(const QString &id)
    {
        // The row is closed before the event is posted, because an end is confirmed against the
        // row. In the other order the event would be ignored.
        openRows.remove(id);
        endedRows << id;
        center.post(RealtimeSyncService::realtimeWorkSessionEnded, {{u"sessionId"_qs, id}});
        settle();
    }
    void phoneCompletes(const QString &sessionId, const QString &taskId, const QString &itemName, qint64 seconds)
    {
        // Stores the completed item first, for the same reason as in phoneEnds. The item id is
        // derived from the task id, so t1 is backed by item-t1, and a second call for the same
        // task replaces the stored name.
        completedItems.insert(u"item-"_qs + taskId, itemName);
        center.post(RealtimeSyncService::realtimeSessionTaskCompleted,
                    {{u"sessionId"_qs, sessionId},
                     {u"taskId"_qs, taskId},
                     {u"itemId"_qs, u"item-"_qs + taskId},
                     {u"itemName"_qs, itemName},
                     {u"durationSeconds"_qs, seconds}});
        settle();
    }
    // The phone's session m1, mirrored.
    void mirror(const QString &id = u"m1"_qs)
    {
        phoneStarts(id);
        advance(500ms);
        // A failed assertion leaves just this helper, not the calling test, which then goes on
        // without a session.
        ASSERT_TRUE(sessions().isWorkSessionActive());
    }
};

TEST_F(MirroredSession, StartsHalfASecondLaterWithTheLockNamedCountFromZeroAndTracking)
{
    struct Case
    {
        // An invalid QVariant stands for an event without the key, which must be treated like
        // false.
        QVariant isLocked;
        QString name;
    };
    const QList<Case> cases{
        {true, u"Locked Mobile Session"_qs}, {false, u"Mobile Session"_qs}, {QVariant(), u"Mobile Session"_qs}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString() + " " + c.isLocked.toString().toStdString());
        // Each case needs a fresh state, as the session left by the previous case would make the
        // next start be ignored. The clock and the captured log carry on.
        rebuildState();
        state->navigationState().setPanelMode(PanelMode::full);
        QVariantMap info{{u"sessionId"_qs, u"m1"_qs}, {u"lockDurationSeconds"_qs, 600}};
        if (c.isLocked.isValid())
            info.insert(u"isLocked"_qs, c.isLocked);
        phoneStarts(info);
        advance(400ms);
        EXPECT_FALSE(sessions().isWorkSessionActive());
        advance(100ms);

        EXPECT_TRUE(sessions().isWorkSessionActive());
        ASSERT_TRUE(sessions().activeWorkSession());
        EXPECT_EQ(sessions().activeWorkSession()->id, u"m1"_qs);
        EXPECT_EQ(sessions().activeWorkSession()->name, c.name);
        // The start equals the end of the wait, not the moment of the event 500 ms earlier, which
        // is why the elapsed time begins at 0.
        EXPECT_EQ(sessions().activeWorkSession()->startTime, clock.now());
        EXPECT_FALSE(sessions().activeWorkSession()->endTime);
        EXPECT_EQ(sessions().workSessionName(), c.name);
        EXPECT_EQ(sessions().workSessionElapsed(), 0);
        EXPECT_EQ(state->navigationState().panelMode(), PanelMode::closed);
        EXPECT_TRUE(workspace.isReporting());
        advance(3s);
        EXPECT_EQ(sessions().workSessionElapsed(), 3);
    }
    EXPECT_TRUE(logLines.contains(u"🖥️ [AppState] Mobile started work session: m1 (locked: true)"_qs));
    EXPECT_TRUE(logLines.contains(
        u"🖥️ [AppState] Entered mirrored work session mode for mobile session (locked: false)"_qs));
}

TEST_F(MirroredSession, ItsMilestonesAndRowsAreStoredAgainstThePhonesSession)
{
    storeDistractionRows();
    mirror();
    // Both rows fall on second 60. The milestone is due at 55 + 5 seconds, and the switch at
    // second 55 becomes a distraction after its five seconds, also at 60.
    EXPECT_CALL(backend.workSessions, createWorkSessionNotification(u"m1"_qs, _, 60))
        .WillOnce(returnReady(ServiceResult<WorkSessionNotification>(WorkSessionNotification{})));
    EXPECT_CALL(backend.workSessions, createWorkSessionDistraction(u"m1"_qs, u"Switched to Spotify"_qs, _, _));
    advance(55s);
    switchTo(spotify);
    advance(5s);
    EXPECT_EQ(sessions().sessionNotifications().size(), 1);
    EXPECT_EQ(sessions().sessionDistractions().size(), 1);
}

TEST_F(MirroredSession, APhoneStartWhileASessionRunsHereIsIgnored)
{
    startSession();
    advance(2s);
    phoneStarts(u"m1"_qs);
    advance(1s);
    // The local session is untouched: its row is the same and its count runs on through the event,
    // 2 + 1 = 3 seconds.
    EXPECT_EQ(sessions().activeWorkSession(), startedRow(u"s1"_qs));
    EXPECT_EQ(sessions().workSessionElapsed(), 3);
    EXPECT_TRUE(logLines.contains(u"🖥️ [AppState] Already in local work session, ignoring remote start"_qs));
}

TEST_F(MirroredSession, ALocalStartDuringTheWaitKeepsItsSession)
{
    phoneStarts(u"m1"_qs);
    advance(200ms);
    startSession(u"s1"_qs);
    // Ends the wait, 200 + 300 = 500 ms after the event. The start was acceptable when it arrived,
    // so the running session has to be looked for again here.
    advance(300ms);
    EXPECT_EQ(sessions().activeWorkSession(), startedRow(u"s1"_qs));
    EXPECT_TRUE(logLines.contains(u"🖥️ [AppState] Already in local work session, ignoring remote start"_qs));
    advance(1s);
    // The local session has run for 300 ms + 1 s, which counts as one whole second.
    EXPECT_EQ(sessions().workSessionElapsed(), 1);
}

TEST_F(MirroredSession, ALocalStartWhoseRowIsOnItsWayKeepsItsSession)
{
    // The row takes two seconds to arrive. In between no session is active, yet a local start is
    // under way.
    EXPECT_CALL(backend.workSessions, createWorkSession(_))
        .WillOnce(returnAfter(clock, 2s, ServiceResult<WorkSession>(sessionRow(u"s1"_qs))));
    EXPECT_CALL(broadcaster, broadcastWorkSessionStart(u"s1"_qs, false, _));
    phoneStarts(u"m1"_qs);
    sessions().startWorkSession();
    advance(500ms);
    // The wait is over but the phone's session must not fill the gap; the local row arrives at 500
    // + 1500 = 2000 ms and becomes the active session.
    EXPECT_FALSE(sessions().isWorkSessionActive());
    advance(1500ms);
    EXPECT_EQ(sessions().activeWorkSession(), sessionRow(u"s1"_qs));
}

TEST_F(MirroredSession, TwoPhoneStartsInsideTheWaitMirrorTheFirst)
{
    phoneStarts(u"m1"_qs);
    advance(100ms);
    phoneStarts(u"m2"_qs);
    // The time is now 600 ms after the first start. That one took effect at 500 ms, so m1 has run
    // for 100 ms and still shows 0 seconds, and the wait of m2 ends with m1 in place.
    advance(500ms);
    ASSERT_TRUE(sessions().activeWorkSession());
    EXPECT_EQ(sessions().activeWorkSession()->id, u"m1"_qs);
    EXPECT_EQ(sessions().workSessionElapsed(), 0);
}

TEST_F(MirroredSession, AStartWithoutASessionIdIsDropped)
{
    phoneStarts(QVariantMap{{u"isLocked"_qs, true}});
    advance(1s);
    EXPECT_FALSE(sessions().isWorkSessionActive());
}

TEST_F(MirroredSession, TheEndOfAnotherSessionChangesNothing)
{
    mirror();
    advance(2s);
    // The row of m2 really is ended, so the event is confirmed; it is ignored because the session
    // mirrored here is m1.
    phoneEnds(u"m2"_qs);
    EXPECT_TRUE(sessions().isWorkSessionActive());
    EXPECT_EQ(sessions().workSessionElapsed(), 2);
    EXPECT_TRUE(logLines.contains(u"🖥️ [AppState] Not in mirrored session for m2, ignoring"_qs));
}

TEST_F(MirroredSession, ThePhonesEndClearsTheSessionStopsAndReloadsWithoutWriting)
{
    storeDistractionRows();
    mirror();
    advance(10s);
    switchTo(spotify);
    advance(6s);
    ASSERT_TRUE(distraction().activeDistraction());
    // Copied, because the end of the session clears the active distraction that the expectation
    // below still needs.
    const WorkSessionDistraction row = *distraction().activeDistraction();
    // The session is 10 + 6 = 16 seconds old and the row was stored one second ago, when the five
    // seconds ran out.
    const qint64 length = sessions().workSessionElapsed() - row.timestampSeconds;
    // Gives the session a completed task, so that the empty list checked after the end means
    // something.
    phoneCompletes(u"m1"_qs, u"t1"_qs, u"Write"_qs, 30);
    {
        ::testing::InSequence order;
        // The open row keeps its length; the session row is the phone's to close.
        EXPECT_CALL(backend.workSessions, updateDistractionDuration(row.id, length));
        expectReloadsAfterSession();
    }
    EXPECT_CALL(backend.workSessions, updateWorkSession(_, _, _, _)).Times(0);
    EXPECT_CALL(broadcaster, broadcastWorkSessionEnd(_)).Times(0);

    phoneEnds(u"m1"_qs);

    EXPECT_FALSE(sessions().isWorkSessionActive());
    EXPECT_FALSE(sessions().activeWorkSession());
    EXPECT_EQ(sessions().workSessionElapsed(), 0);
    EXPECT_EQ(sessions().workSessionName(), QString());
    EXPECT_TRUE(sessions().sessionCompletedTasks().isEmpty());
    EXPECT_TRUE(sessions().sessionDistractions().isEmpty());
    EXPECT_FALSE(sessions().isWorkSessionCompletionVisible());
    EXPECT_FALSE(distraction().activeDistraction());
    EXPECT_FALSE(distraction().isActivelyDistracted());
    EXPECT_FALSE(workspace.isReporting());
    // Shows that the count has stopped, and was not merely set to 0.
    advance(2s);
    EXPECT_EQ(sessions().workSessionElapsed(), 0);
    EXPECT_TRUE(logLines.contains(u"🖥️ [AppState] Exited mirrored work session mode"_qs));
}

TEST_F(MirroredSession, ThePhonesTasksAreListedOnceAndOnlyForTheRunningSession)
{
    // Nothing is mirrored yet, so this completion counts as one for a different session.
    phoneCompletes(u"m1"_qs, u"t0"_qs, u"Early"_qs, 5);
    mirror();
    advance(20s);
    phoneCompletes(u"m1"_qs, u"t1"_qs, u"Write\n\x1b[2Jspec"_qs, 30);
    phoneCompletes(u"m1"_qs, u"t1"_qs, u"Write"_qs, 30);
    phoneCompletes(u"other"_qs, u"t2"_qs, u"Read"_qs, 10);

    // The first event for t1 wins, and the list keeps its name with the control characters in it;
    // they are escaped just for the log.
    EXPECT_EQ(sessions().sessionCompletedTasks(),
              (QList<SessionCompletedTask>{{u"t1"_qs, u"Write\n\x1b[2Jspec"_qs, 30}}));
    // The phone's task moves nothing here: the next one still counts from the start.
    EXPECT_EQ(sessions().currentTaskStart(), start.addMSecs(500));
    // Two events match this line: t0, which came before the session, and t2, which names another
    // session.
    EXPECT_EQ(logLines.count(u"🖥️ [AppState] Received task completion for different session, ignoring"_qs), 2);
    EXPECT_TRUE(logLines.contains(u"🖥️ [AppState] Task already exists, ignoring duplicate"_qs));
    // Text from the phone reaches the log without its control characters.
    EXPECT_TRUE(logLines.contains(u"🖥️ [AppState] Added remote task completion: Write\\n\\u{1b}[2Jspec"_qs))
        << logLines.join('\n').toStdString();
}

TEST_F(MirroredSession, ALocalSessionTheDesktopRunsAlsoTakesThePhonesTasksAndEnd)
{
    startSession(u"s1"_qs);
    // A session started here is in neither row set. The completion is confirmed by its item, and
    // the end by the row that phoneEnds adds.
    phoneCompletes(u"s1"_qs, u"t1"_qs, u"Write"_qs, 30);
    EXPECT_EQ(sessions().sessionCompletedTasks().size(), 1);
    expectReloadsAfterSession();
    phoneEnds(u"s1"_qs);
    EXPECT_FALSE(sessions().isWorkSessionActive());
}

TEST_F(MirroredSession, AnnouncementsThatTheUsersRowsDoNotConfirmChangeNothing)
{
    // Anyone who knows the user's id can send these on the sync channel.
    const auto forge = [this](const QString &name, const QVariantMap &info) {
        // Posts directly, as phoneEnds and phoneCompletes would also change the rows. The second
        // that follows outlasts the 500 ms wait, so a start that was wrongly accepted would show.
        center.post(name, info);
        advance(1s);
    };
    const QVariantMap forgedCompletion{{u"sessionId"_qs, u"m1"_qs},
                                       {u"taskId"_qs, u"t9"_qs},
                                       {u"itemId"_qs, u"item-t9"_qs},
                                       {u"itemName"_qs, u"Wire money"_qs},
                                       {u"durationSeconds"_qs, 1}};
    // Of the two starts below, "unknown" has no row at all and "old" has one that is already
    // ended. Neither is an open session.
    endedRows << u"old"_qs;
    state->navigationState().setPanelMode(PanelMode::full);
    forge(RealtimeSyncService::realtimeWorkSessionStarted, {{u"sessionId"_qs, u"unknown"_qs}, {u"isLocked"_qs, true}});
    forge(RealtimeSyncService::realtimeWorkSessionStarted, {{u"sessionId"_qs, u"old"_qs}, {u"isLocked"_qs, true}});
    EXPECT_FALSE(sessions().isWorkSessionActive());
    EXPECT_EQ(state->navigationState().panelMode(), PanelMode::full);

    mirror();
    advance(5s);
    // The phone's session row is still open, and the item is not complete.
    forge(RealtimeSyncService::realtimeWorkSessionEnded, {{u"sessionId"_qs, u"m1"_qs}});
    forge(RealtimeSyncService::realtimeSessionTaskCompleted, forgedCompletion);
    EXPECT_TRUE(sessions().isWorkSessionActive());
    // The session runs on through both events: 5 + 1 + 1 = 7 seconds.
    EXPECT_EQ(sessions().workSessionElapsed(), 7);
    EXPECT_TRUE(sessions().sessionCompletedTasks().isEmpty());
    for (const char *dropped : {"Ignoring session start not confirmed by an open session of this user: unknown",
                                "Ignoring session start not confirmed by an open session of this user: old",
                                "Ignoring session end not confirmed by the session's row: m1",
                                "Ignoring task completion not confirmed by a completed item of this user: item-t9"})
        EXPECT_EQ(logLines.count(u"⚠️ [AppState] "_qs + QString::fromUtf8(dropped)), 1) << dropped;

    // A completion of a real item lists the item's own name, whatever the message said.
    completedItems.insert(u"item-t9"_qs, u"Write"_qs);
    // The same event is accepted once the item is complete. The task id and the duration of 1 come
    // from the event, but the name is the row's "Write", not "Wire money".
    forge(RealtimeSyncService::realtimeSessionTaskCompleted, forgedCompletion);
    EXPECT_EQ(sessions().sessionCompletedTasks(), (QList<SessionCompletedTask>{{u"t9"_qs, u"Write"_qs, 1}}));
}

TEST_F(MirroredSession, AnEndWithoutASessionIdIsDroppedSilently)
{
    mirror();
    const int lines = int(logLines.size());
    // The id is missing, then empty, then a number. A number is not turned into text, as an id of
    // "42" would have left a log line.
    center.post(RealtimeSyncService::realtimeWorkSessionEnded, {});
    center.post(RealtimeSyncService::realtimeWorkSessionEnded, {{u"sessionId"_qs, u""_qs}});
    center.post(RealtimeSyncService::realtimeWorkSessionEnded, {{u"sessionId"_qs, 42}});
    advance(1s);
    EXPECT_TRUE(sessions().isWorkSessionActive());
    EXPECT_EQ(logLines.size(), lines);
}
