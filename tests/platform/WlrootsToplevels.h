#pragma once

#include <QByteArray>
#include <QString>

struct wl_display;

// The window list as wlroots (the library under sway, labwc and wayfire)
// serves it, from the installed libwlroots, loaded at run time: the
// protocol's wire format checked against a real compositor's code.
class WlrootsToplevels
{
public:
    WlrootsToplevels();
    ~WlrootsToplevels();
    WlrootsToplevels(const WlrootsToplevels &) = delete;
    WlrootsToplevels &operator=(const WlrootsToplevels &) = delete;

    // Why the library cannot serve; empty when it can.
    QString unavailable() const { return m_unavailable; }

    // Each on the compositor's thread (FakeCompositor::onDisplay).
    void offerOn(wl_display *display);
    void *openWindow(const QByteArray &appId, const QByteArray &title);
    void setActivated(void *window, bool activated);
    void setTitle(void *window, const QByteArray &title);
    void closeWindow(void *window);

private:
    void *m_library = nullptr;
    QString m_unavailable;
    void *m_manager = nullptr;
    void *(*m_createManager)(wl_display *) = nullptr;
    void *(*m_createHandle)(void *) = nullptr;
    void (*m_destroyHandle)(void *) = nullptr;
    void (*m_setAppId)(void *, const char *) = nullptr;
    void (*m_setTitle)(void *, const char *) = nullptr;
    void (*m_setActivated)(void *, bool) = nullptr;
};
