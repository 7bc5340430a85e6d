#pragma once

#include "model/DynamicInsight.h"

#include <QString>

namespace wenu {

// A warning title's leading number and the rest ("3 overdue tasks": "3" and
// "overdue tasks"); without one, an empty count and the whole title.
struct LeadingCount
{
    QString count;
    QString rest;

    bool operator==(const LeadingCount &) const = default;
};

LeadingCount splitLeadingCount(const QString &title);

// The coral warning look belongs to the overdue-tasks insight alone (exact id).
bool isWarningInsight(const DynamicInsight &insight);

} // namespace wenu
