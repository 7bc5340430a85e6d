/*
 * Holds the insight count, signalling when it really changes, and records fetches and removals in
 * memory, with removeInsight returning no error text.
 */
#include "panel/shell/InsightsFeed.h"

namespace wenu::panel {

void InsightsFeed::setCachedInsightsCount(int count)
{
    if (std::exchange(m_count, count) != count)
        Q_EMIT cachedInsightsCountChanged();
}

QCoro::Task<> InsightsFeed::fetchInsights()
{
    ++fetchCount;
    co_return;
}

QCoro::Task<std::optional<QString>> InsightsFeed::removeInsight(QString id)
{
    removed.append(id);
    co_return std::nullopt;
}

} // namespace wenu::panel
