/*
 * Checks what loading leaves in the state when every step succeeds, when one fails, and when two
 * loads overlap. Backend answers are scripted on a strict mock, so a fetch that a test does not
 * expect fails it, which is how stopping early is proved. Most answers are ready at once, letting
 * a load finish inside the call that starts it; the overlap test delays one answer on the manual
 * clock instead. Failures are read back from the account state's error message.
 */
#include "AppStateFixture.h"

using namespace wenu;

using ::testing::_;
using ::testing::InSequence;

namespace {

using ProfileResult = ServiceResult<Profile>;
using ItemsResult = ServiceResult<QList<Item>>;
using HistoryResult = ServiceResult<QList<WorkSessionWithDetails>>;

const QList<Item> storedTasks{makeTask("A"), makeTask("B")}; // no indexes: the load assigns none

} // namespace

// Which step of the data load fails, and what it leaves.
struct LoadDataCase
{
    // Becomes the suffix of the generated test name, so it must be unique and made of characters
    // that are valid there.
    const char *name;
    bool profileFails;
    bool itemsFails;
    bool historyFails;
    // Stays true when just the history fails, because the tasks are already in the state by then.
    bool tasksLoaded;
    // The whole message the account state must show, or nullopt when no error may be set.
    std::optional<QString> error;
};

class LoadData : public AppStateFixture, public ::testing::WithParamInterface<LoadDataCase>
{
};

TEST_P(LoadData, StopsAtTheFirstFailureAndAlwaysEndsLoading)
{
    const LoadDataCase &c = GetParam();
    // Makes the expectations below binding in the order they are written: profile, items, today's
    // sessions, history.
    InSequence order;
    EXPECT_CALL(backend.profile, fetchDisplayName())
        .WillOnce(returnReady(c.profileFails ? ProfileResult(backendFailure("no profile"))
                                             : ProfileResult(Profile{"Ada", 0})));
    // Steps behind a failure get no expectation, so the strict mock fails the test if the load
    // carries on. With profileFails set, for example, a call to fetchItems is already an error.
    if (!c.profileFails) {
        EXPECT_CALL(backend.items, fetchItems())
            .WillOnce(returnReady(c.itemsFails ? ItemsResult(backendFailure("no items")) : ItemsResult(storedTasks)));
    }
    if (!c.profileFails && !c.itemsFails) {
        EXPECT_CALL(backend.workSessions, fetchTodaysWorkSessions())
            .WillOnce(returnReady(ServiceResult<QList<WorkSession>>(QList<WorkSession>{})));
        EXPECT_CALL(backend.workSessions, fetchWorkSessionHistory(std::optional<qint64>(10)))
            .WillOnce(returnReady(c.historyFails ? HistoryResult(backendFailure("no history"))
                                                 : HistoryResult(QList<WorkSessionWithDetails>{})));
    }
    // Connected before the load starts, since the first change of the loading flag happens inside
    // loadData.
    const auto loading = countEmissions(state->accountState(), &AccountState::isLoadingChanged);
    state->loadData();

    EXPECT_EQ(state->accountState().isProfileLoaded(), !c.profileFails);
    EXPECT_EQ(state->taskState().tasks(), c.tasksLoaded ? storedTasks : QList<Item>{});
    EXPECT_EQ(state->accountState().errorMessage(), c.error);
    EXPECT_FALSE(state->accountState().isLoading());
    // One emission for switching loading on and one for switching it off, on the failing paths as
    // well.
    EXPECT_EQ(*loading, 2);
}

// The cases fail one step each. HistoryFails is the one that shows a partial result: the profile
// and both tasks stay loaded while the error is set.
INSTANTIATE_TEST_SUITE_P(AppState, LoadData,
                         ::testing::Values(LoadDataCase{"AllLoaded", false, false, false, true, std::nullopt},
                                           LoadDataCase{"ProfileFails", true, false, false, false,
                                                        QStringLiteral("Failed to load data: no profile")},
                                           LoadDataCase{"ItemsFail", false, true, false, false,
                                                        QStringLiteral("Failed to load data: no items")},
                                           LoadDataCase{"HistoryFails", false, false, true, true,
                                                        QStringLiteral("Failed to load work sessions: no history")}),
                         [](const auto &info) { return std::string(info.param.name); });

using OverlappingLoads = AppStateFixture;

// Start-up runs the load twice, and the runs overlap. A run still reading
// today's work must not hold its list once a later run has replaced it: with
// tens of thousands of tasks that is two lists in memory instead of one.
TEST_F(OverlappingLoads, ALaterRunsListReplacesTheEarlierOneWhichNothingKeeps)
{
    using namespace std::chrono_literals;
    // Not const, and handed to the mock by reference below, so that this variable can end up as
    // the sole owner of its data. QList shares its data between copies, and a copy stored inside a
    // mock action would keep isDetached false for the whole test.
    QList<Item> firstList{makeTask("A")};
    const QList<Item> secondList{makeTask("B")};
    EXPECT_CALL(backend.profile, fetchDisplayName())
        .Times(2)
        .WillRepeatedly(returnReady(ServiceResult<Profile>(Profile{"Ada", 0})));
    EXPECT_CALL(backend.items, fetchItems())
        .WillOnce([&firstList] { return ready(ServiceResult<QList<Item>>(firstList)); })
        .WillOnce(returnReady(ServiceResult<QList<Item>>(secondList)));
    // The first run is suspended here for one second of clock time, after it has set its tasks.
    // The second run gets its answer at once and overtakes it.
    EXPECT_CALL(backend.workSessions, fetchTodaysWorkSessions())
        .WillOnce(returnAfter(clock, 1s, ServiceResult<QList<WorkSession>>(QList<WorkSession>{})))
        .WillOnce(returnReady(ServiceResult<QList<WorkSession>>(QList<WorkSession>{})));
    EXPECT_CALL(backend.workSessions, fetchWorkSessionHistory(std::optional<qint64>(10)))
        .Times(2)
        .WillRepeatedly(returnReady(ServiceResult<QList<WorkSessionWithDetails>>(QList<WorkSessionWithDetails>{})));

    state->loadData();
    ASSERT_EQ(state->taskState().tasks(), firstList);
    state->loadData();
    EXPECT_EQ(state->taskState().tasks(), secondList);
    // True when no other QList shares the data. Replacing the state's list dropped one share, so a
    // remaining one could be held by the suspended first run.
    EXPECT_TRUE(firstList.isDetached()) << "the first run still holds the list it loaded";

    clock.advance(1s); // the first run ends; the list stays the later one
    EXPECT_EQ(state->taskState().tasks(), secondList);
}

using HabitLogLoading = AppStateFixture;

TEST_F(HabitLogLoading, AFailedHabitKeepsItsEntryAndTheLoopGoesOn)
{
    QList<Habit> habits;
    for (const char *id : {"h1", "h2", "h3"}) {
        Habit habit{};
        habit.id = QString::fromLatin1(id);
        habits << habit;
    }
    // The habits must be loaded first, because loadHabitLogs asks for the logs of the habits in
    // the state.
    EXPECT_CALL(backend.habitsAndNotes, fetchHabits()).WillOnce(returnReady(ServiceResult<QList<Habit>>(habits)));
    state->habitState().loadHabits();

    HabitLog log{};
    log.id = "l1";
    // Declared after the habits expectation, so the order binds just the three log fetches.
    InSequence order;
    EXPECT_CALL(backend.habitsAndNotes, fetchHabitLogs(QString("h1"), _, _))
        .WillOnce(returnReady(ServiceResult<QList<HabitLog>>(QList{log})));
    EXPECT_CALL(backend.habitsAndNotes, fetchHabitLogs(QString("h2"), _, _))
        .WillOnce(returnReady(ServiceResult<QList<HabitLog>>(backendFailure("offline"))));
    EXPECT_CALL(backend.habitsAndNotes, fetchHabitLogs(QString("h3"), _, _))
        .WillOnce(returnReady(ServiceResult<QList<HabitLog>>(QList<HabitLog>{})));
    state->habitState().loadHabitLogs(start);

    EXPECT_EQ(state->habitState().habitLogs().value("h1"), QList{log});
    // A failed fetch adds no entry, while h3, which was fetched and has no logs, gets an empty
    // one. Testing with contains keeps the two apart, as value would return an empty list for
    // both.
    EXPECT_FALSE(state->habitState().habitLogs().contains("h2"));
    EXPECT_TRUE(state->habitState().habitLogs().contains("h3"));
    EXPECT_EQ(state->accountState().errorMessage(), "Failed to load habit logs: offline");
}

// A failed reload says why and keeps what the list showed; the sections rely
// on the answer to tell "none stored" from "not known".
TEST_F(HabitLogLoading, AFailedHabitOrNoteReloadKeepsTheListAndSaysWhy)
{
    Habit habit{};
    habit.id = "h1";
    // The first reload fills the list and the second fails, so the one habit found afterwards must
    // come from the first.
    EXPECT_CALL(backend.habitsAndNotes, fetchHabits())
        .WillOnce(returnReady(ServiceResult<QList<Habit>>(QList{habit})))
        .WillOnce(returnReady(ServiceResult<QList<Habit>>(backendFailure("offline"))));
    // waitFor runs the coroutine to its end and hands back its answer: true for a completed
    // reload, false for a failed one.
    EXPECT_TRUE(QCoro::waitFor(state->habitState().reloadHabits()));
    EXPECT_FALSE(QCoro::waitFor(state->habitState().reloadHabits()));
    EXPECT_EQ(state->habitState().habits().size(), 1);
    EXPECT_EQ(state->accountState().errorMessage(), "Failed to load habits: offline");

    // Notes fail on their first load, so this part checks the answer and the message, which
    // replaces the one about habits.
    EXPECT_CALL(backend.habitsAndNotes, fetchNotes())
        .WillOnce(returnReady(ServiceResult<QList<Note>>(backendFailure("timed out"))));
    EXPECT_FALSE(QCoro::waitFor(state->noteState().reloadNotes()));
    EXPECT_EQ(state->accountState().errorMessage(), "Failed to load notes: timed out");
}
