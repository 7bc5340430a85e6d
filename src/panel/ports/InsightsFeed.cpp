/*
 * Stores the insights count and signals only when the value differs.
 */
#include "panel/ports/InsightsFeed.h"

namespace wenu::panel {

void InsightsFeed::setCachedInsightsCount(int count)
{
    if (std::exchange(m_count, count) != count)
        Q_EMIT cachedInsightsCountChanged();
}

} // namespace wenu::panel
