/*
 * Loads the wlroots library at run time and passes calls on to its window list functions through
 * pointers looked up by name. The constructor either fills all the pointers or leaves a reason in
 * m_unavailable, which callers check first. After that offerOn creates the manager that openWindow
 * needs, and the returned handle serves the other calls until closeWindow destroys it.
 */
#include "WlrootsToplevels.h"

#include <dlfcn.h>

namespace {

template <typename Function>
bool resolve(void *library, const char *name, Function &function)
{
    // The type comes from the member passed in. dlsym cannot check it, so the member's signature
    // must match the library's function.
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

} // namespace

WlrootsToplevels::WlrootsToplevels()
{
    // Debian's libwlroots10; no headers are needed for these six calls.
    m_library = dlopen("libwlroots.so.10", RTLD_NOW | RTLD_LOCAL);
    if (!m_library) {
        m_unavailable = QString::fromLocal8Bit(dlerror());
        return;
    }
    // The chain stops at the first missing name and leaves the later pointers null, so nothing may
    // be called through them then.
    const bool complete = resolve(m_library, "wlr_foreign_toplevel_manager_v1_create", m_createManager)
        && resolve(m_library, "wlr_foreign_toplevel_handle_v1_create", m_createHandle)
        && resolve(m_library, "wlr_foreign_toplevel_handle_v1_destroy", m_destroyHandle)
        && resolve(m_library, "wlr_foreign_toplevel_handle_v1_set_app_id", m_setAppId)
        && resolve(m_library, "wlr_foreign_toplevel_handle_v1_set_title", m_setTitle)
        && resolve(m_library, "wlr_foreign_toplevel_handle_v1_set_activated", m_setActivated);
    if (!complete)
        m_unavailable = QStringLiteral("libwlroots.so.10 lacks the window list's functions");
}

WlrootsToplevels::~WlrootsToplevels()
{
    // Kept loaded: the display it served may still hold its listeners.
}

void WlrootsToplevels::offerOn(wl_display *display)
{
    m_manager = m_createManager(display);
}

void *WlrootsToplevels::openWindow(const QByteArray &appId, const QByteArray &title)
{
    void *window = m_createHandle(m_manager);
    m_setAppId(window, appId.constData());
    m_setTitle(window, title.constData());
    return window;
}

void WlrootsToplevels::setActivated(void *window, bool activated)
{
    m_setActivated(window, activated);
}

void WlrootsToplevels::setTitle(void *window, const QByteArray &title)
{
    m_setTitle(window, title.constData());
}

void WlrootsToplevels::closeWindow(void *window)
{
    m_destroyHandle(window);
}
