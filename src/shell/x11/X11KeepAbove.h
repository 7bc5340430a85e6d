#pragma once

#include "base/Clock.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>

namespace wenu {

class X11Connection;

// Keeps the panel above the windows of other programs. A window manager is
// asked through the panel's state hints; this covers what they miss (no window
// manager, or one that stacks a new window on top anyway): whenever a managed
// window is mapped or restacked above the panel, the panel is raised again.
// Another program that does the same would make that a fight without end, at
// the cost of both programs' and the X server's processors: raised too often,
// the panel yields the top for a while.
class X11KeepAbove : public QObject
{
    Q_OBJECT

public:
    // Raises beyond this many within fightWindow mean another window fights back.
    static constexpr int maxRaisesInFightWindow = 5;
    static constexpr Clock::Duration fightWindow = std::chrono::seconds(1);
    static constexpr Clock::Duration fightPause = std::chrono::seconds(10);

    // panelWindow gives the panel's window (0 before it exists); raise brings it to the top.
    X11KeepAbove(std::shared_ptr<X11Connection> connection, std::function<unsigned long()> panelWindow,
                 std::function<void()> raise, QObject *parent = nullptr);
    ~X11KeepAbove() override;

private:
    void checkSoon();
    void check();

    std::shared_ptr<X11Connection> m_connection;
    std::function<unsigned long()> m_panelWindow;
    std::function<void()> m_raise;
    int m_handler = 0;
    bool m_checkQueued = false;
    QList<Clock::Duration> m_raises; // when the panel was raised lately
    Clock::TimerPtr m_pause;
};

} // namespace wenu
