/*
 * Counts fetches and records removed ids; both tasks finish without waiting, and removal reports
 * no error.
 */
#include "panel/fake/FakeInsightsFeed.h"

namespace wenu::panel {

QCoro::Task<> FakeInsightsFeed::fetchInsights()
{
    ++fetchCount;
    co_return;
}

QCoro::Task<std::optional<QString>> FakeInsightsFeed::removeInsight(QString id)
{
    removed.append(id);
    co_return std::nullopt;
}

} // namespace wenu::panel
