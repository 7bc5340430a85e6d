/*
 * Mirrors the service's cached insights count into the panel's feed and forwards its calls; the
 * count arrives by signal, not as a result of fetchInsights.
 */
#include "app/AssistantInsightsFeed.h"

#include "assistant/InsightsService.h"

namespace wenu {

AssistantInsightsFeed::AssistantInsightsFeed(InsightsService &service, QObject *parent)
    : panel::InsightsFeed(parent)
    , m_service(service)
{
    // The signal reports only later changes, so the count already cached is copied first.
    setCachedInsightsCount(service.cachedInsightsCount());
    connect(&service, &InsightsService::cachedInsightsCountChanged, this,
            [this] { setCachedInsightsCount(m_service.cachedInsightsCount()); });
}

QCoro::Task<> AssistantInsightsFeed::fetchInsights()
{
    // The service publishes the count and logs a failure; nothing else to do here.
    const AssistantResult<DynamicInsightsResponse> ignored = co_await m_service.fetchInsights(false);
    Q_UNUSED(ignored);
}

QCoro::Task<std::optional<QString>> AssistantInsightsFeed::removeInsight(QString id)
{
    const AssistantResult<InsightRemoved> result = co_await m_service.removeInsight(std::move(id));
    // The return value is the error text, so nullopt means the insight was removed.
    if (!result)
        co_return result.error().localizedDescription();
    co_return std::nullopt;
}

} // namespace wenu
