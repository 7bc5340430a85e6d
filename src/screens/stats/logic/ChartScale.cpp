/*
 * Picks a round step whose three multiples reach the peak, then derives the top and the labels
 * from that step, so the two always agree.
 */
#include "screens/stats/logic/ChartScale.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace wenu::chart {

namespace {

constexpr int steps = 3;
// Room for floating point: 1.5 h may arrive as 90.000000001 minutes.
constexpr double slack = 1e-6;

double stepUp(double value, double unit)
{
    return std::max(unit, std::ceil(value / unit - slack) * unit);
}

ChartScale scaleOf(double step, double unit, const QString &suffix)
{
    ChartScale scale;
    // The step counts in the label's unit and unit turns it into the chart's: 30 minutes with unit
    // 1/60 give a top of 1.5 hours.
    scale.top = step * steps * unit;
    for (int line = steps; line >= 0; --line)
        scale.labels.append(QString::number(step * line) + suffix);
    return scale;
}

} // namespace

ChartScale countScale(double peak)
{
    // A peak of 7 needs 2.33 a step, which becomes 3: top 9, labels 9, 6, 3, 0.
    return scaleOf(stepUp(std::max(peak, 0.0) / steps, 1), 1, QString());
}

ChartScale hoursScale(double peakHours)
{
    const double peak = peakHours > slack ? peakHours : 1;
    if (peak < 2 - slack) {
        const double needed = peak * 60 / steps;
        // Below 2 hours a step needs at most 40 minutes, so the largest candidate is enough.
        double minutes = 40;
        for (const double candidate : {1, 2, 3, 4, 5, 10, 15, 20, 25, 30, 40}) {
            if (candidate >= needed - slack) {
                minutes = candidate;
                break;
            }
        }
        return scaleOf(minutes, 1.0 / 60, QStringLiteral("m"));
    }
    const double needed = peak / steps;
    return scaleOf(needed <= 2 + slack ? stepUp(needed, 0.5) : stepUp(needed, 1), 1, QStringLiteral("h"));
}

} // namespace wenu::chart
