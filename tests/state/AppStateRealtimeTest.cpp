/*
 * Checks how change notifications from the sync service become reloads. Each posted name starts a
 * quiet time of 300 ms on the manual clock, a repeat of the same name starts it again, and the
 * matching fetch runs when it ends. Tests post to the notification centre, advance the clock and
 * let the strict mock judge which fetches happen and when.
 */
#include "AppStateFixture.h"
#include "backend/service/RealtimeSyncService.h"

#include <chrono>

using namespace wenu;

using namespace std::chrono_literals;
using ::testing::_;

using RealtimeRefresh = AppStateFixture;

namespace {

// An empty successful answer, for tests that care about the fetch and not about its result.
auto noItems()
{
    return returnReady(ServiceResult<QList<Item>>(QList<Item>{}));
}

} // namespace

TEST_F(RealtimeRefresh, ABurstCostsOneReloadAfterTheLastNotification)
{
    EXPECT_CALL(backend.items, fetchItems()).Times(0);
    // The posts fall at 0, 30, up to 270 ms, and the loop leaves the clock at 300 ms. Another 269
    // ms make 299 since the last post, one short of the quiet time.
    for (int i = 0; i < 10; ++i) {
        center.post(RealtimeSyncService::realtimeItemsDidChange);
        clock.advance(30ms);
    }
    clock.advance(269ms);
    // Settles the expectation of no fetch up to this point and removes it, so that the one below
    // starts afresh for the last millisecond.
    backend.verifyAndClear();

    EXPECT_CALL(backend.items, fetchItems()).WillOnce(noItems());
    clock.advance(1ms);
    EXPECT_TRUE(
        logLines.contains(QStringLiteral("🖥️ [RealtimeSync] Items changed on another device - refreshing tasks")));
}

TEST_F(RealtimeRefresh, SpacedNotificationsReloadEachTime)
{
    EXPECT_CALL(backend.items, fetchItems()).Times(3).WillRepeatedly(noItems());
    for (int i = 0; i < 3; ++i) {
        center.post(RealtimeSyncService::realtimeItemsDidChange);
        // Longer than the 300 ms quiet time, so each reload has run before the next post and
        // nothing is merged.
        clock.advance(400ms);
    }
}

TEST_F(RealtimeRefresh, EachNameHasItsOwnQuietTime)
{
    EXPECT_CALL(backend.items, fetchItems()).WillOnce(noItems());
    center.post(RealtimeSyncService::realtimeItemsDidChange);
    clock.advance(200ms);
    center.post(RealtimeSyncService::realtimeProjectsDidChange);
    // The projects notification does not hold back the items reload.
    clock.advance(100ms);
    // At 300 ms the items fetch must have happened. The projects, posted at 200 ms, are due at 500
    // ms and would fail here if they came early.
    backend.verifyAndClear();

    EXPECT_CALL(backend.projects, fetchProjects(std::optional<ProjectStatus>()))
        .WillOnce(returnReady(ServiceResult<QList<Project>>(QList<Project>{})));
    clock.advance(200ms);
}

// Every table notification reaches its own reload.
struct ReloadCase
{
    const char *name;
    const QString *notification;
    // Sets the one fetch the notification must cause; any other fetch fails on the strict mock.
    std::function<void(MockBackend &)> expect;
};

class RealtimeReloads : public AppStateFixture, public ::testing::WithParamInterface<ReloadCase>
{
};

TEST_P(RealtimeReloads, RunTheirLoad)
{
    // The expectation has to be in place before the clock moves, because the fetch runs inside
    // advance.
    GetParam().expect(backend);
    center.post(*GetParam().notification);
    clock.advance(300ms);
}

INSTANTIATE_TEST_SUITE_P(
    AppState, RealtimeReloads,
    ::testing::Values(ReloadCase{"Habits", &RealtimeSyncService::realtimeHabitsDidChange,
                                 [](MockBackend &s) {
                                     EXPECT_CALL(s.habitsAndNotes, fetchHabits())
                                         .WillOnce(returnReady(ServiceResult<QList<Habit>>(QList<Habit>{})));
                                 }},
                      ReloadCase{"Notes", &RealtimeSyncService::realtimeNotesDidChange,
                                 [](MockBackend &s) {
                                     EXPECT_CALL(s.habitsAndNotes, fetchNotes())
                                         .WillOnce(returnReady(ServiceResult<QList<Note>>(QList<Note>{})));
                                 }},
                      ReloadCase{"WorkSessions", &RealtimeSyncService::realtimeWorkSessionsDidChange,
                                 [](MockBackend &s) {
                                     EXPECT_CALL(s.workSessions, fetchWorkSessionHistory(std::optional<qint64>(10)))
                                         .WillOnce(returnReady(ServiceResult<QList<WorkSessionWithDetails>>(
                                             QList<WorkSessionWithDetails>{})));
                                 }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(RealtimeRefresh, HabitLogsReloadTheMonthOfTheSelectedDate)
{
    Habit habit{};
    habit.id = "h1";
    // A habit has to be in the state first, since logs are fetched per habit.
    EXPECT_CALL(backend.habitsAndNotes, fetchHabits())
        .WillOnce(returnReady(ServiceResult<QList<Habit>>(QList<Habit>{habit})));
    center.post(RealtimeSyncService::realtimeHabitsDidChange);
    clock.advance(300ms);

    // A leap year, so the month runs from 1 to 29 February. Both bounds are the start of their day
    // in local time, like the selected date.
    state->habitState().setHabitsSelectedDate(QDateTime(QDate(2028, 2, 10), QTime(12, 0), Qt::LocalTime));
    const QList<HabitLog> logs{HabitLog{}};
    EXPECT_CALL(backend.habitsAndNotes,
                fetchHabitLogs(QString("h1"), QDate(2028, 2, 1).startOfDay(), QDate(2028, 2, 29).startOfDay()))
        .WillOnce(returnReady(ServiceResult<QList<HabitLog>>(logs)));
    center.post(RealtimeSyncService::realtimeHabitLogsDidChange);
    clock.advance(300ms);
    EXPECT_EQ(state->habitState().habitLogs().value("h1"), logs);
}

TEST_F(RealtimeRefresh, AStateThatIsGoneReloadsNothing)
{
    // The strict mock fails on any fetch.
    center.post(RealtimeSyncService::realtimeItemsDidChange);
    // The state goes while its reload is still waiting. Neither that pending reload nor a
    // notification posted afterwards may reach the backend.
    state.reset();
    clock.advance(300ms);
    center.post(RealtimeSyncService::realtimeItemsDidChange);
    clock.advance(300ms);
}

TEST_F(RealtimeRefresh, SubscribesToThePhoneSessionNotifications)
{
    // The fixture's centre is its own, so a count of 1 means that the state subscribed once to
    // each name.
    for (const QString *name :
         {&RealtimeSyncService::realtimeWorkSessionStarted, &RealtimeSyncService::realtimeWorkSessionEnded,
          &RealtimeSyncService::realtimeSessionTaskCompleted})
        EXPECT_EQ(center.observerCount(*name), 1) << name->toStdString();
}
