/*
 * Drives the work-session statistics screen: it gathers sessions from the source, has the figures
 * computed and turns them into texts, cards and chart values. Sessions come in two ways, the
 * newest ones held by the source and those read by date for the shown period and the one before
 * it, and countedSessions merges them. Opening the screen or changing the period starts a
 * coroutine that reads what is needed, then recomputeStats replaces the figures and emits changed.
 * The view may be destroyed during each wait, so the coroutines check a QPointer before they touch
 * members again. A ticket lets only the latest read by date store its answer.
 */
#include "screens/stats/logic/WorkSessionStatsView.h"

#include "panel/format/DurationText.h"
#include "screens/stats/logic/ChartScale.h"
#include "screens/stats/logic/StatsSource.h"
#include "screens/stats/logic/TaskStatsView.h"

#include <QPointer>

#include <algorithm>

namespace wenu {

namespace {

StatsTone toneOf(SessionChartMetric metric)
{
    return metric == SessionChartMetric::hoursWorked ? StatsTone::highlight : StatsTone::warning;
}

} // namespace

// An empty calendar function is replaced here, so m_calendar can be called everywhere else without
// a check.
WorkSessionStatsView::WorkSessionStatsView(StatsSource &source, CalendarSource calendar, QObject *parent)
    : QObject(parent)
    , m_source(source)
    , m_calendar(calendar ? std::move(calendar) : [] { return StatsCalendar::current(); })
{ }

StatsScreenState WorkSessionStatsView::screenState() const
{
    // Loading is tested first, so a repeated loadStats shows the loading state even while earlier
    // figures are still held.
    if (m_isLoading)
        return StatsScreenState::loading;
    return m_stats ? StatsScreenState::content : StatsScreenState::empty;
}

QString WorkSessionStatsView::periodLabel() const
{
    return m_navigation.label(m_calendar());
}

QCoro::Task<> WorkSessionStatsView::loadStats()
{
    const QPointer<WorkSessionStatsView> self(this);
    m_isLoading = true;
    Q_EMIT changed();
    // Failed loads keep what was held and show the state's error; the figures
    // are counted from what there is.
    co_await m_source.loadWorkSessions(recentSessionLimit);
    if (!self)
        co_return;
    (void)co_await readShownPeriods(); // whichever read answers last, this load computes after it
    if (!self)
        co_return;
    // Must be cleared before recomputeStats, whose changed signal makes listeners read screenState
    // again.
    m_isLoading = false;
    recomputeStats();
}

void WorkSessionStatsView::recomputeStats()
{
    const StatsCalendar calendar = m_calendar();
    // Kept along with the figures so that personalBests turns start times into dates in the zone
    // they were counted in, even if the system's zone changes later.
    m_zone = calendar.zone;
    m_stats = computeWorkSessionStats(countedSessions(), m_navigation.range(), m_navigation.offset(), calendar);
    Q_EMIT changed();
}

void WorkSessionStatsView::selectTimeRange(TimeRange range)
{
    m_navigation.selectRange(range);
    // The returned task is not awaited. A QCoro task starts at once and runs on after its handle
    // is dropped, so changed is emitted before this method returns.
    showPeriod();
}

void WorkSessionStatsView::goToPreviousPeriod()
{
    m_navigation.goBack();
    showPeriod();
}

void WorkSessionStatsView::goToNextPeriod()
{
    // When goForward reports false, nothing is read and no signal is sent.
    if (m_navigation.goForward())
        showPeriod();
}

void WorkSessionStatsView::selectMetric(ChartMetric metric)
{
    // The figures hold hours and distractions for each point, so a new metric needs neither a read
    // nor a computation.
    m_metric = metric;
    Q_EMIT changed();
}

QCoro::Task<> WorkSessionStatsView::showPeriod()
{
    const QPointer<WorkSessionStatsView> self(this);
    Q_EMIT changed(); // the caption and the chevrons follow at once
    // The read is awaited first, and only then are self and the loading flag checked, as both may
    // have changed meanwhile. During a load nothing is computed here, since loadStats does it at
    // its end.
    if (co_await readShownPeriods() && self && !self->m_isLoading)
        self->recomputeStats();
}

QCoro::Task<bool> WorkSessionStatsView::readShownPeriods()
{
    const QPointer<WorkSessionStatsView> self(this);
    const StatsCalendar calendar = m_calendar();
    const StatsPeriod period = m_navigation.period(calendar);
    // One span covers both periods, from the first day of the previous to the last day of the
    // shown one, because the comparison needs both whole.
    const DaySpan days{period.previous.first, period.current.last};
    if (wasRead(days))
        co_return true;
    // Taken only when a read really starts. If read 4 is still waiting when read 5 starts, the
    // answer to 4 no longer matches m_readTicket and is dropped.
    const quint64 ticket = ++m_readTicket;
    // The upper bound is the start of the day after the last one, so the last day is covered to
    // its end.
    const std::optional<QList<WorkSessionWithDetails>> sessions = co_await m_source.workSessionsStartedBetween(
        calendar.startOfDay(days.first), calendar.startOfDay(days.last.addDays(1)));
    // An older answer never overwrites what a newer read brings.
    if (!self || ticket != self->m_readTicket)
        co_return false;
    // Without an answer the days are not marked as read, so the next visit to the period asks
    // again. The result is still true, and the figures are computed from the sessions held.
    if (sessions)
        self->keepRead(days, *sessions, LocalDays(calendar.zone));
    co_return true;
}

bool WorkSessionStatsView::wasRead(const DaySpan &days) const
{
    // One earlier read must cover the whole span. Reads of days 1 to 14 and 15 to 28 do not
    // together cover 8 to 21, so that span is read again.
    return std::any_of(m_readDays.cbegin(), m_readDays.cend(),
                       [&days](const DaySpan &read) { return read.first <= days.first && days.last <= read.last; });
}

void WorkSessionStatsView::keepRead(const DaySpan &days, const QList<WorkSessionWithDetails> &sessions,
                                    const LocalDays &local)
{
    // The answer holds every session of those days: what was held for them goes.
    m_readSessions.removeIf(
        [&](const WorkSessionWithDetails &session) { return days.contains(local.dayOf(session.base.startTime)); });
    for (const WorkSessionWithDetails &session : sessions) {
        // Sessions outside the span are left out, since another read or the newest sessions may
        // already supply them and they would count twice.
        if (days.contains(local.dayOf(session.base.startTime)))
            m_readSessions.append(session);
    }
    // Recorded even when the answer was empty, so a period without sessions is not read again.
    m_readDays.append(days);
}

QList<WorkSessionWithDetails> WorkSessionStatsView::countedSessions() const
{
    const LocalDays local(m_calendar().zone);
    QList<WorkSessionWithDetails> counted = m_readSessions;
    for (const WorkSessionWithDetails &session : m_source.workSessions()) {
        const QDate day = local.dayOf(session.base.startTime);
        // A day read by date takes its sessions from that read alone. A session present in both
        // lists is therefore counted once.
        const bool read = std::any_of(m_readDays.cbegin(), m_readDays.cend(),
                                      [day](const DaySpan &days) { return days.contains(day); });
        if (!read)
            counted.append(session);
    }
    std::stable_sort(counted.begin(), counted.end(),
                     [](const auto &a, const auto &b) { return a.base.startTime > b.base.startTime; });
    return counted;
}

QList<StatsChoice> WorkSessionStatsView::rangeChoices() const
{
    return statsRangeChoices(m_navigation.range());
}

QList<StatsChoice> WorkSessionStatsView::metricChoices() const
{
    QList<StatsChoice> choices;
    for (ChartMetric metric : allCases<ChartMetric>())
        choices.append({rawValue(metric), metric == m_metric, toneOf(metric)});
    return choices;
}

std::optional<StatsChartData> WorkSessionStatsView::chart() const
{
    if (!m_stats)
        return std::nullopt;
    const bool isWeek = m_navigation.range() == TimeRange::week;
    // A week shows one point for each day, the other range one point for each week bucket. The
    // point labels below follow the same choice.
    const QList<DailyWorkData> &series = isWeek ? m_stats->dailyData : m_stats->weeklyData;
    // Leaving here also guarantees that max_element below has an element to point to.
    if (series.isEmpty())
        return std::nullopt;
    const bool hours = m_metric == ChartMetric::hoursWorked;
    StatsChartData chart;
    chart.tone = toneOf(m_metric);
    chart.animationKey = m_navigation.animationKey(series.size(), rawValueView(m_metric));
    for (const DailyWorkData &point : series) {
        const double value = hours ? point.hoursWorked : double(point.distractions);
        chart.values.append(value);
        chart.valueLabels.append(hours ? formatChartValue(value) : QString::number(point.distractions));
        chart.pointLabels.append(isWeek ? weekdayInitial(point.date) : monthDayText(point.date));
    }
    const double peak = *std::max_element(chart.values.cbegin(), chart.values.cend());
    // The scale is built from the highest value of the shown series, so it changes with the metric
    // and the period.
    const chart::ChartScale scale = hours ? chart::hoursScale(peak) : chart::countScale(peak);
    chart.scaleTop = scale.top;
    chart.scaleLabels = scale.labels;
    return chart;
}

QList<ComparisonCardData> WorkSessionStatsView::comparisonCards() const
{
    if (!m_stats)
        return {};
    const WorkSessionStats &s = *m_stats;
    // The cards for distracted time take minutes, so seconds are divided by 60 as a floating-point
    // value: 90 seconds become 1.5 and keep their fraction.
    return {
        {QStringLiteral("Hours Worked"), QStringLiteral("clock.fill"), s.currentPeriodHours, s.hoursChangePercent,
         StatValueFormat::hours, false},
        {QStringLiteral("Distractions"), QStringLiteral("exclamationmark.triangle.fill"),
         double(s.currentPeriodDistractions), s.distractionsChangePercent, StatValueFormat::integer, true},
        {QStringLiteral("Tasks Done"), QStringLiteral("checkmark.circle.fill"), double(s.currentPeriodTasks),
         s.tasksChangePercent, StatValueFormat::integer, false},
        {QStringLiteral("Sessions"), QStringLiteral("play.circle.fill"), double(s.currentPeriodSessions),
         s.sessionsChangePercent, StatValueFormat::integer, false},
        {QStringLiteral("Time Distracted"), QStringLiteral("hourglass"), double(s.totalDistractedSeconds) / 60,
         s.distractedTimeChangePercent, StatValueFormat::minutesWithSeconds, true},
        {QStringLiteral("Avg Distracted"), QStringLiteral("chart.bar.fill"), s.avgDistractedSecondsPerSession / 60,
         s.avgDistractedTimeChangePercent, StatValueFormat::minutesWithSeconds, true},
    };
}

std::optional<FocusScoreData> WorkSessionStatsView::focusScore() const
{
    if (!m_stats)
        return std::nullopt;
    return FocusScoreData{m_stats->focusScore, formatCompactDuration(m_stats->totalFocusedSeconds),
                          formatCompactDuration(m_stats->totalDistractedSeconds)};
}

QList<PersonalBestRow> WorkSessionStatsView::personalBests() const
{
    if (!m_stats)
        return {};
    const WorkSessionStats &s = *m_stats;
    const auto dayOfStart = [this](const std::optional<QDateTime> &start) {
        // The zone decides the date: a start at 23:30 UTC belongs to the next day in a zone two
        // hours ahead. A missing start gives an empty text.
        return start ? shortDateText(start->toTimeZone(m_zone).date()) : QString();
    };
    return {
        {QStringLiteral("Longest Session"), formatCompactDuration(s.longestSessionSeconds),
         dayOfStart(s.longestSessionDate)},
        {QStringLiteral("Most Productive Day"), formatBestHours(s.mostProductiveDayHours),
         s.mostProductiveDayDate ? shortDateText(*s.mostProductiveDayDate) : QString()},
        {QStringLiteral("Most Tasks (Single Session)"), countWithUnit(s.mostTasksInSession, QStringLiteral("tasks")),
         dayOfStart(s.mostTasksSessionDate)},
        {QStringLiteral("Best Week"), formatBestHours(s.bestWeekHours),
         s.bestWeekStartDate ? weekOfText(*s.bestWeekStartDate) : QString()},
    };
}

} // namespace wenu
