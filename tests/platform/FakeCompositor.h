#pragma once

#include <QByteArray>
#include <QList>

#include <functional>
#include <memory>

struct wl_display;

// A Wayland compositor on a thread of its own, offering what the platform
// layers look for, each optional: a seat, ext_idle_notifier_v1, a window list
// on zwlr_foreign_toplevel_manager_v1, and any other globals by name alone.
// It listens in $XDG_RUNTIME_DIR, which the caller sets.
class FakeCompositor
{
public:
    struct Offers
    {
        bool idleNotifier = true;
        bool seat = true;
        bool toplevelManager = false;
        // Announced only: binding them does nothing.
        QList<QByteArray> otherGlobals;
    };

    explicit FakeCompositor(Offers offers);
    FakeCompositor()
        : FakeCompositor(Offers{})
    { }
    ~FakeCompositor();

    QByteArray socketName() const;
    // The timeouts clients asked to be told about, in milliseconds.
    QList<quint32> requestedTimeouts();
    // Tells every client's notification that the user went idle, or is back.
    void goIdle();
    void resume();

    // Windows on the toplevel list, named by the number openWindow gives;
    // each change reaches every client that bound the list.
    int openWindow(const QByteArray &appId, const QByteArray &title);
    // Which window hears first that focus moved: the one losing it or the one gaining it.
    enum class Order { losingFirst, gainingFirst };
    void activateWindow(int window, Order order = Order::losingFirst);
    void retitleWindow(int window, const QByteArray &title);
    // keepTalking: a careless compositor still retitles and reactivates the window it closed.
    void closeWindow(int window, bool keepTalking = false);
    // Ends every client's toplevel list.
    void finishToplevelLists();

    // Ends the compositor: every client's connection hangs up.
    void quit();

    // Runs fn with the compositor's display on its thread, for a real
    // compositor library to serve its globals there.
    void onDisplay(const std::function<void(wl_display *)> &fn);

    // The compositor's state, touched on its thread only.
    struct Server;

private:
    // Runs fn on the compositor's thread and waits for it.
    void onServer(const std::function<void(Server &)> &fn);

    std::unique_ptr<Server> m_server;
};
