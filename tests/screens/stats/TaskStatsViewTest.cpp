/*
 * Drives a TaskStatsView against a fake source and checks what the screen would show: counts,
 * period labels, charts, cards and personal bests. The clock stands at Wednesday 13 March 2024,
 * 15:00 in Berlin, so the current week is the seven days ending today, 7 to 13 March. A test fills
 * the source, loads the view, then may move the period, range or metric and reads the figures
 * back. Tasks loaded once stay with the source, so a second view built on it can count them before
 * its own refresh answers.
 */
#include "StatsFixtures.h"

#include "screens/stats/fake/FakeStatsSource.h"
#include "screens/stats/logic/TaskStatsView.h"
#include "support/AwaitTask.h"

#include <memory>

namespace wenu {
namespace {

using namespace statstest;

// Members are built from top to bottom: the calendar needs the zone, and the view is given the
// source. They go in reverse, so the view is destroyed before its source.
class TaskStatsViewTest : public ::testing::Test
{
protected:
    const QTimeZone zone = berlin();
    // Wednesday 13 March 2024, 15:00.
    const StatsCalendar calendar = calendarAt(QDate(2024, 3, 13), 15, 0, zone);
    const QDate today = QDate(2024, 3, 13);
    FakeStatsSource source;
    std::unique_ptr<TaskStatsView> view = std::make_unique<TaskStatsView>(source, [this] { return calendar; });

    // Waits for the whole load, refresh included. A failed ASSERT ends this helper but not the
    // test that called it.
    void open()
    {
        awaitTask(view->loadStats());
        ASSERT_EQ(view->screenState(), StatsScreenState::content);
    }
};

// The first open leaves one task with the source. The replacement view counts that one at once and
// reaches two when the held refresh is released.
TEST_F(TaskStatsViewTest, opensOnTheTasksHeldAndCountsTheRefreshBehindThem)
{
    source.storedTasks = {item(today, true, today, zone)};
    open();
    source.storedTasks.append(item(today, true, today, zone));
    source.holdsLoads = true;
    view = std::make_unique<TaskStatsView>(source, [this] { return calendar; });
    int changes = 0;
    QObject::connect(view.get(), &TaskStatsView::changed, [&] { ++changes; });
    EXPECT_EQ(view->screenState(), StatsScreenState::loading) << "before the screen appears";
    // Not awaited: the refresh is held, and the checks below are about what shows before it
    // answers.
    view->loadStats();
    EXPECT_EQ(view->screenState(), StatsScreenState::content) << "the first frame needs no read";
    EXPECT_EQ(view->selectedTimeRange(), StatsTimeRange::week);
    EXPECT_EQ(view->periodOffset(), 0);
    EXPECT_EQ(view->selectedMetric(), TaskChartMetric::tasksCompleted);
    EXPECT_EQ(view->stats()->currentPeriodCompleted, 1);
    EXPECT_EQ(view->periodLabel(), "Mar 7 - Mar 13");
    ASSERT_EQ(source.heldLoads(), 1);
    source.release();
    ASSERT_TRUE(waitUntil([&] { return source.heldLoads() == 0 && view->stats()->currentPeriodCompleted == 2; }));
    EXPECT_EQ(source.taskRefreshes, 2);
    // One signal for the task already held, one for the refresh that raised the count from 1 to 2.
    EXPECT_EQ(changes, 2);

    // A refresh that brings the same figures leaves the screen as it is.
    view = std::make_unique<TaskStatsView>(source, [this] { return calendar; });
    changes = 0;
    QObject::connect(view.get(), &TaskStatsView::changed, [&] { ++changes; });
    view->loadStats();
    // holdsLoads is still on from above, so this refresh waits for its release too.
    source.release();
    drainEvents();
    EXPECT_EQ(source.heldLoads(), 0);
    // The single signal comes from showing the tasks held; the refresh found the same two and
    // stayed silent.
    EXPECT_EQ(changes, 1);
}

// The stored list is emptied before the refresh fails, so the count of 1 can come only from what
// the source kept after the first open. A failed load still ends in content, as open() asserts.
TEST_F(TaskStatsViewTest, aFailedRefreshCountsTheListHeld)
{
    source.storedTasks = {item(today, true, today, zone)};
    open();
    source.storedTasks.clear();
    source.failsLoads = true;
    view = std::make_unique<TaskStatsView>(source, [this] { return calendar; });
    open();
    EXPECT_EQ(view->stats()->currentPeriodCompleted, 1);
}

// The load is still held when the view is destroyed, so its answer arrives with no view to take
// it. Reaching the end without a crash is the whole check.
TEST_F(TaskStatsViewTest, theViewGoneWhileLoadingIsLeftAlone)
{
    source.holdsLoads = true;
    view->loadStats();
    view.reset();
    source.release();
    drainEvents();
    SUCCEED();
}

// The task was completed on 6 March, seven days ago. It lies outside the current week but inside
// the one before and inside March, so the count tells the periods apart.
TEST_F(TaskStatsViewTest, periodsMoveBackWithoutLimitAndForwardToTheCurrentOne)
{
    source.storedTasks = {item(today.addDays(-7), true, today, zone)};
    open();
    struct Step
    {
        const char *name;
        std::function<void(TaskStatsView &)> action;
        StatsTimeRange range;
        int offset;
        bool canGoForward;
        int completed;
        const char *label;
    };
    // The steps build on one another: each starts where the one before left off, so their order is
    // part of the test. Offset 0 is the current period and -1 the one before it.
    const QList<Step> steps = {
        {"forward at the current week does nothing", [](auto &v) { v.goToNextPeriod(); }, StatsTimeRange::week, 0,
         false, 0, "Mar 7 - Mar 13"},
        {"back a week", [](auto &v) { v.goToPreviousPeriod(); }, StatsTimeRange::week, -1, true, 1, "Feb 29 - Mar 6"},
        {"back again", [](auto &v) { v.goToPreviousPeriod(); }, StatsTimeRange::week, -2, true, 0, "Feb 22 - Feb 28"},
        {"forward", [](auto &v) { v.goToNextPeriod(); }, StatsTimeRange::week, -1, true, 1, "Feb 29 - Mar 6"},
        {"month starts at the current one", [](auto &v) { v.selectTimeRange(StatsTimeRange::month); },
         StatsTimeRange::month, 0, false, 1, "March 2024"},
        {"back a month", [](auto &v) { v.goToPreviousPeriod(); }, StatsTimeRange::month, -1, true, 0, "February 2024"},
        {"the chosen range again returns to now", [](auto &v) { v.selectTimeRange(StatsTimeRange::month); },
         StatsTimeRange::month, 0, false, 1, "March 2024"},
    };
    for (const Step &step : steps) {
        step.action(*view);
        EXPECT_EQ(view->selectedTimeRange(), step.range) << step.name;
        EXPECT_EQ(view->periodOffset(), step.offset) << step.name;
        EXPECT_EQ(view->canGoForward(), step.canGoForward) << step.name;
        EXPECT_EQ(view->stats()->currentPeriodCompleted, step.completed) << step.name;
        EXPECT_EQ(view->periodLabel(), step.label) << step.name;
    }
    EXPECT_EQ(source.taskRefreshes, 1) << "moving between periods counts again without a refresh";
}

TEST_F(TaskStatsViewTest, theMetricOnlyChangesTheChart)
{
    // The third argument of item() is the day of creation: the 12th and the 13th give the created
    // chart its last two ones.
    source.storedTasks = {item(today, true, today.addDays(-1), zone), item(today, false, today, zone)};
    open();
    // A copy, so the comparison after the change of metric is against the old figures and not the
    // same object.
    const TaskStats before = *view->stats();
    int changes = 0;
    QObject::connect(view.get(), &TaskStatsView::changed, [&changes] { ++changes; });
    view->selectMetric(TaskChartMetric::tasksCreated);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(*view->stats(), before);
    EXPECT_EQ(source.taskRefreshes, 1);
    const StatsChartData chart = *view->chart();
    EXPECT_EQ(chart.tone, StatsTone::highlight);
    EXPECT_EQ(chart.values, QList<double>({0, 0, 0, 0, 0, 1, 1}));
    // The points run from Thursday 7 to Wednesday 13 March.
    EXPECT_EQ(chart.pointLabels, QStringList({"T", "F", "S", "S", "M", "T", "W"}));
    // A peak of 1 still gets three steps above zero, which keeps the labels whole numbers.
    EXPECT_EQ(chart.scaleLabels, QStringList({"3", "2", "1", "0"}));
    EXPECT_EQ(chart.scaleTop, 3);
    EXPECT_EQ(view->metricChoices(),
              QList<StatsChoice>({{"Completed", false, StatsTone::success}, {"Created", true, StatsTone::highlight}}));
    EXPECT_EQ(view->rangeChoices(),
              QList<StatsChoice>({{"Week", true, StatsTone::highlight}, {"Month", false, StatsTone::highlight}}));

    view->selectTimeRange(StatsTimeRange::month);
    const StatsChartData month = *view->chart();
    // The buckets start on the 1st and the 8th; one from the 15th would lie after today.
    EXPECT_EQ(month.pointLabels, QStringList({"3/1", "3/8"}));
    EXPECT_NE(month.animationKey, chart.animationKey);
}

// With no tasks the figures are zeros, each in its own format, and the biggest task reads as a
// dash because there is no name to show. The details of the bests stay empty, as there is no day
// to name.
TEST_F(TaskStatsViewTest, cardsAndBestsOfAnEmptyList)
{
    open();
    const QList<ComparisonCardData> cards = view->comparisonCards();
    QStringList titles;
    for (const ComparisonCardData &card : cards)
        titles.append(card.title + " " + card.icon + " " + formatStatValue(card.format, card.value));
    EXPECT_EQ(titles,
              QStringList({"Tasks Done checkmark.circle.fill 0", "Tasks Created plus.circle.fill 0",
                           "Completion Rate chart.pie.fill 0%", "Est. Time Done clock.fill 0m",
                           "Avg Tasks/Day calendar 0.0", "Backlog tray.full.fill 0"}));
    EXPECT_TRUE(cards.last().invertColors);
    EXPECT_EQ(view->personalBests(),
              QList<PersonalBestRow>({{"Most Tasks in a Day", "0 tasks", ""},
                                      {"Biggest Task Completed", "—", ""},
                                      {"Best Week", "0 tasks", ""},
                                      {"Longest 100% Streak", "0 days", ""}}));
    EXPECT_EQ(view->priorityRows(),
              QList<PriorityRowData>({{"High", 0, 0, StatsTone::warning},
                                      {"Medium", 0, 0, StatsTone::orange},
                                      {"Low", 0, 0, StatsTone::success}}));
}

// Both tasks were done on Tuesday 5 March, before the current week began, so the bests come from
// the whole list and not from the period shown. The task without an estimate counts towards the
// day and the week but does not compete for the biggest. The week is named by its Monday, 4 March.
TEST_F(TaskStatsViewTest, bestsNameTheirDays)
{
    source.storedTasks = {withMinutes(item(QDate(2024, 3, 5), true, today, zone), 45, "Ship the release"),
                          withMinutes(item(QDate(2024, 3, 5), true, today, zone), std::nullopt)};
    open();
    EXPECT_EQ(view->personalBests(),
              QList<PersonalBestRow>({{"Most Tasks in a Day", "2 tasks", "Mar 5"},
                                      {"Biggest Task Completed", "Ship the release", "45m estimated"},
                                      {"Best Week", "2 tasks", "Week of Mar 4"},
                                      {"Longest 100% Streak", "1 days", ""}}));
}

// A name of blanks is stored as typed; the best still names something.
TEST_F(TaskStatsViewTest, theBiggestTaskNamedOnlyInBlanksReadsUntitled)
{
    source.storedTasks = {withMinutes(item(QDate(2024, 3, 5), true, today, zone), 45, "   ")};
    open();
    // Row 1 is the biggest task. On a shorter list value(1) gives an empty row, so the test would
    // fail instead of reading out of range.
    EXPECT_EQ(view->personalBests().value(1), (PersonalBestRow{"Biggest Task Completed", "Untitled", "45m estimated"}));
}

} // namespace
} // namespace wenu
