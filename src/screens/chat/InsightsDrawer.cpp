/*
 * Keeps the notification list's state and reports changes through one signal, after which readers
 * ask again for the content, the visible insights and the badge text. Loads are coroutines that
 * leave their outcome in the loading, error and list fields. A card disappears by its id entering
 * a removed set that filters the loaded list, either once a dismissal's slide has ended or when a
 * completed insight stops being active.
 */
#include "screens/chat/InsightsDrawer.h"

#include "assistant/InsightsService.h"
#include "state/insights/InsightState.h"

#include <QPointer>

namespace wenu {

InsightsDrawer::InsightsDrawer(InsightsService &service, InsightState &insights, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_insights(insights)
    , m_clock(clock)
{
    connect(&m_insights, &InsightState::activeInsightChanged, this, &InsightsDrawer::handleActiveInsightChange);
}

InsightsDrawer::Content InsightsDrawer::content() const
{
    // Loading shows only until a first load has ended, by a list or by an error.
    if (m_isLoading && !m_hasLoadedOnce)
        return Content::loading;
    if (m_loadError)
        return Content::error;
    // Once every loaded card has gone the area stays empty, without the empty-state texts.
    return m_dynamicInsights.isEmpty() ? Content::empty : Content::cards;
}

QList<DynamicInsight> InsightsDrawer::visibleInsights() const
{
    // An id that is still sliding out stays in the list, because the slide needs its card. With
    // three insights and one being dismissed, the badge reads 3 until the slide ends and 2
    // afterwards.
    QList<DynamicInsight> visible;
    for (const DynamicInsight &insight : m_dynamicInsights) {
        if (!m_removed.contains(insight.id))
            visible.append(insight);
    }
    return visible;
}

std::optional<QString> InsightsDrawer::badgeText() const
{
    const qsizetype count = visibleInsights().size();
    if (count == 0)
        return std::nullopt;
    return QString::number(count);
}

void InsightsDrawer::setPresented(bool presented)
{
    if (std::exchange(m_presented, presented) == presented)
        return;
    // The loading check keeps a close and reopen during the first load from starting a second one.
    if (presented && !m_hasLoadedOnce && !m_isLoading)
        loadInsights(false);
}

QCoro::Task<> InsightsDrawer::loadInsights(bool forceRefresh)
{
    const QPointer<InsightsDrawer> self(this);
    const quint64 load = ++m_loadsStarted;
    m_isLoading = true;
    m_loadError.reset();
    Q_EMIT changed();
    const AssistantResult<DynamicInsightsResponse> result = co_await m_service.fetchInsights(forceRefresh);
    // The drawer may be destroyed while the load is suspended, so the guard is tested before any
    // member. If load 2 began meanwhile, load 1 finds the counter at 2 and leaves all state to
    // load 2.
    if (!self || load != m_loadsStarted)
        co_return;
    if (result) {
        showLoaded(result.value().recommendations);
        co_return;
    }
    // The reason alone ("The data couldn't be read…") does not say what failed.
    m_loadError = QStringLiteral("Couldn't load your notifications: ") + result.error().localizedDescription();
    m_isLoading = false;
    m_hasLoadedOnce = true;
    Q_EMIT changed();
}

void InsightsDrawer::showLoaded(const QList<DynamicInsight> &insights)
{
    m_dynamicInsights = insights;
    m_loadError.reset();
    m_isLoading = false;
    m_hasLoadedOnce = true;
    Q_EMIT changed();
}

void InsightsDrawer::retry()
{
    loadInsights(true);
}

void InsightsDrawer::activateInsight(const DynamicInsight &insight)
{
    m_insights.setActiveInsight(insight);
}

void InsightsDrawer::handleActiveInsightChange()
{
    if (const std::optional<DynamicInsight> &active = m_insights.activeInsight()) {
        m_lastActivatedId = active->id;
        return;
    }
    // The state no longer holds the insight at this point, so its id comes from the earlier
    // activation; taking it out keeps one closing from being handled twice.
    const std::optional<QString> last = std::exchange(m_lastActivatedId, std::nullopt);
    if (!last || !m_insights.completedInsightIds().contains(*last))
        return;
    m_removed.insert(*last);
    // The completed mark is used up here, while the removed set goes on hiding the card even if a
    // later load lists it again.
    QSet<QString> completed = m_insights.completedInsightIds();
    completed.remove(*last);
    m_insights.setCompletedInsightIds(completed);
    Q_EMIT changed();
}

void InsightsDrawer::dismissInsight(const QString &id)
{
    if (m_animatingOut.contains(id) || m_removed.contains(id))
        return;
    // Marked before the timer starts, so a second dismissal during the slide returns above and the
    // cached count is lowered once per card.
    m_animatingOut.insert(id);
    Q_EMIT changed();
    m_clock.singleShot(slideOut, this, [this, id] {
        m_removed.insert(id);
        m_service.lowerCachedInsightsCount();
        Q_EMIT changed();
        // A failed removal leaves the card gone here; the server keeps it until its next list.
        [](QPointer<InsightsService> service, QString id) -> QCoro::Task<> {
            if (service)
                (void)co_await service->removeInsight(id);
        }(&m_service, id);
    });
}

} // namespace wenu
