/*
 * Checks how tasks get their sort indexes and how moves are written to the backend. A move takes
 * the midpoint between its new neighbours, half the first index at the top, or 10000 past the last
 * at the end, and a crowded spot leads to renumbering in steps of 10000. Tasks loaded without an
 * index are numbered after the largest one present. Part of this work is queued, so several tests
 * call runQueued before they look at the result, and the last tests cover the order between
 * numbering, creation and move writes.
 */
#include "AppStateFixture.h"

using namespace wenu;

using ::testing::_;
using ::testing::InSequence;

namespace {

ServiceResult<Done> done()
{
    return Done{};
}

// Names tasks by position, so {10000, nullopt} gives A with index 10000 and B without one. The
// names stay letters for up to 26 entries.
QList<Item> tasksWith(const QList<std::optional<qint64>> &indexes)
{
    QList<Item> tasks;
    for (qsizetype i = 0; i < indexes.size(); ++i)
        tasks << makeTask(QString(QChar(char16_t(u'A' + i))), indexes.at(i));
    return tasks;
}

// Keeps the optionals, so that a missing index is not mistaken for zero when lists are compared.
QList<std::optional<qint64>> indexesOf(const QList<Item> &tasks)
{
    QList<std::optional<qint64>> indexes;
    for (const Item &task : tasks)
        indexes << task.sortIndex;
    return indexes;
}

} // namespace

// calculateSortIndex over a list, and whether it asks for a renumbering.
struct SortIndexCase
{
    const char *name;
    QList<std::optional<qint64>> indexes; // of tasks A, B, C…
    QString moved;
    // Target position, counted with the moved task taken out. In A, B, C, moving C to 1 puts it
    // between A and B. A value past the end, such as 5 in a list of two, means the end.
    qint64 newIndex;
    qint64 expected;
    bool renumbers;
};

class SortIndexChoice : public AppStateFixture, public ::testing::WithParamInterface<SortIndexCase>
{
};

TEST_P(SortIndexChoice, PicksTheIndexAndRenumbersWhenCrowded)
{
    const SortIndexCase &c = GetParam();
    seedTasks(tasksWith(c.indexes));
    if (c.renumbers) {
        // WillRepeatedly also accepts no call at all, so the renumbers flag allows these writes
        // but does not prove they happen. The returned index is what each case pins down.
        EXPECT_CALL(backend.items, updateItemSortIndex(_, _)).WillRepeatedly(returnReady(done()));
        EXPECT_CALL(backend.items, updateItemSortIndexes(_)).WillRepeatedly(returnReady(done()));
    }
    EXPECT_EQ(state->taskState().calculateSortIndex(c.newIndex, c.moved), c.expected);
    // Runs the work that the calculation queued while the expectations above are still in force.
    runQueued();
}

// At the top the first index is halved in whole numbers: 10000 gives 5000, 3 gives 1, 2 gives 1.
// Between 10000 and 10009 the midpoint is 10004 but the gap of 9 is crowded, while a gap of 10
// gives 10005 and is enough. In TopWithoutIndex B first becomes 60000, and half of that is 30000.
// In EndAfterNone B becomes 20000, so A goes to 30000.
INSTANTIATE_TEST_SUITE_P(
    AppState, SortIndexChoice,
    ::testing::Values(SortIndexCase{"OnlyTaskPastItself", {10000}, "A", 1, 10000, false},
                      SortIndexCase{"TopHalvesFirst", {50000, 10000}, "A", 0, 5000, false},
                      SortIndexCase{"TopUnderThree", {50000, 3}, "A", 0, 1, false},
                      // A neighbour without an index is numbered (and written) first, after the largest.
                      SortIndexCase{"TopWithoutIndex", {50000, std::nullopt}, "A", 0, 30000, true},
                      // A first index of 1 leaves no room: the tie is renumbered away.
                      SortIndexCase{"TopOverOneRenumbers", {50000, 1}, "A", 0, 1, true},
                      SortIndexCase{"TopOverTwo", {50000, 2}, "A", 0, 1, false},
                      SortIndexCase{"Between", {10000, 20000, 30000}, "C", 1, 15000, false},
                      SortIndexCase{"BetweenCrowded", {10000, 10009, 30000}, "C", 1, 10004, true},
                      SortIndexCase{"BetweenJustRoom", {10000, 10010, 30000}, "C", 1, 10005, false},
                      SortIndexCase{"EndAfterIndex", {10000, 30000}, "A", 5, 40000, false},
                      // Not 10000 again, the index the moved task already had.
                      SortIndexCase{"EndAfterNone", {10000, std::nullopt}, "A", 5, 30000, true}),
    [](const auto &info) { return std::string(info.param.name); });

using TaskOrdering = AppStateFixture;

// Position 2 is counted after A is taken out, so A lands between C at 30000 and D at 40000 and
// gets 35000. The other three rows keep their indexes and need no write.
TEST_F(TaskOrdering, MoveWritesOnlyTheMovedTaskBetweenItsNewNeighbours)
{
    seedTasks(tasksWith({10000, 20000, 30000, 40000}));
    EXPECT_CALL(backend.items, updateItemSortIndex(QString("A"), 35000)).WillOnce(returnReady(done()));
    state->taskState().reorderTasks("A", 2);
    EXPECT_EQ(idsOf(state->taskState().tasks()), (QStringList{"B", "C", "A", "D"}));
    EXPECT_EQ(state->taskState().tasks().at(2).sortIndex, 35000);
    EXPECT_FALSE(state->accountState().errorMessage());
}

TEST_F(TaskOrdering, UnknownTaskOrOwnPositionWritesNothing)
{
    seedTasks(tasksWith({10000, 20000}));
    state->taskState().reorderTasks("Z", 0);
    // B already stands at position 1, so this is a move to its own place.
    state->taskState().reorderTasks("B", 1);
    EXPECT_EQ(idsOf(state->taskState().tasks()), (QStringList{"A", "B"}));
}

TEST_F(TaskOrdering, FailedWriteReportsAndReloadsTheBackendOrder)
{
    const QList<Item> stored = tasksWith({10000, 20000});
    seedTasks(stored);
    InSequence order;
    EXPECT_CALL(backend.items, updateItemSortIndex(QString("B"), 5000))
        .WillOnce(returnReady(ServiceResult<Done>(backendFailure("offline"))));
    // The order B, A shown by the move is undone by this reload and not by a local rollback. The
    // sequence requires the fetch to come after the failed write.
    EXPECT_CALL(backend.items, fetchItems()).WillOnce(returnReady(ServiceResult<QList<Item>>(stored)));
    state->taskState().reorderTasks("B", 0);
    EXPECT_EQ(state->accountState().errorMessage(), "Failed to reorder task: offline");
    EXPECT_EQ(idsOf(state->taskState().tasks()), (QStringList{"A", "B"}));
}

TEST_F(TaskOrdering, MoveToTheTopOverIndexOneEndsStrictlyOrdered)
{
    seedTasks(tasksWith({1, 20000, 30000}));
    // The moved task's own write, then the renumbering of the new order.
    InSequence order;
    // Half of A's index 1 leaves no whole number between zero and A, so C is written with 1 as
    // well and ties with it. The renumbering then writes C a second time, at 10000, and moves A
    // and B up behind it.
    EXPECT_CALL(backend.items, updateItemSortIndex(QString("C"), 1)).WillOnce(returnReady(done()));
    EXPECT_CALL(backend.items, updateItemSortIndex(QString("C"), 10000)).WillOnce(returnReady(done()));
    EXPECT_CALL(backend.items, updateItemSortIndex(QString("A"), 20000)).WillOnce(returnReady(done()));
    EXPECT_CALL(backend.items, updateItemSortIndex(QString("B"), 30000)).WillOnce(returnReady(done()));
    state->taskState().reorderTasks("C", 0);
    // Lets the queued renumbering finish, since the final indexes are read right after.
    runQueued();
    EXPECT_EQ(idsOf(state->taskState().tasks()), (QStringList{"C", "A", "B"}));
    EXPECT_EQ(indexesOf(state->taskState().tasks()), (QList<std::optional<qint64>>{10000, 20000, 30000}));
}

// Position times 10000, counting from one, is the target: A and C already have 10000 and 30000 and
// are skipped, B goes from 15000 to 20000 and D from 31000 to 40000. B's failed write neither
// stops D's nor takes back B's new local index, and it leaves no message.
TEST_F(TaskOrdering, RenumberingSkipsTasksAlreadyInPlaceAndIgnoresFailures)
{
    seedTasks(tasksWith({10000, 15000, 30000, 31000}));
    InSequence order;
    EXPECT_CALL(backend.items, updateItemSortIndex(QString("B"), 20000))
        .WillOnce(returnReady(ServiceResult<Done>(backendFailure("offline"))));
    EXPECT_CALL(backend.items, updateItemSortIndex(QString("D"), 40000)).WillOnce(returnReady(done()));
    state->taskState().renumberSortIndexes();
    EXPECT_EQ(indexesOf(state->taskState().tasks()), (QList<std::optional<qint64>>{10000, 20000, 30000, 40000}));
    EXPECT_FALSE(state->accountState().errorMessage());
}

// Missing indexes go after the largest present one, in list order, and only
// those rows are written, all in one request.
struct MissingIndexCase
{
    const char *name;
    QList<std::optional<qint64>> loaded;
    // Goes with loaded position by position, so it needs at least as many entries.
    QList<std::optional<qint64>> expected;
};

class MissingSortIndexes : public AppStateFixture, public ::testing::WithParamInterface<MissingIndexCase>
{
};

TEST_P(MissingSortIndexes, GoAfterTheLargest)
{
    const MissingIndexCase &c = GetParam();
    const QList<Item> loaded = tasksWith(c.loaded);
    QList<Item> numbered;
    for (qsizetype i = 0; i < loaded.size(); ++i) {
        // Collects the rows without an index, in list order and with their expected numbers, which
        // is exactly the batch the backend should get.
        if (!loaded.at(i).sortIndex) {
            numbered << loaded.at(i);
            numbered.last().sortIndex = c.expected.at(i);
        }
    }
    // A list with every index present expects no batch. Where there is one it fails on purpose:
    // the new numbers must stay in the local list and no message may appear.
    if (!numbered.isEmpty())
        EXPECT_CALL(backend.items, updateItemSortIndexes(numbered))
            .WillOnce(returnReady(ServiceResult<Done>(backendFailure("ignored"))));
    EXPECT_CALL(backend.items, fetchItems()).WillOnce(returnReady(ServiceResult<QList<Item>>(loaded)));
    state->taskState().refreshTasks();
    EXPECT_EQ(indexesOf(state->taskState().tasks()), c.expected);
    EXPECT_FALSE(state->accountState().errorMessage());
}

// With 10000, none, 30000 the middle task gets 30000 + 10000 = 40000 and still stays in the
// middle, as numbering does not sort the list. Without any index the count starts at 10000.
INSTANTIATE_TEST_SUITE_P(
    AppState, MissingSortIndexes,
    ::testing::Values(MissingIndexCase{"MiddleOfThree", {10000, std::nullopt, 30000}, {10000, 40000, 30000}},
                      MissingIndexCase{"NoneAtAll", {std::nullopt, std::nullopt}, {10000, 20000}},
                      // After deletions the old (position + 1) × 10000 would land above 50000.
                      MissingIndexCase{"AfterDeletions", {50000, 60000, std::nullopt}, {50000, 60000, 70000}},
                      MissingIndexCase{"AllPresent", {30000, 10000}, {30000, 10000}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(TaskOrdering, ApplyingInputKeepsIdentityAndDropsDerivedFields)
{
    Item task = makeTask("A", 20000);
    task.calendarDate = start;
    task.projectId = "p1";
    ItemInput input{};
    input.name = "Renamed";
    input.type = ItemType::event;
    input.priority = Priority::high;

    // The input carries no date, yet the task's own date is expected to remain, while its
    // projectId is expected to go.
    const Item kept = applyingInput(task, input);
    EXPECT_EQ(kept.name, "Renamed");
    EXPECT_EQ(kept.type, ItemType::event);
    EXPECT_EQ(kept.calendarDate, start);
    EXPECT_EQ(kept.sortIndex, 20000);
    EXPECT_FALSE(kept.projectId);

    input.recurring = true;
    // The recurring flag wins over the event type still set in the input, and it also drops the
    // date that the first call kept.
    const Item recurring = applyingInput(task, input);
    EXPECT_EQ(recurring.type, ItemType::recurring);
    EXPECT_FALSE(recurring.calendarDate);
}

// Requests may overtake each other on the way: numbering sent before a move
// is answered before the move's own write goes out, or it could land after the
// move and undo it.
TEST_F(TaskOrdering, AMoveWaitsUntilTheNumberingSentBeforeItWasAnswered)
{
    // A has no index, so the move first sends a batch that numbers it. That answer is held back
    // through the deferred to open the window this test is about.
    seedTasks(tasksWith({std::nullopt, 10000, 20000}));
    Deferred<ServiceResult<Done>> numbering;
    bool numberingAnswered = false;
    EXPECT_CALL(backend.items, updateItemSortIndexes(_))
        .WillOnce([numbering](auto &&...) -> QCoro::Task<ServiceResult<Done>> { co_return co_await numbering; });
    EXPECT_CALL(backend.items, updateItemSortIndex(QString("C"), _)).WillOnce([&](auto &&...) {
        EXPECT_TRUE(numberingAnswered) << "the move went out before the numbering was answered";
        return ready(done());
    });
    state->taskState().reorderTasks("C", 0);
    runQueued();
    // The list shows the new order at once. Just the write to the backend waits.
    EXPECT_EQ(idsOf(state->taskState().tasks()), (QStringList{"C", "A", "B"}));

    // Set before settling, because settling may resume the waiting move at once and its check
    // reads this flag.
    numberingAnswered = true;
    // Settles through a copy, which works because copies of the deferred share one pending answer
    // with the one captured in the mock action.
    Deferred<ServiceResult<Done>>(numbering).settle(done());
    runQueued();
    // A second pass for work that the first one may have queued.
    runQueued();
    ::testing::Mock::VerifyAndClearExpectations(&backend.items);
}

TEST_F(TaskOrdering, AMoveRightAfterACreationKeepsItsNewPlace)
{
    seedTasks({makeTask("A", 10000), makeTask("B", 20000)});
    Item stored = makeTask("N");
    EXPECT_CALL(backend.items, createItem(_)).WillOnce(returnReady(ServiceResult<Item>(stored)));
    EXPECT_CALL(backend.items, fetchItems())
        .WillOnce(returnReady(ServiceResult<QList<Item>>(QList{makeTask("A", 10000), makeTask("B", 20000), stored})));
    // The reload after the write numbers the new task at once.
    Item numbered = stored;
    // The stored item arrives without an index and the largest present is 20000, so the reload
    // gives it 30000.
    numbered.sortIndex = 30000;
    EXPECT_CALL(backend.items, updateItemSortIndexes(QList{numbered})).WillOnce(returnReady(done()));
    ItemInput input{};
    input.name = "N";
    state->taskState().createTask(input);
    runQueued();
    ASSERT_EQ(state->taskState().tasks().last().sortIndex, 30000);

    // Half of A's 10000 is 5000. The move has to start from the numbered N and must not be
    // overtaken by the numbering sent during the creation.
    EXPECT_CALL(backend.items, updateItemSortIndex(QString("N"), 5000)).WillOnce(returnReady(done()));
    state->taskState().reorderTasks("N", 0);
    EXPECT_EQ(idsOf(state->taskState().tasks()), (QStringList{"N", "A", "B"}));
    EXPECT_EQ(state->taskState().tasks().first().sortIndex, 5000);
}
