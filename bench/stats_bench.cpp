// One period's statistics over a busy year (10,000 tasks, 2,000 work
// sessions), as the screens compute them each time the range or the period
// changes: the figures of the period and the one before it, the chart's series
// and the all-time personal bests. A frame at 60 Hz is 16.7 ms.

#include "screens/stats/fake/StatsSampleData.h"
#include "screens/stats/logic/TaskStats.h"
#include "screens/stats/logic/WorkSessionStats.h"

#include <QTimeZone>

#include <benchmark/benchmark.h>

using namespace wenu;

namespace {

// A Wednesday afternoon in Berlin, in the week clocks go forward.
StatsCalendar benchCalendar()
{
    const QTimeZone berlin("Europe/Berlin");
    return {QDateTime(QDate(2026, 3, 25), QTime(15, 0), berlin).toUTC(), berlin, Qt::Monday};
}

StatsTimeRange rangeOf(const benchmark::State &state)
{
    return state.range(0) == 0 ? StatsTimeRange::week : StatsTimeRange::month;
}

void taskStats(benchmark::State &state)
{
    const StatsCalendar calendar = benchCalendar();
    const QList<Item> tasks = sampleYearOfTasks(calendar);
    const StatsTimeRange range = rangeOf(state);
    int offset = 0;
    for (auto _ : state) {
        // A new period each time, as the arrows move through them.
        benchmark::DoNotOptimize(computeTaskStats(tasks, range, -(offset++ % 12), calendar));
    }
}

void workSessionStats(benchmark::State &state)
{
    const StatsCalendar calendar = benchCalendar();
    const QList<WorkSessionWithDetails> sessions = sampleYearOfSessions(calendar);
    const StatsTimeRange range = rangeOf(state);
    int offset = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(computeWorkSessionStats(sessions, range, -(offset++ % 12), calendar));
}

} // namespace

// Argument 0 is a week, 1 a month.
BENCHMARK(taskStats)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(workSessionStats)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
