#pragma once

#include "screens/stats/logic/StatsText.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace wenu {

// The statistics colours by role; the screens' look turns them into colours.
enum class StatsTone { highlight, success, warning, orange };

// Which of its three faces a statistics screen shows under its header.
enum class StatsScreenState { loading, empty, content };

// A comparison card: a figure of the period and its change against the one before.
struct ComparisonCardData
{
    QString title;
    QString icon;
    double value = 0;
    double change = 0;
    StatValueFormat format = StatValueFormat::integer;
    bool invertColors = false;
    bool operator==(const ComparisonCardData &) const = default;
};

// A row of the "Personal Bests" card; an empty subtitle shows no second line.
struct PersonalBestRow
{
    QString title;
    QString value;
    QString subtitle;
    bool operator==(const PersonalBestRow &) const = default;
};

// A row of the priority card.
struct PriorityRowData
{
    QString label;
    int completed = 0;
    int total = 0;
    StatsTone tone = StatsTone::highlight;
    bool operator==(const PriorityRowData &) const = default;
};

// The focus score card's figures.
struct FocusScoreData
{
    double score = 0;
    QString focusedText;
    QString distractedText;
    bool operator==(const FocusScoreData &) const = default;
};

// Everything a line chart draws, its texts made: one value per point.
struct StatsChartData
{
    QList<double> values;
    QStringList pointLabels;
    QStringList valueLabels;
    QStringList scaleLabels; // top to bottom
    StatsTone tone = StatsTone::highlight;
    // A new key draws the curve in again; new values under the same key are drawn in place.
    QString animationKey;
    // What the plot's top edge stands for: the scale's top line.
    double scaleTop = 3;
    bool operator==(const StatsChartData &) const = default;
};

// A button of the range or metric selector.
struct StatsChoice
{
    QString caption;
    bool isSelected = false;
    StatsTone tone = StatsTone::highlight;
    bool operator==(const StatsChoice &) const = default;
};

} // namespace wenu
