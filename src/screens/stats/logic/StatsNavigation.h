#pragma once

#include "screens/stats/logic/StatsCalendar.h"
#include "screens/stats/logic/StatsPeriod.h"
#include "screens/stats/logic/StatsSelections.h"

#include <QString>

namespace wenu {

// Which period a statistics screen shows: a week or a month, and how many
// periods back from the current one. Never ahead of the current period.
class StatsNavigation
{
public:
    StatsTimeRange range() const { return m_range; }
    int offset() const { return m_offset; }

    // Also for the range already chosen: it brings the current period back.
    void selectRange(StatsTimeRange range)
    {
        m_range = range;
        m_offset = 0;
    }
    void goBack() { --m_offset; }
    bool canGoForward() const { return m_offset < 0; }
    // False when already at the current period.
    bool goForward()
    {
        if (!canGoForward())
            return false;
        ++m_offset;
        return true;
    }

    StatsPeriod period(const StatsCalendar &calendar) const { return statsPeriod(m_range, m_offset, calendar.today()); }
    QString label(const StatsCalendar &calendar) const { return statsPeriodLabel(m_range, m_offset, calendar.today()); }
    // Changes with the range, the period, the number of points or the metric shown.
    QString animationKey(qsizetype pointCount, QStringView metric) const
    {
        return QStringLiteral("%1_%2_%3_%4").arg(rawValueView(m_range)).arg(m_offset).arg(pointCount).arg(metric);
    }

private:
    StatsTimeRange m_range = StatsTimeRange::week;
    int m_offset = 0;
};

} // namespace wenu
