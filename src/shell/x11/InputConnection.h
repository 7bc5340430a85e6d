#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

typedef struct _XDisplay Display;
typedef union _XEvent XEvent;

class QSocketNotifier;

namespace wenu {

// A connection of our own to the X server, read from the event loop through a
// socket notifier: global input is watched here without touching Qt's connection.
class InputConnection : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(XEvent &event)>;

    // None without an X11 display (Wayland without XWayland, offscreen tests).
    static std::unique_ptr<InputConnection> open();
    ~InputConnection() override;

    Display *display() const { return m_display; }
    unsigned long rootWindow() const;
    void addHandler(Handler handler) { m_handlers.push_back(std::move(handler)); }
    // Called once after every batch of events.
    void addBatchHandler(std::function<void()> handler) { m_batchHandlers.push_back(std::move(handler)); }
    void flush();

private:
    explicit InputConnection(Display *display);
    void dispatch();

    Display *m_display;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::vector<Handler> m_handlers;
    std::vector<std::function<void()>> m_batchHandlers;
};

} // namespace wenu
