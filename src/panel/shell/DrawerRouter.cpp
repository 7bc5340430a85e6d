/*
 * Runs an opening callback at once when the column is empty; otherwise keeps it, closes the column
 * and runs it after a delay. The request sits in m_waiting until columnEmptied moves it into a
 * timer. Both places are cleared before the callback runs, so a callback may make a new request.
 */
#include "panel/shell/DrawerRouter.h"

namespace wenu::panel {

DrawerRouter::DrawerRouter(Clock &clock, std::function<bool()> anyOpen, std::function<void()> closeAll, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_anyOpen(std::move(anyOpen))
    , m_closeAll(std::move(closeAll))
{ }

void DrawerRouter::request(std::function<void()> open, Clock::Duration delay)
{
    dropScheduled();
    if (!m_anyOpen()) {
        m_waiting.reset();
        m_opening = true;
        open();
        m_opening = false;
        return;
    }
    // Stored before closing, because m_closeAll may reach columnEmptied before it returns.
    m_waiting = Request{std::move(open), delay};
    m_closeAll();
    // Owners that report the emptying themselves have already scheduled it.
    if (m_waiting && !m_anyOpen())
        columnEmptied();
}

void DrawerRouter::columnEmptied()
{
    if (!m_waiting)
        return;
    Request request = std::move(*m_waiting);
    m_waiting.reset();
    dropScheduled();
    m_timer = m_clock.singleShot(request.delay, this, [this, open = std::move(request.open)] {
        m_timer.reset();
        if (m_anyOpen()) {
            // Something opened without asking; it is the newer one.
            return;
        }
        m_opening = true;
        open();
        m_opening = false;
    });
}

void DrawerRouter::drawerOpened()
{
    // While the router's own callback runs, m_opening is true, so the drawer it opens cancels
    // nothing.
    if (!m_opening)
        dropScheduled();
}

void DrawerRouter::dropScheduled()
{
    if (m_timer) {
        m_timer->cancel();
        m_timer.reset();
    }
}

} // namespace wenu::panel
