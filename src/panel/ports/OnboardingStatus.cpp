/*
 * Both setters store first, then signal only a change; loading starts true, so an initial
 * setIsLoading(true) is silent.
 */
#include "panel/ports/OnboardingStatus.h"

namespace wenu::panel {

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
