/*
 * Drives a TaskListSection without any widgets: the tests change its filter, chosen days, passing
 * completions or the stored items, then read back the model's rows and signals, the drag and the
 * row motion. The section works on the same TaskState the tests write to, so a pick in the section
 * shows in the state's flags and a flag set in the state shows in the section. Edits to the store
 * arrive only through an awaited refresh. Taps, toggles and moves are recorded and not carried
 * out, so the list keeps its order after a drop.
 */
#include "screens/tasks/TaskListSection.h"

#include "TaskScreenFixture.h"
#include "support/ManualAnimationDriver.h"

#include <algorithm>
#include <functional>

using namespace wenu;

namespace {

class TaskListSectionTest : public TaskScreenFixture
{
protected:
    // A and B are open on the 5th, the clock's today, done is complete on that day and monday is
    // open on the 9th. The list therefore starts as A, B; done needs the completed filter and
    // monday needs its day chosen.
    TaskListSectionTest()
    {
        Item done = task("done");
        done.complete = true;
        load({task("A"), task("B"), done, task("monday", 9)});
    }

    // Reads the section's model, so it gives the filtered rows as shown, where the fixture's
    // taskIds() gives the state's full list.
    QStringList rows() const
    {
        QStringList ids;
        for (int row = 0; row < section.model().rowCount(); ++row)
            ids << section.model().item(row).id;
        return ids;
    }

    // The state, clock and zone it takes belong to the base class, so they exist before it and
    // outlive it. The constructor's load() runs when the section is already built, so the items
    // reach it as a later change of the state.
    TaskListSection section{tasks, recordingActions(), clock, berlin};
};

TEST_F(TaskListSectionTest, ThePickerWritesTheStatesFlags)
{
    struct Step
    {
        TaskFilterMode picked;
        // The completed flag first, then the recurring one, in the order the check below reads
        // them.
        TaskFilterFlags flags;
        QStringList rows;
        QString empty;
    };
    // The steps run on one section, each from the flags the last one left. Picking recurring
    // leaves the completed flag as it was: after complete the flags are {true, true}, after
    // incomplete {false, true}. Picking it twice in a row must change nothing, as a pick is no
    // toggle.
    const QList<Step> steps{
        {TaskFilterMode::complete, {true, false}, {"done"}, "No completed tasks."},
        {TaskFilterMode::recurring, {true, true}, {}, "No recurring tasks scheduled."},
        {TaskFilterMode::recurring, {true, true}, {}, "No recurring tasks scheduled."},
        {TaskFilterMode::incomplete, {false, false}, {"A", "B"}, "No tasks here yet."},
        {TaskFilterMode::recurring, {false, true}, {}, "No recurring tasks scheduled."},
    };
    for (const Step &step : steps) {
        section.selectFilterMode(step.picked);
        EXPECT_EQ((TaskFilterFlags{tasks.tasksShowCompleted(), tasks.tasksShowRecurring()}), step.flags);
        EXPECT_EQ(section.filterMode(), step.picked);
        EXPECT_EQ(rows(), step.rows);
        EXPECT_EQ(section.emptyStateText(), step.empty);
        EXPECT_EQ(section.showsCalendar(), step.picked != TaskFilterMode::recurring);
    }
    // Leaving the recurring mode (the filter button does) returns to the mode before it.
    tasks.setTasksShowRecurring(false);
    // The last step left {false, true}, so clearing the recurring flag gives {false, false}, which
    // reads as incomplete.
    EXPECT_EQ(section.filterMode(), TaskFilterMode::incomplete);
}

TEST_F(TaskListSectionTest, AReloadSignalsOnlyTheRowsItChanged)
{
    struct Case
    {
        const char *name;
        std::function<void(QList<Item> &)> edit;
        // The first and last row of each dataChanged expected, in order.
        QList<std::pair<int, int>> signalled;
        bool reset;
        QStringList rows;
    };
    // The edits pile up in one store, so the order counts: the last case takes A out of the list.
    // Indexes are those of the full list (0 A, 1 B, 2 done, 3 monday). Neighbouring rows that both
    // changed share one signal, {0, 1}, while a change in which rows are shown is a reset without
    // row signals.
    const Case cases[] = {
        {"a shown row renamed", [](QList<Item> &items) { items[1].name = "B2"; }, {{1, 1}}, false, {"A", "B"}},
        {"a hidden row renamed", [](QList<Item> &items) { items[2].name = "finished"; }, {}, false, {"A", "B"}},
        {"both shown rows changed",
         [](QList<Item> &items) { items[0].expectedMinutes = 5, items[1].name = "B3"; },
         {{0, 1}},
         false,
         {"A", "B"}},
        {"a shown row completed", [](QList<Item> &items) { items[0].complete = true; }, {}, true, {"B"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.edit(store.items);
        QList<std::pair<int, int>> signalled;
        int resets = 0;
        // Declared after the counters it feeds, so it is destroyed first at the end of each turn.
        // That drops both connections before the captured locals go, and the next case counts from
        // zero.
        QObject listener;
        QObject::connect(&section.model(), &QAbstractItemModel::dataChanged, &listener,
                         [&](const QModelIndex &first, const QModelIndex &last) {
                             signalled.append({first.row(), last.row()});
                         });
        QObject::connect(&section.model(), &QAbstractItemModel::modelReset, &listener, [&] { ++resets; });
        awaitTask(tasks.refreshTasks());
        EXPECT_EQ(signalled, c.signalled);
        EXPECT_EQ(resets, c.reset ? 1 : 0);
        EXPECT_EQ(rows(), c.rows);
        // What the rows show is the published item, signalled or not.
        for (int row = 0; row < section.model().rowCount(); ++row) {
            const Item &shown = section.model().item(row);
            // Looked up by id, since a row number in the filtered list is no index into the full
            // one.
            const auto stored = std::find_if(tasks.tasks().cbegin(), tasks.tasks().cend(),
                                             [&shown](const Item &item) { return item.id == shown.id; });
            ASSERT_NE(stored, tasks.tasks().cend());
            EXPECT_EQ(shown, *stored);
        }
    }
}

// Opening a task's editor marks its row; moving the mark must neither
// rebuild the rows nor lose it when the list reloads afterwards.
TEST_F(TaskListSectionTest, TheEditingMarkMovesWithoutRebuildingTheRows)
{
    struct Step
    {
        std::optional<QString> editing;
        QList<std::pair<int, int>> signalled;
    };
    // A signal spans the row losing the mark and the row gaining it. From B to A that is {0, 1}; A
    // again gives none; done is not among the rows, so only A's old row 0 is signalled; going from
    // there to no editor touches no row.
    const QList<Step> steps{
        {"B", {{1, 1}}}, {"A", {{0, 1}}}, {"A", {}}, {"done", {{0, 0}}}, {std::nullopt, {}}, {"B", {{1, 1}}},
    };
    int changes = 0;
    int resets = 0;
    QList<std::pair<int, int>> signalled;
    QObject listener;
    QObject::connect(&section, &TaskListSection::changed, &listener, [&] { ++changes; });
    QObject::connect(&section.model(), &QAbstractItemModel::modelReset, &listener, [&] { ++resets; });
    QObject::connect(&section.model(), &QAbstractItemModel::dataChanged, &listener,
                     [&](const QModelIndex &first, const QModelIndex &last) {
                         signalled.append({first.row(), last.row()});
                     });
    for (const Step &step : steps) {
        SCOPED_TRACE(step.editing.value_or("none").toStdString());
        signalled.clear();
        section.setEditingTaskId(step.editing);
        EXPECT_EQ(signalled, step.signalled);
        // With no editor open the optional is empty and equals no id, so each row has to be
        // unmarked.
        for (int row = 0; row < section.model().rowCount(); ++row)
            EXPECT_EQ(section.model().isEditing(row), section.model().item(row).id == step.editing) << row;
    }
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(resets, 0);

    // Renaming A gives the reload something to publish. The mark has to be on B, row 1, after it.
    store.items[0].name = "A2";
    awaitTask(tasks.refreshTasks());
    EXPECT_TRUE(section.model().isEditing(1));
    EXPECT_FALSE(section.model().isEditing(0));
}

TEST_F(TaskListSectionTest, RowsReportTapsAndTheCompletionAskedFor)
{
    // B is marked completed for now while its item is still open, so it stays in the incomplete
    // list.
    section.setTransientCompleted({"B"});
    EXPECT_EQ(rows(), (QStringList{"A", "B"}));
    // A toggle asks for the opposite of what the row shows: true for the open A, false for B,
    // which shows as completed, and false for done under the completed filter.
    section.tapRow(0);
    section.toggleRow(0);
    section.toggleRow(1);
    section.setTransientCompleted({});
    section.selectFilterMode(TaskFilterMode::complete);
    section.toggleRow(0);
    EXPECT_EQ(taps, QStringList{"A"});
    EXPECT_EQ(toggles, (QList<std::pair<QString, bool>>{{"A", true}, {"B", false}, {"done", false}}));

    section.selectFilterMode(TaskFilterMode::recurring);
    section.toggleRow(0);
    EXPECT_EQ(toggles.size(), 3) << "templates are listed without checkboxes";
}

TEST_F(TaskListSectionTest, ADragEndsWhenTheListOrItsDayOrFilterChanges)
{
    const QList<std::pair<const char *, std::function<void()>>> changes{
        {"the items", [this] { tasks.showLoadedTasks(tasks.tasks() + QList<Item>{task("C")}); }},
        {"the completed filter", [this] { section.selectFilterMode(TaskFilterMode::complete); }},
        {"the selected day", [this] { tasks.setTasksSelectedDate(day(6)); }},
    };
    // Filter and day are put back before the drag begins, because changing either of them during a
    // drag ends it. Each change then meets a drag of A hovering over B.
    for (const auto &[what, change] : changes) {
        section.selectFilterMode(TaskFilterMode::incomplete);
        tasks.setTasksSelectedDate(day(5));
        section.beginDrag(0);
        section.dragEnter(1);
        change();
        EXPECT_FALSE(section.drag().isDragging()) << what;
        EXPECT_EQ(section.drag().currentHoverIndex(), std::nullopt) << what;
    }
    // Only the end of a range is set: the drag goes on.
    tasks.setTasksSelectedDate(day(5));
    section.beginDrag(0);
    tasks.setTasksRangeEndDate(day(6));
    EXPECT_TRUE(section.drag().isDragging());

    section.dragEnter(1);
    // The first change above added C, so the rows are A, B, C. A dropped on B lands after it, at
    // index 1 of the full list.
    EXPECT_TRUE(section.drop(1));
    EXPECT_EQ(moves, (QList<std::pair<QString, qsizetype>>{{"A", 1}}));
}

TEST_F(TaskListSectionTest, CalendarTapsChooseWhatTheListShows)
{
    section.tapDay(9);
    EXPECT_TRUE(section.calendar().isSelectingRange());
    EXPECT_EQ(rows(), QStringList{"monday"});
    // The second tap lies before the first and still becomes the range's end. Rows of both the 5th
    // and the 9th show, so the list takes the two days in either order.
    section.tapDay(5);
    EXPECT_EQ(tasks.tasksRangeEndDate(), day(5));
    EXPECT_EQ(rows(), (QStringList{"A", "B", "monday"}));
    section.changeMonth(1);
    // Midnight on 1 April in Berlin is still 31 March, 22:00 in UTC, so the month is read in
    // Berlin time.
    EXPECT_EQ(tasks.tasksDisplayedMonth().toTimeZone(berlin).date().month(), 4);
    EXPECT_EQ(rows(), (QStringList{"A", "B", "monday"})) << "paging leaves the choice alone";
}

// The strike animates in, the row fades 0.4 s after the change, and a row
// made open again shows at once and for good.
TEST_F(TaskListSectionTest, ACompletedRowIsStruckThenFades)
{
    AnimatedValue::setAnimationsEnabled(true);
    ManualAnimationDriver animations;
    // Moves the clock and the animations by the same time, the clock first, so that whatever falls
    // due on the clock is under way before the animations go on.
    const auto step = [&](int ms) {
        advance(ms);
        animations.advanceBy(std::chrono::milliseconds(ms));
    };
    const TaskRowMotion &motion = section.motion();
    EXPECT_EQ(motion.strikeProgress("A", false), 0);

    section.setTransientCompleted({"A"});
    // Times since the change: at 125 ms the strike is part way, at 275 it is whole and the row
    // still opaque, at 425 the fade has begun, and at 725 the row is gone.
    step(125);
    EXPECT_GT(motion.strikeProgress("A", true), 0);
    EXPECT_LT(motion.strikeProgress("A", true), 1);
    step(150);
    EXPECT_EQ(motion.strikeProgress("A", true), 1);
    EXPECT_EQ(motion.opacity("A"), 1);
    step(150);
    EXPECT_LT(motion.opacity("A"), 1);
    step(300);
    EXPECT_EQ(motion.opacity("A"), 0);

    // Back to open before the fade starts: it never starts.
    section.setTransientCompleted({"B"});
    // 100 ms is well short of the 400 at which the fade would start. The 600 that follow go past
    // that point, so a fade left pending would show in the opacity.
    step(100);
    section.setTransientCompleted({});
    EXPECT_EQ(motion.strikeProgress("B", false), 0);
    step(600);
    EXPECT_EQ(motion.opacity("B"), 1);

    // A row that appears already done shows struck and stays visible.
    section.selectFilterMode(TaskFilterMode::complete);
    EXPECT_EQ(motion.strikeProgress("done", true), 1);
    step(1000);
    EXPECT_EQ(motion.opacity("done"), 1);
}

} // namespace
