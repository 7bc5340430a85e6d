/*
 * Holds the state behind the task statistics screen and shapes it into cards, rows and chart data.
 * Changing the range or the period recomputes m_stats from the tasks the source holds and emits
 * changed(); the metric only selects which computed series is drawn. The getters build their
 * results from m_stats on each call and return nothing while it is unset. loadStats shows the held
 * tasks first and compares again once the refresh has finished.
 */
#include "screens/stats/logic/TaskStatsView.h"

#include "panel/format/TaskNameText.h"
#include "screens/stats/logic/ChartScale.h"
#include "screens/stats/logic/StatsSource.h"

#include <QPointer>

#include <algorithm>

namespace wenu {

namespace {

StatsTone toneOf(TaskChartMetric metric)
{
    return metric == TaskChartMetric::tasksCompleted ? StatsTone::success : StatsTone::highlight;
}

} // namespace

QList<StatsChoice> statsRangeChoices(StatsTimeRange selected)
{
    QList<StatsChoice> choices;
    for (StatsTimeRange range : allCases<StatsTimeRange>())
        choices.append({rawValue(range), range == selected, StatsTone::highlight});
    return choices;
}

// The source is kept by reference and must outlive the view. The calendar is a function called
// anew for each computation, so a screen left open past midnight picks up the new day; an empty
// one falls back to StatsCalendar::current().
TaskStatsView::TaskStatsView(StatsSource &source, CalendarSource calendar, QObject *parent)
    : QObject(parent)
    , m_source(source)
    , m_calendar(calendar ? std::move(calendar) : [] { return StatsCalendar::current(); })
{ }

StatsScreenState TaskStatsView::screenState() const
{
    // Loading takes precedence, even when figures are already held.
    if (m_isLoading)
        return StatsScreenState::loading;
    return m_stats ? StatsScreenState::content : StatsScreenState::empty;
}

QString TaskStatsView::periodLabel() const
{
    return m_navigation.label(m_calendar());
}

QCoro::Task<> TaskStatsView::loadStats()
{
    // The view can be destroyed while the refresh is awaited. The guard lives in the coroutine, so
    // it can be tested afterwards without touching a member.
    const QPointer<TaskStatsView> self(this);
    // The tasks held show at once; the refresh runs behind them and replaces
    // the figures only where it changed them. A failed refresh keeps the list
    // held and shows the state's error.
    m_isLoading = false;
    recomputeStats();
    co_await m_source.refreshTasks();
    if (!self)
        co_return;
    // Range and offset are read again after the wait, because the user may have moved to another
    // period meanwhile; values saved earlier would overwrite the figures now on screen.
    std::optional<TaskStats> refreshed =
        computeTaskStats(m_source.tasks(), m_navigation.range(), m_navigation.offset(), m_calendar());
    // TaskStats compares field by field, so a refresh that leaves the figures equal emits nothing
    // and causes no redraw.
    if (refreshed == m_stats)
        co_return;
    m_stats = std::move(refreshed);
    Q_EMIT changed();
}

void TaskStatsView::recomputeStats()
{
    m_stats = computeTaskStats(m_source.tasks(), m_navigation.range(), m_navigation.offset(), m_calendar());
    Q_EMIT changed();
}

void TaskStatsView::selectTimeRange(TimeRange range)
{
    m_navigation.selectRange(range);
    recomputeStats();
}

void TaskStatsView::goToPreviousPeriod()
{
    m_navigation.goBack();
    recomputeStats();
}

void TaskStatsView::goToNextPeriod()
{
    // When goForward() returns false the figures are left alone and no signal goes out.
    if (m_navigation.goForward())
        recomputeStats();
}

void TaskStatsView::selectMetric(ChartMetric metric)
{
    // Each chart point already carries both the completed and the created count, so switching
    // needs a signal but no new computation.
    m_metric = metric;
    Q_EMIT changed();
}

QList<StatsChoice> TaskStatsView::rangeChoices() const
{
    return statsRangeChoices(m_navigation.range());
}

QList<StatsChoice> TaskStatsView::metricChoices() const
{
    QList<StatsChoice> choices;
    for (ChartMetric metric : allCases<ChartMetric>())
        choices.append({rawValue(metric), metric == m_metric, toneOf(metric)});
    return choices;
}

std::optional<StatsChartData> TaskStatsView::chart() const
{
    if (!m_stats)
        return std::nullopt;
    // A week is drawn as one point per day, a month as one point per week bucket, which is
    // labelled with its first day.
    const bool isWeek = m_navigation.range() == TimeRange::week;
    const QList<DailyTaskData> &series = isWeek ? m_stats->dailyData : m_stats->weeklyData;
    // This guard also protects the scale below: max_element on an empty list returns the end
    // iterator, which must not be dereferenced.
    if (series.isEmpty())
        return std::nullopt;
    StatsChartData chart;
    chart.tone = toneOf(m_metric);
    chart.animationKey = m_navigation.animationKey(series.size(), rawValueView(m_metric));
    for (const DailyTaskData &point : series) {
        const int value = m_metric == ChartMetric::tasksCompleted ? point.tasksCompleted : point.tasksCreated;
        chart.values.append(value);
        chart.valueLabels.append(QString::number(value));
        chart.pointLabels.append(isWeek ? weekdayInitial(point.date) : monthDayText(point.date));
    }
    // The scale follows the largest value of the chosen metric alone, so it can differ between
    // completed and created.
    const chart::ChartScale scale = chart::countScale(*std::max_element(chart.values.cbegin(), chart.values.cend()));
    chart.scaleTop = scale.top;
    chart.scaleLabels = scale.labels;
    return chart;
}

QList<ComparisonCardData> TaskStatsView::comparisonCards() const
{
    if (!m_stats)
        return {};
    const TaskStats &s = *m_stats;
    // The fields follow the order of ComparisonCardData. The completion rate is scaled from 0–1 to
    // suit the percent format, so 0.67 shows as 67%, and its change is already in percentage
    // points. Only the backlog sets invertColors, since a shrinking backlog is good.
    return {
        {QStringLiteral("Tasks Done"), QStringLiteral("checkmark.circle.fill"), double(s.currentPeriodCompleted),
         s.completedChangePercent, StatValueFormat::integer, false},
        {QStringLiteral("Tasks Created"), QStringLiteral("plus.circle.fill"), double(s.currentPeriodCreated),
         s.createdChangePercent, StatValueFormat::integer, false},
        {QStringLiteral("Completion Rate"), QStringLiteral("chart.pie.fill"), s.completionRate * 100,
         s.completionRateChangePercent, StatValueFormat::percent, false},
        {QStringLiteral("Est. Time Done"), QStringLiteral("clock.fill"), double(s.currentPeriodEstMinutes),
         s.estMinutesChangePercent, StatValueFormat::minutes, false},
        {QStringLiteral("Avg Tasks/Day"), QStringLiteral("calendar"), s.avgTasksPerDay, s.avgTasksChangePercent,
         StatValueFormat::decimal, false},
        {QStringLiteral("Backlog"), QStringLiteral("tray.full.fill"), double(s.backlogSize), s.backlogChangePercent,
         StatValueFormat::integer, true},
    };
}

QList<PriorityRowData> TaskStatsView::priorityRows() const
{
    if (!m_stats)
        return {};
    const TaskStats &s = *m_stats;
    // Completed comes before total in PriorityRowData; both are int, so swapping them would still
    // compile.
    return {
        {QStringLiteral("High"), s.highPriorityCompleted, s.highPriorityTotal, StatsTone::warning},
        {QStringLiteral("Medium"), s.mediumPriorityCompleted, s.mediumPriorityTotal, StatsTone::orange},
        {QStringLiteral("Low"), s.lowPriorityCompleted, s.lowPriorityTotal, StatsTone::success},
    };
}

QList<PersonalBestRow> TaskStatsView::personalBests() const
{
    if (!m_stats)
        return {};
    const TaskStats &s = *m_stats;
    const QString tasks = QStringLiteral("tasks");
    // The estimate stays in minutes, so 90 reads "90m estimated". Without one the text is empty
    // and the row has no second line.
    const QString minutes =
        s.biggestTaskMinutes ? QString::number(*s.biggestTaskMinutes) + QStringLiteral("m estimated") : QString();
    // With no complete item the counts read "0 tasks", the dates stay empty and a dash stands in
    // for the task name.
    return {
        {QStringLiteral("Most Tasks in a Day"), countWithUnit(s.mostTasksInDay, tasks),
         s.mostTasksInDayDate ? shortDateText(*s.mostTasksInDayDate) : QString()},
        {QStringLiteral("Biggest Task Completed"),
         s.biggestTaskName ? shownTaskName(*s.biggestTaskName) : QStringLiteral("—"), minutes},
        {QStringLiteral("Best Week"), countWithUnit(s.bestWeekTasks, tasks),
         s.bestWeekStartDate ? weekOfText(*s.bestWeekStartDate) : QString()},
        {QStringLiteral("Longest 100% Streak"), countWithUnit(s.longestCompletionStreak, QStringLiteral("days")), {}},
    };
}

} // namespace wenu
