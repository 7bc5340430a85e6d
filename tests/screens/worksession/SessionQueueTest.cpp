/*
 * Checks which tasks belong to a session's queue on a given day, how progress and time left follow
 * from their estimates, and the arithmetic of dragging a queue row. Small builders make items
 * whose name equals their id, so a queue can be compared as a plain list of ids. The drag tests
 * follow a drop in steps: pixels become a target row, the rows between make room, and the target
 * row becomes an index in the full task list.
 */
#include "screens/worksession/SessionQueue.h"
#include "screens/worksession/QueueDrag.h"

#include <gtest/gtest.h>

namespace wenu {
namespace {

// Without further arguments the task is undated, unfinished and has no estimate.
Item task(const QString &id, std::optional<QDateTime> day = std::nullopt, bool complete = false,
          std::optional<qint64> minutes = std::nullopt)
{
    Item item{};
    item.id = id;
    item.name = id;
    item.calendarDate = day;
    item.complete = complete;
    item.expectedMinutes = minutes;
    return item;
}

// Carries no calendar date, so its weekday list is all that can place it on a day.
Item recurring(const QString &id, QList<qint64> days, bool complete = false)
{
    Item item = task(id, std::nullopt, complete);
    item.recurring = true;
    item.consistencyDays = days;
    return item;
}

// One day's occurrence of a recurring task, tied to it by the parent's id.
Item instanceOf(const QString &id, const QString &parent, const QDateTime &day)
{
    Item item = task(id, day);
    item.parentRecurringId = parent;
    return item;
}

QStringList ids(const QList<Item> &items)
{
    QStringList result;
    for (const Item &item : items)
        result << item.id;
    return result;
}

// Wednesday 15 May 2024, 06:30 in Berlin: still Tuesday evening in Los Angeles.
const QDateTime now = QDateTime(QDate(2024, 5, 15), QTime(4, 30), Qt::UTC);
const QTimeZone berlin("Europe/Berlin");
const QTimeZone losAngeles("America/Los_Angeles");
// Weekdays count from Monday as 1, as in QDate::dayOfWeek().
constexpr qint64 tuesday = 2;
constexpr qint64 wednesday = 3;

// Noon is far from both midnights, so the moment is well inside that date in its own zone. In
// another zone it may fall at a very different hour: noon on the 14th in Los Angeles is 21:00 on
// the 14th in Berlin.
QDateTime dayIn(const QTimeZone &zone, int day)
{
    return QDateTime(QDate(2024, 5, day), QTime(12, 0), zone);
}

TEST(SessionQueue, TodayIsTheDayAndWeekdayOfTheUsersZone)
{
    const QList<Item> tasks = {
        task("wed-berlin", dayIn(berlin, 15)),   task("tue-la", dayIn(losAngeles, 14)), task("undated"),
        recurring("on-wednesdays", {wednesday}), recurring("on-tuesdays", {tuesday}),   recurring("no-days", {}),
    };
    // The same instant gives two different queues. Undated tasks and recurring ones without
    // weekdays are in neither.
    EXPECT_EQ(ids(sessionTaskQueue(tasks, now, berlin)), QStringList({"wed-berlin", "on-wednesdays"}));
    EXPECT_EQ(ids(sessionTaskQueue(tasks, now, losAngeles)), QStringList({"tue-la", "on-tuesdays"}));
}

// Sunday 31 March 2024 in Berlin has 23 hours: its bounds are its own
// midnights, whatever the hours between.
TEST(SessionQueue, TodayRunsFromItsMidnightToTheNextAcrossAClockChange)
{
    const QDate shortDay(2024, 3, 31);
    const QDateTime midnight = shortDay.startOfDay(berlin);
    const QDateTime nextMidnight = shortDay.addDays(1).startOfDay(berlin);
    // Guards the premise: if the time zone data had no clock change here, the cases below would
    // prove nothing about one.
    ASSERT_EQ(midnight.secsTo(nextMidnight), 23 * 3600);
    // The day includes its first midnight and excludes the next. Midnight UTC is already 01:00 in
    // Berlin, so that task belongs to the day too.
    const QList<Item> tasks = {
        task("first-instant", midnight),
        task("last-instant", nextMidnight.addMSecs(-1)),
        task("day-before", midnight.addMSecs(-1)),
        task("next-day", nextMidnight),
        task("utc-midnight", QDateTime(shortDay, QTime(0, 0), Qt::UTC)),
    };
    const QDateTime evening(shortDay, QTime(21, 0), berlin);
    EXPECT_EQ(ids(sessionTaskQueue(tasks, evening, berlin)),
              QStringList({"first-instant", "last-instant", "utc-midnight"}));
}

TEST(SessionQueue, ARecurringTaskComesOnceAndOnlyWhileUnfinished)
{
    // An occurrence dated today replaces its recurring parent, so "standup" is not listed beside
    // "standup-today". The occurrence of "gym" is a week old and replaces nothing, so "gym" stands
    // for itself. "review" is finished and drops out, while a dated task stays in the queue when
    // finished.
    const QList<Item> withInstance = {
        recurring("standup", {wednesday}),      instanceOf("standup-today", "standup", dayIn(berlin, 15)),
        recurring("review", {wednesday}, true), instanceOf("gym-last-week", "gym", dayIn(berlin, 8)),
        recurring("gym", {wednesday}),          task("done-today", dayIn(berlin, 15), true),
    };
    const QList<Item> queue = sessionTaskQueue(withInstance, now, berlin);
    EXPECT_EQ(ids(queue), QStringList({"standup-today", "gym", "done-today"}));
    // Finished tasks count towards the queue but not towards what remains of it.
    EXPECT_EQ(ids(remainingQueue(queue)), QStringList({"standup-today", "gym"}));
    EXPECT_EQ(firstUnfinished(queue)->id, "standup-today");
    // With nothing left to do the result is empty, so callers must check it before they read the
    // task.
    EXPECT_FALSE(firstUnfinished({task("done", dayIn(berlin, 15), true)}));
}

TEST(SessionQueue, ProgressCountsEstimatedMinutesOnly)
{
    struct Case
    {
        const char *what;
        QList<Item> queue;
        int percent;
        double fraction;
        QString timeLeft;
    };
    // Only estimates carry weight. Two of three minutes is 66.67 percent, cut down to 66 while the
    // fraction keeps its precision. A finished task without an estimate adds nothing, so 0 of 90
    // minutes are done. A total of zero gives 0 percent instead of a division by zero.
    const QList<Case> cases = {
        {"empty", {}, 0, 0, "done"},
        {"all done", {task("a", {}, true, 30), task("b", {}, true, 15)}, 100, 1, "done"},
        {"no estimates", {task("a"), task("b")}, 0, 0, "done"},
        {"two of three minutes", {task("a", {}, true, 2), task("b", {}, false, 1)}, 66, 2.0 / 3, "1m left"},
        {"an unestimated task done", {task("a", {}, true), task("b", {}, false, 90)}, 0, 0, "1h 30m left"},
    };
    for (const Case &c : cases) {
        const QueueProgress progress = queueProgress(c.queue);
        EXPECT_EQ(progress.percent(), c.percent) << c.what;
        EXPECT_DOUBLE_EQ(progress.fraction(), c.fraction) << c.what;
        EXPECT_EQ(formatTimeLeft(progress.minutesLeft()), c.timeLeft) << c.what;
    }
}

TEST(SessionQueue, TimeLeftTexts)
{
    // Zero and negative minutes both read "done". A part that is zero is left out, so 60 is "1h
    // left" and not "1h 0m left".
    const QList<std::pair<qint64, QString>> cases = {{-5, "done"},       {0, "done"},         {1, "1m left"},
                                                     {45, "45m left"},   {59, "59m left"},    {60, "1h left"},
                                                     {61, "1h 1m left"}, {90, "1h 30m left"}, {120, "2h left"}};
    for (const auto &[minutes, text] : cases)
        EXPECT_EQ(formatTimeLeft(minutes), text) << minutes;
}

TEST(QueueDrag, TheTargetRoundsHalvesAwayFromZeroWithinTheList)
{
    struct Case
    {
        double translation;
        int index;
        qsizetype count;
        int target;
    };
    // A row is 44 high, so 21.9 is less than half a row and changes nothing. Long drags stop at
    // the ends: 500 from row 1 of 3 gives 2, and -500 gives 0. A list of one row or none gives 0.
    const QList<Case> cases = {
        {22, 0, 3, 1},  {-22, 0, 3, 0},  {21.9, 0, 3, 0}, {-22, 2, 3, 2}, {-22.1, 2, 3, 1},
        {500, 1, 3, 2}, {-500, 1, 3, 0}, {30, 0, 1, 0},   {100, 0, 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(queue::dragTarget(c.translation, c.index, c.count), c.target)
            << c.translation << " from " << c.index << " of " << c.count;
}

TEST(QueueDrag, RowsBetweenSourceAndTargetMakeRoom)
{
    // Dragging row 1 down to 3 lifts rows 2 and 3; dragging row 3 up to 1 lowers rows 1 and 2.
    const QList<double> down = {0, 0, -44, -44, 0};
    const QList<double> up = {0, 44, 44, 0, 0};
    // Equal source and target move no row, and neither does an absent source, which means that
    // nothing is being dragged.
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(queue::rowOffset(row, false, 1, 3), down.at(row)) << row;
        EXPECT_EQ(queue::rowOffset(row, false, 3, 1), up.at(row)) << row;
        EXPECT_EQ(queue::rowOffset(row, false, 2, 2), 0) << row;
        EXPECT_EQ(queue::rowOffset(row, false, std::nullopt, 1), 0) << row;
    }
    // The dragged row gets no offset from this function, even when it lies between source and
    // target.
    EXPECT_EQ(queue::rowOffset(2, true, 1, 3), 0);
}

// The task list's reorder: the task leaves the list and comes back in at the index.
QStringList afterReorder(QList<Item> tasks, const QString &id, qint64 index)
{
    const auto found = std::find_if(tasks.begin(), tasks.end(), [&id](const Item &t) { return t.id == id; });
    // Copied before the erase, which invalidates the iterator. The id must be in the list, since
    // the search result is used unchecked.
    const Item moved = *found;
    tasks.erase(found);
    // The index counts places in the list that already lacks the task, so its upper limit is the
    // shortened size.
    tasks.insert(std::clamp<qint64>(index, 0, tasks.size()), moved);
    return ids(tasks);
}

TEST(QueueDrag, TheDropLandsWhereTheQueueShowsItInTheFullTaskList)
{
    // The full list holds tasks of other days and finished ones between the queue's rows.
    const QList<Item> tasks = {task("other-day"), task("a"),     task("done", {}, true),
                               task("b"),         task("later"), task("c")};
    const QList<Item> remaining = {task("a"), task("b"), task("c")};
    struct Case
    {
        QString moved;
        int target;
        QStringList order;
    };
    const QList<Case> cases = {
        {"a", 2, {"other-day", "done", "b", "later", "c", "a"}},
        {"a", 1, {"other-day", "done", "b", "a", "later", "c"}},
        {"c", 0, {"other-day", "c", "a", "done", "b", "later"}},
        {"c", 1, {"other-day", "a", "done", "c", "b", "later"}},
    };
    for (const Case &c : cases) {
        // The index is where the task now at the target row stands in the full list. For "a" to
        // row 1 that is the place of "b", 3. Once "a" is taken out, "b" slides to 2 and "a" lands
        // just after it. For "c" to row 1 the index is also 3, but nothing before it moved, so "c"
        // lands just before "b".
        const std::optional<qint64> index = queue::fullListIndex(tasks, remaining, c.target);
        ASSERT_TRUE(index) << c.moved.toStdString();
        EXPECT_EQ(afterReorder(tasks, c.moved, *index), c.order) << c.moved.toStdString() << " to " << c.target;
    }
    // A target outside the remaining queue has no index, nor has one whose task is absent from the
    // full list, as "c" is in the last check.
    EXPECT_FALSE(queue::fullListIndex(tasks, remaining, 3));
    EXPECT_FALSE(queue::fullListIndex(tasks, remaining, -1));
    EXPECT_FALSE(queue::fullListIndex({task("a")}, remaining, 2));
}

TEST(QueueDrag, ThePanelGrowsWithItsRowsUpTo340)
{
    // The heights fit 100 plus 44 for each row: three rows make 232. Six would make 364 and are
    // held at 340.
    EXPECT_EQ(queue::panelHeight(0), 100);
    EXPECT_EQ(queue::panelHeight(3), 232);
    EXPECT_EQ(queue::panelHeight(6), 340);
    EXPECT_EQ(queue::panelHeight(100), 340);
}

} // namespace
} // namespace wenu
