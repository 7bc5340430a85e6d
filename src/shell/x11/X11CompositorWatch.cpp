/*
 * Keeps an answer to whether the screen's compositor selection has an owner. The constructor sends
 * the atom request without waiting; the first isCompositing() collects the reply, subscribes to
 * owner changes and asks for the owner once. From then on nativeEventFilter() updates the stored
 * answer and calls back when it flips. Without XFixes nothing is stored, and each isCompositing()
 * asks the server.
 */
#include "shell/x11/X11CompositorWatch.h"

#include <QByteArray>
#include <QCoreApplication>

#include <X11/Xlib.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>

namespace wenu::x11 {

CompositorWatch::CompositorWatch(Display *display, xcb_connection_t *connection, std::function<void()> changed)
    : m_connection(connection)
    , m_root(std::uint32_t(DefaultRootWindow(display)))
    , m_changed(std::move(changed))
{
    // Screen 0 gives _NET_WM_CM_S0.
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
    // The 0 has the server create the atom if nobody has yet, so the selection can be watched
    // before a compositor first starts.
    m_atomRequest = xcb_intern_atom(connection, 0, std::uint16_t(name.size()), name.constData()).sequence;
    // Qt has asked the server for XFixes already: this asks nothing more.
    const xcb_query_extension_reply_t *xfixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
    // The server assigns the extension's event base, so the notice's type is known only at run
    // time.
    if (xfixes && xfixes->present)
        m_notifyType = xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

bool CompositorWatch::askOwner()
{
    xcb_get_selection_owner_reply_t *reply = xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_selection), nullptr);
    // A failed request gives no reply and counts as no owner.
    const bool owned = reply && reply->owner != XCB_NONE;
    std::free(reply);
    return owned;
}

bool CompositorWatch::isCompositing()
{
    if (!m_asked) {
        m_asked = true;
        // The cookie is rebuilt from the kept sequence number; m_asked ensures that its reply is
        // collected once.
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(m_connection, xcb_intern_atom_cookie_t{m_atomRequest}, nullptr);
        m_selection = reply ? reply->atom : XCB_NONE;
        std::free(reply);
        if (m_selection == XCB_NONE)
            return false;
        if (m_notifyType >= 0) {
            // Selected before the owner is asked, so no change falls between the two.
            xcb_xfixes_select_selection_input(m_connection, m_root, m_selection,
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                                  | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                                  | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
            m_compositing = askOwner();
            m_followed = true;
        }
    }
    if (m_selection == XCB_NONE)
        return false;
    return m_followed ? m_compositing : askOwner();
}

bool CompositorWatch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (!m_followed || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit marks events sent by another client with SendEvent, so it is masked off before
    // comparing.
    if ((event->response_type & 0x7f) != m_notifyType)
        return false;
    const auto *notice = reinterpret_cast<const xcb_xfixes_selection_notify_event_t *>(event);
    if (notice->selection != m_selection || notice->window != m_root)
        return false;
    // A window destroyed or a client gone leaves the selection without an owner.
    const bool compositing = notice->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER
        && notice->owner != XCB_NONE;
    // One compositor taking over directly from another leaves the answer true, so no callback
    // runs.
    if (compositing != m_compositing) {
        m_compositing = compositing;
        if (m_changed)
            m_changed();
    }
    // Qt follows the same selection for its own purposes.
    return false;
}

} // namespace wenu::x11
