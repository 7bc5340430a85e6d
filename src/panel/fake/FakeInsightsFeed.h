#pragma once

#include "panel/ports/InsightsFeed.h"

#include <QStringList>

namespace wenu::panel {

// An insights client that records the shell's calls and always succeeds.
class FakeInsightsFeed : public InsightsFeed
{
    Q_OBJECT

public:
    using InsightsFeed::InsightsFeed;

    QCoro::Task<> fetchInsights() override;
    QCoro::Task<std::optional<QString>> removeInsight(QString id) override;

    int fetchCount = 0;
    QStringList removed;
};

} // namespace wenu::panel
