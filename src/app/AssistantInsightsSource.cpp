/*
 * Turns the outcome of an insights fetch into the flat InsightsCheck record used at start-up.
 */
#include "app/AssistantInsightsSource.h"

#include "assistant/InsightsService.h"

namespace wenu {

AssistantInsightsSource::AssistantInsightsSource(InsightsService &service)
    : m_service(service)
{ }

QCoro::Task<InsightsCheck> AssistantInsightsSource::fetchInsights()
{
    const AssistantResult<DynamicInsightsResponse> result = co_await m_service.fetchInsights(false);
    // On failure the record carries the error text, with no new insights and a count of 0.
    if (!result)
        co_return InsightsCheck{false, result.error().localizedDescription(), false, 0};
    // hasNewInsights was settled by the fetch itself.
    co_return InsightsCheck{true, QString(), m_service.hasNewInsights(), int(result.value().recommendations.size())};
}

} // namespace wenu
