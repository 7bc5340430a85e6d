#pragma once

#include <QByteArray>
#include <QList>

#include <functional>
#include <memory>

// A Wayland compositor on a thread of its own, offering what the idle layers
// look for: a seat and ext_idle_notifier_v1, each optional, and any other
// globals by name alone. It listens in $XDG_RUNTIME_DIR, which the caller sets.
class FakeIdleCompositor
{
public:
    struct Offers
    {
        bool idleNotifier = true;
        bool seat = true;
        // Announced only: binding them does nothing.
        QList<QByteArray> otherGlobals;
    };

    explicit FakeIdleCompositor(Offers offers);
    FakeIdleCompositor()
        : FakeIdleCompositor(Offers{})
    { }
    ~FakeIdleCompositor();

    QByteArray socketName() const;
    // The timeouts clients asked to be told about, in milliseconds.
    QList<quint32> requestedTimeouts();
    // Tells every client's notification that the user went idle, or is back.
    void goIdle();
    void resume();
    // Ends the compositor: every client's connection hangs up.
    void quit();

    // The compositor's state, touched on its thread only.
    struct Server;

private:
    // Runs fn on the compositor's thread and waits for it.
    void onServer(const std::function<void(Server &)> &fn);

    std::unique_ptr<Server> m_server;
};
