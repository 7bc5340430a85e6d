#pragma once

#include <QString>

#include <QCoro/QCoroTask>

namespace wenu {

struct InsightsCheck
{
    bool ok = false;
    QString error;
    bool hasNewInsights = false;
    int recommendationCount = 0;

    bool operator==(const InsightsCheck &) const = default;
};

// The insights client as the start-up sequence uses it.
class InsightsSource
{
public:
    virtual ~InsightsSource() = default;
    // Fetches without forcing a refresh; also settles hasNewInsights.
    virtual QCoro::Task<InsightsCheck> fetchInsights() = 0;
};

} // namespace wenu
