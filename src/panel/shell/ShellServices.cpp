/*
 * Keeps small pieces of published state for the shell; each setter stores the new value before it
 * emits, so a slot that reads back sees it.
 */
#include "panel/shell/ShellServices.h"

namespace wenu::panel {

void UpdateStatus::setUpdate(bool available, bool force)
{
    m_available = available;
    m_force = force;
    Q_EMIT changed();
}

// A forced update cannot be put off. m_dismissed survives setUpdate, so a later non-forced update
// stays hidden while a forced one still prompts.
void UpdateStatus::dismissUpdate()
{
    if (m_force || m_dismissed)
        return;
    m_dismissed = true;
    Q_EMIT changed();
}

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

void OnboardingStatus::setIsLoading(bool loading)
{
    const bool old = std::exchange(m_loading, loading);
    if (old != loading)
        Q_EMIT isLoadingChanged(old, loading);
}

void OnboardingStatus::setAllPagesDone(bool done)
{
    if (std::exchange(m_allPagesDone, done) != done)
        Q_EMIT progressChanged();
}

} // namespace wenu::panel
