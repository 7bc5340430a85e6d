/*
 * Checks which items the task list shows for a day, a range or the recurring mode, and in what
 * order. One fixed set of items is filtered under different settings, and the positions the filter
 * returns are turned into ids, so a failure names the items. Dated items are matched by their day,
 * recurring templates by weekday, and undated items by the present moment. The suite runs in two
 * time zones because all of this depends on where a day begins.
 */
#include "screens/tasks/TaskListFilter.h"

#include <gtest/gtest.h>

using namespace wenu;

namespace {

// The user's items on a Thursday, 5 March 2026, at 10:00 in the zone under test;
// every day is midnight in that zone, as the backend's days are.
class TaskListFilterTest : public testing::TestWithParam<const char *>
{
protected:
    // Set from the test parameter before a test body runs; the helpers below build their dates in
    // it.
    QTimeZone zone{GetParam()};

    // Counts calendar days and asks for the start of each, instead of adding 24 hours. In Los
    // Angeles the clocks go forward on 8 March 2026, so that day has 23 hours and a sum of seconds
    // would miss the next midnight.
    QDateTime day(int dayOfMarch) const { return QDate(2026, 3, 1).addDays(dayOfMarch - 1).startOfDay(zone); }
    QDateTime now() const { return QDateTime(QDate(2026, 3, 5), QTime(10, 0), zone); }

    Item plain(const QString &id, std::optional<int> dayOfMarch, bool complete = false) const
    {
        Item item{};
        item.id = id;
        item.name = id;
        item.type = ItemType::task;
        item.priority = Priority::medium;
        item.complete = complete;
        if (dayOfMarch)
            item.calendarDate = day(*dayOfMarch);
        return item;
    }

    // A template has weekdays, 1 for Monday to 7 for Sunday, and no date of its own.
    Item recurringTemplate(const QString &id, QList<qint64> weekdays) const
    {
        Item item = plain(id, std::nullopt);
        item.type = ItemType::recurring;
        item.recurring = true;
        item.consistencyDays = weekdays;
        return item;
    }

    // The order matters: the filter's result is expected in it, and one test picks the occurrence
    // by its index, 9. Add new items at the end, and check the expected lists.
    QList<Item> items() const
    {
        // A completed run of the Thursday template, tied to it by `parentRecurringId`. On 5 March
        // it hides the template even in the open view, where the completed run itself does not
        // show.
        Item occurrence = plain("thursday's run", 5, true);
        occurrence.type = ItemType::recurring;
        occurrence.parentRecurringId = "run on thursdays";
        // Marked as recurring, but without weekdays there is nothing to repeat on. It has a date
        // and is listed by it like a plain item.
        Item noWeekdays = plain("recurring without weekdays", 5);
        noWeekdays.recurring = true;
        return {plain("open today", 5),
                plain("done today", 5, true),
                plain("last monday", 2),
                plain("next monday", 9),
                plain("undated", std::nullopt),
                recurringTemplate("mondays and wednesdays", {1, 3}),
                recurringTemplate("tuesdays", {2}),
                recurringTemplate("fridays", {5}),
                recurringTemplate("run on thursdays", {4}),
                occurrence,
                noWeekdays};
    }

    QStringList shown(const TaskListSettings &settings, const QSet<QString> &transient = {},
                      const QSet<QString> &pending = {}, std::optional<QDateTime> at = std::nullopt) const
    {
        const QList<Item> all = items();
        const TaskListFilter filter(settings, at.value_or(now()), zone);
        QStringList names;
        // The filter returns positions in the list it was given, so `all` must be the same list
        // when they are turned back into ids.
        for (const qsizetype position : filter.visiblePositions(all, transient, pending))
            names << all.at(position).id;
        return names;
    }

    TaskListSettings onDay(int dayOfMarch, bool completed = false) const
    {
        return {day(dayOfMarch), std::nullopt, completed, false};
    }
    TaskListSettings range(int from, int to, bool completed = false) const
    {
        return {day(from), day(to), completed, false};
    }
};

TEST_P(TaskListFilterTest, SingleDays)
{
    // `transient` holds ids that were just ticked, `pending` those whose completion is being
    // stored.
    struct Case
    {
        const char *what;
        TaskListSettings settings;
        QSet<QString> transient;
        QSet<QString> pending;
        QStringList expected;
    };
    // 5 March is a Thursday and 9 March a Monday. The 9th therefore brings in the template with
    // weekdays 1 and 3, while Monday the 2nd brings in none, as it lies before today. An id in
    // both sets stays visible: just ticked wins over being stored.
    const QList<Case> cases{
        {"today's open items; the template whose day already has its run stays hidden",
         onDay(5),
         {},
         {},
         {"open today", "undated", "recurring without weekdays"}},
        {"today's completed items, the run among them", onDay(5, true), {}, {}, {"done today", "thursday's run"}},
        {"the same day picked at another hour",
         {day(5).addSecs(15 * 3600), std::nullopt, false, false},
         {},
         {},
         {"open today", "undated", "recurring without weekdays"}},
        {"a coming monday lists its template once, the undated item stays on today",
         onDay(9),
         {},
         {},
         {"next monday", "mondays and wednesdays"}},
        {"a past monday lists no template", onDay(2), {}, {}, {"last monday"}},
        {"a template whose completion is being stored is hidden",
         onDay(9),
         {},
         {"mondays and wednesdays"},
         {"next monday"}},
        {"...unless it was just ticked",
         onDay(9),
         {"mondays and wednesdays"},
         {"mondays and wednesdays"},
         {"next monday", "mondays and wednesdays"}},
        {"the completed view lists a template only while it was just ticked",
         onDay(9, true),
         {"mondays and wednesdays"},
         {},
         {"mondays and wednesdays"}},
        {"a just-ticked item stays in the open view",
         onDay(5),
         {"done today"},
         {},
         {"open today", "done today", "undated", "recurring without weekdays"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(shown(c.settings, c.transient, c.pending), c.expected) << c.what;
}

TEST_P(TaskListFilterTest, Ranges)
{
    struct Case
    {
        const char *what;
        TaskListSettings settings;
        QSet<QString> pending;
        QStringList expected;
    };
    // From 2 to 8 March, templates count from today on, so the 5th to the 8th, which are weekdays
    // 4 to 7: Thursdays and Fridays show, Mondays and Tuesdays do not. The undated item shows if
    // `now`, 10:00 on the 5th, lies within the range. With the range ending at midnight on the 5th
    // it falls out, though items dated that day and the Thursday template stay.
    const QList<Case> cases{
        {"last monday to next sunday: only days from today count for templates, occurrences do not hide them",
         range(2, 8),
         {},
         {"open today", "last monday", "undated", "fridays", "run on thursdays", "recurring without weekdays"}},
        {"picked the other way round",
         range(8, 2),
         {},
         {"open today", "last monday", "undated", "fridays", "run on thursdays", "recurring without weekdays"}},
        {"a template being stored is hidden",
         range(2, 8),
         {"fridays"},
         {"open today", "last monday", "undated", "run on thursdays", "recurring without weekdays"}},
        {"last week to yesterday: no template, and now lies after the range", range(2, 4), {}, {"last monday"}},
        {"a range ending on today's midnight does not hold the undated item",
         range(2, 5),
         {},
         {"open today", "last monday", "run on thursdays", "recurring without weekdays"}},
        {"completed items of a range, never a template", range(2, 8, true), {}, {"done today", "thursday's run"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(shown(c.settings, {}, c.pending), c.expected) << c.what;
}

TEST_P(TaskListFilterTest, RecurringModeListsEveryTemplateWhateverTheDay)
{
    // Neither the completed flag, nor the reversed range, nor the two sets change the result. The
    // item without weekdays is missing because it is no template.
    for (const TaskListSettings &settings :
         {TaskListSettings{day(2), std::nullopt, true, true}, TaskListSettings{day(20), day(1), false, true}}) {
        EXPECT_EQ(shown(settings, {"fridays"}, {"tuesdays"}),
                  (QStringList{"mondays and wednesdays", "tuesdays", "fridays", "run on thursdays"}));
    }
}

TEST_P(TaskListFilterTest, EmptyTexts)
{
    EXPECT_EQ(TaskListFilter(onDay(5), now(), zone).emptyStateText(), "No tasks here yet.");
    EXPECT_EQ(TaskListFilter(onDay(5, true), now(), zone).emptyStateText(), "No completed tasks.");
    // With both flags set, the recurring mode decides the text.
    EXPECT_EQ(TaskListFilter({day(5), std::nullopt, true, true}, now(), zone).emptyStateText(),
              "No recurring tasks scheduled.");
}

TEST_P(TaskListFilterTest, AnOccurrenceNamesItsTemplateOnlyInsideTheShownDays)
{
    // The completed run on 5 March. Its template is named when the 5th is the shown day or the
    // last day of the range, and not when the view starts on the 6th.
    const Item occurrence = items().at(9);
    EXPECT_EQ(TaskListFilter(onDay(5), now(), zone).recurringParentIdInView(occurrence), "run on thursdays");
    EXPECT_EQ(TaskListFilter(range(1, 5), now(), zone).recurringParentIdInView(occurrence), "run on thursdays");
    EXPECT_EQ(TaskListFilter(onDay(6), now(), zone).recurringParentIdInView(occurrence), std::nullopt);
    EXPECT_EQ(TaskListFilter(range(6, 9), now(), zone).recurringParentIdInView(occurrence), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Zones, TaskListFilterTest, testing::Values("Europe/Berlin", "America/Los_Angeles"));

// Late on Thursday in Los Angeles it is already Friday in Berlin: the same
// instant lists another day's items in each.
TEST(TaskListFilterZones, TodayIsTheUsersOwnCalendarDay)
{
    // 00:30 on Friday in Berlin is 15:30 on Thursday in Los Angeles. The instant serves as both
    // the selected day and the current time, so the zone passed to the filter decides alone which
    // date it stands for.
    const QDateTime instant(QDate(2026, 3, 6), QTime(0, 30), QTimeZone("Europe/Berlin"));
    for (const auto &[zoneId, expected] : {std::pair{"Europe/Berlin", QStringList{"friday's", "fridays"}},
                                           std::pair{"America/Los_Angeles", QStringList{"thursday's"}}}) {
        const QTimeZone zone(zoneId);
        Item thursday{};
        thursday.id = "thursday's";
        // Each item's midnight is taken in the zone under test, so it falls on the intended date
        // there.
        thursday.calendarDate = QDate(2026, 3, 5).startOfDay(zone);
        Item friday = thursday;
        friday.id = "friday's";
        friday.calendarDate = QDate(2026, 3, 6).startOfDay(zone);
        // A template for weekday 5. It shows in Berlin, where the day is a Friday, and stays out
        // of the Thursday list in Los Angeles.
        Item fridays{};
        fridays.id = "fridays";
        fridays.recurring = true;
        fridays.consistencyDays = {5};
        const QList<Item> all{thursday, friday, fridays};
        const TaskListFilter filter({instant, std::nullopt, false, false}, instant, zone);
        QStringList names;
        for (const qsizetype position : filter.visiblePositions(all, {}, {}))
            names << all.at(position).id;
        EXPECT_EQ(names, expected) << zoneId;
    }
}

} // namespace
