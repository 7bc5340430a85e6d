/*
 * Checks what the app state does with its task list and error message when a create, update,
 * delete or completion write is answered by the mock backend. The parameterised suite seeds two
 * tasks, scripts the backend, performs one action, then compares the whole list and the message. A
 * refused write is expected to leave the seeded list, while a stored write stays visible even when
 * the reload after it fails. The single tests below it cover recurring tasks: the temporary row
 * shown on creation, the timed wait after a completion, and the two ways of undoing one.
 */
#include "AppStateFixture.h"

#include <chrono>

using namespace wenu;

using namespace std::chrono_literals;
using ::testing::_;
using ::testing::InSequence;

namespace {

// Takes the item by value, so the shared constants below stay unchanged and a case can use both
// the old and the edited form of the same task.
Item renamed(Item item, const QString &name)
{
    item.name = name;
    return item;
}

Item completed(Item item)
{
    item.complete = true;
    return item;
}

// Fields not set here keep their defaults, so a test that needs a recurring task or a date has to
// add them itself, as the recurring creation test does.
ItemInput inputNamed(const QString &name)
{
    ItemInput input{};
    input.name = name;
    input.type = ItemType::task;
    input.priority = Priority::low;
    return input;
}

// The fixed sort indexes rise from A to N. N carries the largest, yet one case expects it at the
// front, so the expected lists show position in the list and not order by index.
const Item taskA = makeTask("A", 10000);
const Item taskB = makeTask("B", 20000);
const Item taskN = makeTask("N", 30000);

using ItemsResult = ServiceResult<QList<Item>>;

} // namespace

// One write and its reload, with what the list and the message end as.
struct TaskActionCase
{
    const char *name;
    // Runs before act, because gmock expectations must be in place before the calls they describe.
    std::function<void(MockBackend &)> script;
    std::function<void(AppState &)> act;
    QList<Item> expected;
    // An empty optional means that no message may be left behind, not that the message goes
    // unchecked.
    std::optional<QString> error;
};

class TaskActions : public AppStateFixture, public ::testing::WithParamInterface<TaskActionCase>
{
};

TEST_P(TaskActions, RollBackOnlyWhatTheBackendRefused)
{
    seedTasks({taskA, taskB});
    const TaskActionCase &c = GetParam();
    // Puts the expectations made inside script in one sequence while this object lives. A reload
    // that came before its write would therefore fail the case.
    InSequence order;
    c.script(backend);
    c.act(*state);
    // List equality covers order as well as content, so a rolled back row must return to its old
    // position.
    EXPECT_EQ(state->taskState().tasks(), c.expected);
    EXPECT_EQ(state->accountState().errorMessage(), c.error);
}

INSTANTIATE_TEST_SUITE_P(
    AppState, TaskActions,
    ::testing::Values(
        TaskActionCase{"CreateRefused",
                       [](MockBackend &s) {
                           // No fetchItems is scripted for a refused write: the rollback has to
                           // come from what the state already holds, not from a reload.
                           EXPECT_CALL(s.items, createItem(_))
                               .WillOnce(returnReady(ServiceResult<Item>(backendFailure("denied"))));
                       },
                       [](AppState &a) { a.taskState().createTask(inputNamed("New")); },
                       {taskA, taskB},
                       QStringLiteral("Could not create task: denied")},
        TaskActionCase{
            "CreateStored",
            [](MockBackend &s) {
                EXPECT_CALL(s.items, createItem(_)).WillOnce(returnReady(ServiceResult<Item>(taskN)));
                // The reloaded list decides the final order, so N ends last here. In the next case
                // the reload fails and N stays in front, where the creation put it.
                EXPECT_CALL(s.items, fetchItems()).WillOnce(returnReady(ItemsResult(QList{taskA, taskB, taskN})));
            },
            [](AppState &a) { a.taskState().createTask(inputNamed("New")); },
            {taskA, taskB, taskN},
            std::nullopt},
        // The item exists in the backend: show it, and report only the reload.
        TaskActionCase{
            "CreateStoredReloadFails",
            [](MockBackend &s) {
                EXPECT_CALL(s.items, createItem(_)).WillOnce(returnReady(ServiceResult<Item>(taskN)));
                // The expected row is taskN, the item the backend returned, and not one named New.
                // The temporary row must thus be replaced by the stored item even though no reload
                // succeeds.
                EXPECT_CALL(s.items, fetchItems()).WillOnce(returnReady(ItemsResult(backendFailure("offline"))));
            },
            [](AppState &a) { a.taskState().createTask(inputNamed("New")); },
            {taskN, taskA, taskB},
            QStringLiteral("Failed to refresh tasks: offline")},
        TaskActionCase{"UpdateRefused",
                       [](MockBackend &s) {
                           EXPECT_CALL(s.items, updateItem(QString("A"), _))
                               .WillOnce(returnReady(ServiceResult<Item>(backendFailure("denied"))));
                       },
                       [](AppState &a) { a.taskState().updateTask("A", inputNamed("Edited")); },
                       {taskA, taskB},
                       QStringLiteral("Could not update task: denied")},
        TaskActionCase{
            "UpdateStoredReloadFails",
            [](MockBackend &s) {
                // Matches the id exactly but accepts any input. The scripted answer and the
                // expected first row are the same renamed copy of A, so a stored edit has to
                // outlive the failed reload.
                EXPECT_CALL(s.items, updateItem(QString("A"), _))
                    .WillOnce(returnReady(ServiceResult<Item>(renamed(taskA, "Edited"))));
                EXPECT_CALL(s.items, fetchItems()).WillOnce(returnReady(ItemsResult(backendFailure("offline"))));
            },
            [](AppState &a) { a.taskState().updateTask("A", inputNamed("Edited")); },
            {renamed(taskA, "Edited"), taskB},
            QStringLiteral("Failed to refresh tasks: offline")},
        TaskActionCase{"DeleteRefused",
                       [](MockBackend &s) {
                           // After the refusal A must be back in first place, before B, and not
                           // appended at the end.
                           EXPECT_CALL(s.items, deleteItem(QString("A")))
                               .WillOnce(returnReady(ServiceResult<Done>(backendFailure("denied"))));
                       },
                       [](AppState &a) { a.taskState().deleteTask("A"); },
                       {taskA, taskB},
                       QStringLiteral("Could not delete task: denied")},
        TaskActionCase{
            "DeleteStoredReloadFails",
            [](MockBackend &s) {
                EXPECT_CALL(s.items, deleteItem(QString("A"))).WillOnce(returnReady(ServiceResult<Done>(Done{})));
                EXPECT_CALL(s.items, fetchItems()).WillOnce(returnReady(ItemsResult(backendFailure("offline"))));
            },
            [](AppState &a) { a.taskState().deleteTask("A"); },
            {taskB},
            QStringLiteral("Failed to refresh tasks: offline")},
        TaskActionCase{"ToggleRefused",
                       [](MockBackend &s) {
                           // An ordinary task is written through toggleItemComplete, which gets
                           // the id and the new state. The null date passed by the act has no part
                           // in this call.
                           EXPECT_CALL(s.items, toggleItemComplete(QString("B"), true))
                               .WillOnce(returnReady(ServiceResult<Item>(backendFailure("denied"))));
                       },
                       [](AppState &a) { a.taskState().toggleTaskCompletion("B", true, QDateTime()); },
                       {taskA, taskB},
                       QStringLiteral("Could not update completion: denied")},
        TaskActionCase{
            "ToggleStoredReloadFails",
            [](MockBackend &s) {
                EXPECT_CALL(s.items, toggleItemComplete(QString("B"), true))
                    .WillOnce(returnReady(ServiceResult<Item>(completed(taskB))));
                EXPECT_CALL(s.items, fetchItems()).WillOnce(returnReady(ItemsResult(backendFailure("offline"))));
            },
            [](AppState &a) { a.taskState().toggleTaskCompletion("B", true, QDateTime()); },
            {taskA, completed(taskB)},
            QStringLiteral("Failed to refresh tasks: offline")},
        TaskActionCase{"ToggleUnknownDoesNothing",
                       [](MockBackend &) {},
                       [](AppState &a) { a.taskState().toggleTaskCompletion("Z", true, QDateTime()); },
                       {taskA, taskB},
                       std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

using TaskActionPaths = AppStateFixture;

TEST_F(TaskActionPaths, ARecurringCreationShowsFirstWithoutADate)
{
    QList<Item> firstSeen;
    // Reads the list inside the slot, so the row has to be stored before the signal is sent.
    // Keeping just the first non-empty list matters because the refused creation removes the row
    // again before createTask returns.
    QObject::connect(&state->taskState(), &TaskState::tasksChanged, state.get(), [&] {
        if (firstSeen.isEmpty())
            firstSeen = state->taskState().tasks();
    });
    ItemInput input = inputNamed("Daily");
    input.recurring = true;
    input.calendarDate = start;
    // The backend must receive the input as given, with its date. Leaving the date out concerns
    // the temporary row alone.
    EXPECT_CALL(backend.items, createItem(input))
        .WillOnce(returnReady(ServiceResult<Item>(backendFailure("signed out"))));
    state->taskState().createTask(input);
    // Stops the test here if no row was seen, since first() on an empty list is not allowed.
    ASSERT_EQ(firstSeen.size(), 1);
    EXPECT_EQ(firstSeen.first().userId, "local");
    EXPECT_EQ(firstSeen.first().type, ItemType::recurring);
    EXPECT_FALSE(firstSeen.first().calendarDate);
}

TEST_F(TaskActionPaths, ARecurringCompletionStaysPendingForTheWaitThenReloads)
{
    Item daily = makeTask("R", 10000);
    daily.recurring = true;
    daily.consistencyDays = {1, 3};
    seedTasks({daily});
    Item record = completed(makeTask("C", 20000));
    record.parentRecurringId = "R";

    // Takes the recurring task itself and the day being completed. The answer is a separate
    // record, C, which points back to R through parentRecurringId.
    EXPECT_CALL(backend.items, createRecurringCompletion(daily, start))
        .WillOnce(returnReady(ServiceResult<Item>(record)));
    state->taskState().toggleTaskCompletion("R", true, start);
    // The backend has already answered at this point, yet R is still pending and the record is not
    // in the list. Both change after the wait.
    EXPECT_EQ(state->taskState().pendingRecurringCompletions(), QSet<QString>{"R"});
    EXPECT_EQ(state->taskState().tasks(), QList<Item>{daily});

    // Stops one millisecond short of the wait: 899 ms must not reload, and the further 1 ms brings
    // the total to 900 ms and triggers it.
    clock.advance(899ms);
    // Closes the first stage by checking the creation, so that the reload is expected from here on
    // and not earlier.
    backend.verifyAndClear();
    EXPECT_CALL(backend.items, fetchItems()).WillOnce(returnReady(ItemsResult(QList{daily, record})));
    clock.advance(1ms);
    EXPECT_TRUE(state->taskState().pendingRecurringCompletions().isEmpty());
    EXPECT_EQ(state->taskState().tasks(), (QList<Item>{daily, record}));
}

TEST_F(TaskActionPaths, UndoingARecordedCompletionDeletesItTodayAndUnchecksItOtherDays)
{
    Item record = completed(makeTask("C", 20000));
    record.parentRecurringId = "R";
    seedTasks({record});

    // Two days before start, undoing unchecks the record. The refusal keeps C in the list, which
    // the second half of the test needs.
    EXPECT_CALL(backend.items, toggleItemComplete(QString("C"), false))
        .WillOnce(returnReady(ServiceResult<Item>(backendFailure("denied"))));
    state->taskState().toggleTaskCompletion("C", false, start.addDays(-2));
    EXPECT_EQ(state->accountState().errorMessage(), "Could not update completion: denied");
    backend.verifyAndClear();

    // For the day of start the same call deletes the record instead. The two paths also report
    // different messages, which shows which one was taken.
    EXPECT_CALL(backend.items, deleteItem(QString("C")))
        .WillOnce(returnReady(ServiceResult<Done>(backendFailure("denied"))));
    state->taskState().toggleTaskCompletion("C", false, start);
    EXPECT_EQ(state->accountState().errorMessage(), "Could not revert recurring task: denied");
    EXPECT_EQ(state->taskState().tasks(), QList<Item>{record});
}
