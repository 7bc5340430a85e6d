#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <functional>

// Xlib stays out of headers: its macros clash with Qt and GoogleTest.
struct _XDisplay;
struct xcb_connection_t;

namespace wenu::x11 {

// Whether a compositor runs: one owns the screen's _NET_WM_CM selection and
// blends translucent windows. Followed through the X server's notices of that
// selection's owner on Qt's own connection, instead of asked on every repaint;
// so it lives on the GUI thread. Without XFixes it asks each time.
class CompositorWatch : public QAbstractNativeEventFilter
{
public:
    // display and connection are Qt's; changed is called after a compositor
    // started or stopped.
    CompositorWatch(_XDisplay *display, xcb_connection_t *connection, std::function<void()> changed);

    bool isCompositing();

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    bool askOwner();

    xcb_connection_t *m_connection;
    std::uint32_t m_root;
    std::uint32_t m_selection = 0;
    // The atom's request is answered on the first question, not on the way to the first frame.
    unsigned int m_atomRequest = 0;
    bool m_asked = false;
    int m_notifyType = -1; // the XFixes selection notice's event type; none without XFixes
    bool m_followed = false;
    bool m_compositing = false;
    std::function<void()> m_changed;
};

} // namespace wenu::x11
