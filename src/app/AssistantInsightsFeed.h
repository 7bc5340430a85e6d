#pragma once

#include "panel/ports/InsightsFeed.h"

namespace wenu {

class InsightsService;

// The panel's insights count and calls, over the insights client.
class AssistantInsightsFeed : public panel::InsightsFeed
{
    Q_OBJECT

public:
    // service must outlive the adapter.
    explicit AssistantInsightsFeed(InsightsService &service, QObject *parent = nullptr);

    QCoro::Task<> fetchInsights() override;
    QCoro::Task<std::optional<QString>> removeInsight(QString id) override;

private:
    InsightsService &m_service;
};

} // namespace wenu
