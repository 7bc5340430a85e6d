#pragma once

#include "base/Clock.h"

#include <QObject>

#include <functional>
#include <optional>

namespace wenu::panel {

// The one queue of drawers waiting for the column to empty, whoever asked
// (the panel's buttons, the application state's own open actions, a
// view/edit switch). It holds at most one request: a newer request replaces a
// waiting or scheduled one, and a drawer that opens by any other way cancels a
// scheduled opening, so two drawers never show at once.
class DrawerRouter : public QObject
{
    Q_OBJECT

public:
    // anyOpen: whether the column shows a drawer; closeAll: clears every drawer
    // flag, after which the owner calls columnEmptied().
    DrawerRouter(Clock &clock, std::function<bool()> anyOpen, std::function<void()> closeAll,
                 QObject *parent = nullptr);

    // Opens now when the column is empty; otherwise closes every drawer and
    // opens delay after the column has emptied.
    void request(std::function<void()> open, Clock::Duration delay);
    // The column has just become empty: a waiting request is scheduled.
    void columnEmptied();
    // A drawer has just appeared: a scheduled opening it did not come from is dropped.
    void drawerOpened();

    bool isWaiting() const { return m_waiting.has_value(); }
    bool isScheduled() const { return m_timer && m_timer->isActive(); }

private:
    struct Request
    {
        std::function<void()> open;
        Clock::Duration delay;
    };

    void dropScheduled();

    Clock &m_clock;
    std::function<bool()> m_anyOpen;
    std::function<void()> m_closeAll;
    std::optional<Request> m_waiting;
    Clock::TimerPtr m_timer;
    bool m_opening = false;
};

} // namespace wenu::panel
