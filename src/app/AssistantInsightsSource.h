#pragma once

#include "shell/startup/InsightsSource.h"

namespace wenu {

class InsightsService;

// The insights client as the start-up sequence asks it.
class AssistantInsightsSource : public InsightsSource
{
public:
    // service must outlive the adapter.
    explicit AssistantInsightsSource(InsightsService &service);

    QCoro::Task<InsightsCheck> fetchInsights() override;

private:
    InsightsService &m_service;
};

} // namespace wenu
