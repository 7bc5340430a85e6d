/*
 * Works out percentage changes and runs of consecutive days; dayRuns turns dates into sorted
 * Julian day numbers, so neighbouring days differ by exactly 1 across month and year ends.
 */
#include "screens/stats/logic/StatsRules.h"

#include <QSet>

#include <algorithm>

namespace wenu {

double changePercent(double current, double previous)
{
    if (previous > 0)
        return (current - previous) / previous * 100;
    return current > 0 ? 100 : 0;
}

DayRuns dayRuns(const QList<QDate> &days, QDate today)
{
    QList<qint64> numbers;
    numbers.reserve(days.size());
    for (QDate day : days) {
        if (day.isValid())
            numbers.append(day.toJulianDay());
    }
    std::sort(numbers.begin(), numbers.end());
    // A repeated day would differ from its neighbour by 0 and restart the run at 1, so repeats
    // must go before the loop.
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());

    DayRuns runs;
    int run = 0;
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        run = (i > 0 && numbers[i] - numbers[i - 1] == 1) ? run + 1 : 1;
        runs.longest = std::max(runs.longest, run);
    }

    const QSet<qint64> held(numbers.cbegin(), numbers.cend());
    qint64 day = today.toJulianDay();
    if (!held.contains(day))
        --day; // a run that reached yesterday still counts while today has nothing yet
    while (held.contains(day)) {
        ++runs.current;
        --day;
    }
    return runs;
}

} // namespace wenu
