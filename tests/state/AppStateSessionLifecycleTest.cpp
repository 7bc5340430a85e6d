/*
 * Checks what a work session records while it runs: milestone messages, completed tasks and its
 * name. Each part starts a session on the fixture's clock, lets time pass or records something,
 * then compares the backend call with what the session lists on screen. The two can differ, since
 * a failed or skipped write still leaves its entry in the list. The test groups are aliases of one
 * fixture, so they share its setup and differ only in name.
 */
#include "WorkSessionFixture.h"

#include <QUuid>

using namespace wenu;

using ::testing::_;

namespace {

// Compared letter for letter, both as the argument sent to the backend and as the message on
// screen. One hour has its own singular text.
const QString firstMinute = u"Congrats, you've overcome inertia and initiated a flow state 😎. Keep pushing!"_qs;
const QString oneHour = u"You've been working for 1 hour. Great job!"_qs;
const QString twoHours = u"You've been working for 2 hours. Great job!"_qs;

// The id is a fixed n, which is no UUID. The milestone test requires UUIDs in the list, so the
// listed id cannot come from this answer.
WorkSessionNotification storedNotification(const QString &message, qint64 offset)
{
    return WorkSessionNotification{u"n"_qs, u"s1"_qs, message, offset, QDateTime()};
}

// Only the id is filled in. A listed task takes its id from this row, but its name and seconds
// from the item and the session's own count.
WorkSessionTask storedTask(const QString &id)
{
    WorkSessionTask task{};
    task.id = id;
    return task;
}

// Not put into the task list by itself. A test that needs the item to be marked complete there has
// to seed it first.
Item namedItem(const QString &id, const QString &name)
{
    Item item = makeTask(id);
    item.name = name;
    return item;
}

} // namespace

using SessionMilestones = WorkSessionFixture;

// Each milestone is approached to one second before it is due and then reached, which pins the
// exact second and shows that nothing is raised in between.
TEST_F(SessionMilestones, FirstMinuteOnceAndEachHourWithItsPlural)
{
    startSession();
    // The first save fails: the milestone stays on screen and the failure is only logged.
    EXPECT_CALL(backend.workSessions, createWorkSessionNotification(u"s1"_qs, firstMinute, 60))
        .WillOnce(returnReady(ServiceResult<WorkSessionNotification>(backendFailure(u"offline"_qs))));
    EXPECT_CALL(backend.workSessions, createWorkSessionNotification(u"s1"_qs, oneHour, 3600))
        .WillOnce(returnReady(ServiceResult<WorkSessionNotification>(storedNotification(oneHour, 3600))));
    EXPECT_CALL(backend.workSessions, createWorkSessionNotification(u"s1"_qs, twoHours, 7200))
        .WillOnce(returnReady(ServiceResult<WorkSessionNotification>(storedNotification(twoHours, 7200))));

    advance(59s);
    EXPECT_TRUE(sessions().sessionNotifications().isEmpty());
    advance(1s);
    ASSERT_EQ(sessions().sessionNotifications().size(), 1);
    EXPECT_TRUE(
        logLines.contains(u"[AppState] Failed to save notification: "_qs + backendFailure(u"offline"_qs).description()))
        << logLines.join('\n').toStdString();

    // 60 + 3539 = 3599, one second short of the hour, so the list still has one entry. The next
    // second raises the first hour; 3599 more lead to 7199, where there are still two, and the
    // last second raises the second hour.
    advance(3539s);
    EXPECT_EQ(sessions().sessionNotifications().size(), 1);
    advance(1s);
    advance(3599s);
    EXPECT_EQ(sessions().sessionNotifications().size(), 2);
    advance(1s);

    const QList<SessionNotification> &raised = sessions().sessionNotifications();
    ASSERT_EQ(raised.size(), 3);
    const QList<std::pair<qint64, QString>> expected{{60, firstMinute}, {3600, oneHour}, {7200, twoHours}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(raised[i].timestamp, expected[i].first);
        EXPECT_EQ(raised[i].message, expected[i].second);
        // An id that cannot be parsed gives a null QUuid, so this checks the format. The next
        // check requires capital letters, and the last one that two milestones do not share an id.
        EXPECT_FALSE(QUuid::fromString(raised[i].id).isNull()) << raised[i].id.toStdString();
        EXPECT_EQ(raised[i].id, raised[i].id.toUpper());
    }
    EXPECT_NE(raised[0].id, raised[1].id);
}

// The mark that the first minute was already raised must end with its session. If it lived on, the
// second session would pass 60 seconds without a message and its expected call would be missing.
TEST_F(SessionMilestones, EachSessionHasItsOwnFirstMinute)
{
    startSession(u"s1"_qs);
    EXPECT_CALL(backend.workSessions, createWorkSessionNotification(u"s1"_qs, firstMinute, 60))
        .WillOnce(returnReady(ServiceResult<WorkSessionNotification>(storedNotification(firstMinute, 60))));
    advance(60s);
    EXPECT_CALL(backend.workSessions, updateWorkSession(u"s1"_qs, _, _, std::optional<qint64>(60)))
        .WillOnce(returnReady(ServiceResult<WorkSession>(sessionRow(u"s1"_qs))));
    expectReloadsAfterSession();
    sessions().endWorkSession();
    EXPECT_CALL(backend.workSessions, fetchWorkSessionHistory(_))
        .WillOnce(returnReady(ServiceResult<QList<WorkSessionWithDetails>>(QList<WorkSessionWithDetails>{})));
    sessions().resetWorkSessionState();
    // Settles the calls of the first session, so that the second one is judged by its own
    // expectations.
    backend.verifyAndClear();

    startSession(u"s2"_qs);
    EXPECT_CALL(backend.workSessions, createWorkSessionNotification(u"s2"_qs, firstMinute, 60))
        .WillOnce(returnReady(ServiceResult<WorkSessionNotification>(storedNotification(firstMinute, 60))));
    advance(60s);
    // One entry, not two: the reset emptied the list of the first session.
    EXPECT_EQ(sessions().sessionNotifications().size(), 1);
}

using SessionTasks = WorkSessionFixture;

// A task's length is the time since the previous completion, or since the session's start for the
// first one. The broadcast carries both the stored row's id and the item's own id, in that order.
TEST_F(SessionTasks, EachTaskLastsSinceThePreviousCompletionAndIsStoredAndBroadcast)
{
    startSession();
    EXPECT_CALL(backend.workSessions, createWorkSessionTask(u"s1"_qs, u"a"_qs, 50))
        .WillOnce(returnReady(ServiceResult<WorkSessionTask>(storedTask(u"row-a"_qs))));
    EXPECT_CALL(broadcaster, broadcastTaskCompleted(u"s1"_qs, u"row-a"_qs, u"a"_qs, u"Write"_qs, 50));
    // Less than a second after the previous completion counts as 0.
    EXPECT_CALL(backend.workSessions, createWorkSessionTask(u"s1"_qs, u"b"_qs, 0))
        .WillOnce(returnReady(ServiceResult<WorkSessionTask>(storedTask(u"row-b"_qs))));
    EXPECT_CALL(broadcaster, broadcastTaskCompleted(u"s1"_qs, u"row-b"_qs, u"b"_qs, u"Read"_qs, 0));

    advance(50s);
    sessions().recordTaskInSession(namedItem(u"a"_qs, u"Write"_qs));
    // Seconds are cut off, not rounded: 900 ms would round up to 1, but 0 is stored. The start for
    // the next task still moves to this very moment.
    advance(900ms);
    sessions().recordTaskInSession(namedItem(u"b"_qs, u"Read"_qs));

    EXPECT_EQ(sessions().sessionCompletedTasks(),
              (QList<SessionCompletedTask>{{u"row-a"_qs, u"Write"_qs, 50}, {u"row-b"_qs, u"Read"_qs, 0}}));
    EXPECT_EQ(sessions().currentTaskStart(), clock.now());
}

// A refused write must not lose the work the user has seen done. The task stays in the list and
// the next one is timed from here, but nothing is broadcast.
TEST_F(SessionTasks, AFailedWriteListsTheItemAndShowsTheError)
{
    startSession();
    EXPECT_CALL(backend.workSessions, createWorkSessionTask(u"s1"_qs, u"a"_qs, 5))
        .WillOnce(returnReady(ServiceResult<WorkSessionTask>(backendFailure(u"gone"_qs))));
    EXPECT_CALL(broadcaster, broadcastTaskCompleted(_, _, _, _, _)).Times(0);
    advance(5s);
    sessions().recordTaskInSession(namedItem(u"a"_qs, u"Write"_qs));
    // With no stored row there is no row id, so the entry falls back to the item's own id.
    EXPECT_EQ(sessions().sessionCompletedTasks(), (QList<SessionCompletedTask>{{u"a"_qs, u"Write"_qs, 5}}));
    EXPECT_EQ(state->accountState().errorMessage(), u"Failed to record task in session: gone"_qs);
    EXPECT_EQ(sessions().currentTaskStart(), clock.now());
}

TEST_F(SessionTasks, WithoutASessionRowTheTaskIsOnlyListed)
{
    // A running session whose row the reset cleared: nothing is stored.
    startSession();
    EXPECT_CALL(backend.workSessions, fetchWorkSessionHistory(_))
        .WillOnce(returnReady(ServiceResult<QList<WorkSessionWithDetails>>(QList<WorkSessionWithDetails>{})));
    sessions().resetWorkSessionState();
    // The list was emptied by the reset, so the 3 seconds counted since then are all this task
    // gets.
    advance(3s);
    sessions().recordTaskInSession(namedItem(u"a"_qs, u"Write"_qs));
    EXPECT_EQ(sessions().sessionCompletedTasks(), (QList<SessionCompletedTask>{{u"a"_qs, u"Write"_qs, 3}}));
}

// The item has to be in the task list before it is recorded; that is what brings the two item
// calls into play. They come before the session's own write, so the completion is stored first.
TEST_F(SessionTasks, TheItemIsMarkedCompleteOnTheTaskListsDay)
{
    seedTasks({makeTask(u"a"_qs)});
    startSession();
    {
        ::testing::InSequence order;
        EXPECT_CALL(backend.items, toggleItemComplete(u"a"_qs, true))
            .WillOnce(returnReady(ServiceResult<Item>(makeTask(u"a"_qs))));
        // The reload returns an empty list, yet the task must still be recorded: the session may
        // not depend on finding the item there again.
        EXPECT_CALL(backend.items, fetchItems()).WillOnce(returnReady(ServiceResult<QList<Item>>(QList<Item>{})));
        EXPECT_CALL(backend.workSessions, createWorkSessionTask(u"s1"_qs, u"a"_qs, 0))
            .WillOnce(returnReady(ServiceResult<WorkSessionTask>(storedTask(u"row-a"_qs))));
    }
    sessions().recordTaskInSession(makeTask(u"a"_qs));
    EXPECT_EQ(sessions().sessionCompletedTasks().size(), 1);
}

// The write is answered 2 seconds later, after the reset. An answer that belongs to a cleared
// session has to be dropped, or its task would show up in the list of whichever session comes
// next.
TEST_F(SessionTasks, ATaskStoredAfterTheSessionWasResetStaysOutOfTheNextOne)
{
    startSession();
    EXPECT_CALL(backend.workSessions, createWorkSessionTask(u"s1"_qs, u"a"_qs, 0))
        .WillOnce(returnAfter(clock, 2s, ServiceResult<WorkSessionTask>(storedTask(u"row-a"_qs))));
    EXPECT_CALL(backend.workSessions, fetchWorkSessionHistory(_))
        .WillOnce(returnReady(ServiceResult<QList<WorkSessionWithDetails>>(QList<WorkSessionWithDetails>{})));
    sessions().recordTaskInSession(namedItem(u"a"_qs, u"Write"_qs));
    sessions().resetWorkSessionState();
    advance(2s);
    EXPECT_TRUE(sessions().sessionCompletedTasks().isEmpty());
}

using SessionName = WorkSessionFixture;

// A running session must not send an end, as that would close it; an ended one has to send back
// the end and length it already has, so that a rename does not change them.
TEST_F(SessionName, ARunningSessionSendsTheNameAloneAnEndedOneItsEndAndLength)
{
    startSession();
    sessions().setWorkSessionName(u"Deep work"_qs);
    WorkSession named = sessionRow(u"s1"_qs, u"Deep work"_qs);
    EXPECT_CALL(backend.workSessions,
                updateWorkSession(u"s1"_qs, std::optional<QString>(u"Deep work"_qs), std::optional<QDateTime>(),
                                  std::optional<qint64>()))
        .WillOnce(returnReady(ServiceResult<WorkSession>(named)));
    sessions().saveSessionName();
    EXPECT_EQ(sessions().activeWorkSession(), named);

    // The summary panel renames the ended row: its end and length go back unchanged.
    const QDateTime endTime = clock.now().addSecs(-5);
    WorkSession ended = named;
    ended.endTime = endTime;
    ended.durationSeconds = 42;
    EXPECT_CALL(backend.workSessions, updateWorkSession(u"s1"_qs, _, _, _))
        .WillOnce(returnReady(ServiceResult<WorkSession>(ended)));
    EXPECT_CALL(backend.items, fetchItems()).WillOnce(returnReady(ServiceResult<QList<Item>>(QList<Item>{})));
    EXPECT_CALL(backend.workSessions, fetchTodaysWorkSessions())
        .WillOnce(returnReady(ServiceResult<QList<WorkSession>>(QList<WorkSession>{})));
    EXPECT_CALL(backend.workSessions, fetchWorkSessionHistory(_))
        .WillOnce(returnReady(ServiceResult<QList<WorkSessionWithDetails>>(QList<WorkSessionWithDetails>{})));
    sessions().endWorkSession();
    backend.verifyAndClear();

    // Clearing the name is a change of its own: an empty string is sent, not an absent value.
    sessions().setWorkSessionName(u""_qs);
    EXPECT_CALL(backend.workSessions,
                updateWorkSession(u"s1"_qs, std::optional<QString>(u""_qs), std::optional<QDateTime>(endTime),
                                  std::optional<qint64>(42)))
        .WillOnce(returnReady(ServiceResult<WorkSession>(backendFailure(u"gone"_qs))));
    sessions().saveSessionName();
    EXPECT_EQ(state->accountState().errorMessage(), u"Failed to save session name: gone"_qs);
    // After the refusal the row still has its former name, Deep work, although the edited name is
    // empty.
    EXPECT_EQ(sessions().activeWorkSession(), ended);
}

// Without a session the save does nothing at all and is not an error for the user.
TEST_F(SessionName, NothingIsWrittenWithoutASession)
{
    sessions().saveSessionName();
    EXPECT_FALSE(state->accountState().errorMessage());
}
