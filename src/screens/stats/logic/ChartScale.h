#pragma once

#include <QStringList>

namespace wenu::chart {

// The value scale at a chart's right: what the plot's top edge stands for and
// the labels of its four grid lines, top to bottom. The lines lie one step
// apart, the smallest round step whose three reach the peak, so no two labels
// repeat and none stands for much more than the data holds.
struct ChartScale
{
    double top = 3;
    QStringList labels;
    bool operator==(const ChartScale &) const = default;
};

// Tasks and distractions: whole steps, at least 1.
ChartScale countScale(double peak);
// Hours worked: under 2 h a step of whole minutes (1, 2, 3, 4, 5, 10, 15, 20,
// 25, 30 or 40), labelled in minutes; from 2 h half hours up to a 2-hour step and
// whole hours above, labelled in hours. A period without work reads as an hour.
ChartScale hoursScale(double peakHours);

} // namespace wenu::chart
