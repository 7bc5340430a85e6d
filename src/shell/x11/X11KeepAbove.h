#pragma once

#include <QObject>

#include <functional>
#include <memory>

namespace wenu {

class X11Connection;

// Keeps the panel above the windows of other programs. A window manager is
// asked through the panel's state hints; this covers what they miss (no window
// manager, or one that stacks a new window on top anyway): whenever a managed
// window is mapped or restacked above the panel, the panel is raised again.
class X11KeepAbove : public QObject
{
    Q_OBJECT

public:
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
};

} // namespace wenu
