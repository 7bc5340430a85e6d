#include "state/AppState.h"

#include "base/NotificationCenter.h"

#include <QPointer>

namespace wenu {

AppState::AppState(SupabaseServiceProtocol &supabase, NotificationCenter &center, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_supabase(supabase)
    , m_center(center)
    , m_clock(clock)
{
    // Each date field reads the clock itself.
    m_tasksSelectedDate = m_clock.now();
    m_tasksDisplayedMonth = m_clock.now();
    m_workSessionsSelectedDate = m_clock.now();
    m_workSessionsDisplayedMonth = m_clock.now();
    m_habitsSelectedDate = m_clock.now();

    loadSettings();
    setupRealtimeSync();
}

AppState::~AppState()
{
    for (const quint64 token : std::as_const(m_realtimeSyncCancellables))
        m_center.removeObserver(token);
    for (const Clock::TimerPtr &timer : std::as_const(m_debounceTimers))
        timer->cancel();
}

void AppState::loadSettings()
{
    // The stored focus settings are read by the focus-settings code; until it
    // lands the defaults above stand (idle tracking on, empty lists).
}

void AppState::startTask(std::function<QCoro::Task<>(AppState *)> action)
{
    // Dropping the returned task lets the coroutine run on by itself.
    [](QPointer<AppState> self, std::function<QCoro::Task<>(AppState *)> run) -> QCoro::Task<> {
        if (!self)
            co_return;
        co_await run(self.data());
    }(QPointer<AppState>(this), std::move(action));
}

void AppState::toggleSection(CollapsibleSection section)
{
    QSet<CollapsibleSection> sections = m_expandedSections;
    if (sections.contains(section))
        sections.remove(section);
    else
        sections.insert(section);
    assign(m_expandedSections, std::move(sections), &AppState::expandedSectionsChanged, Announce::always);
}

} // namespace wenu
