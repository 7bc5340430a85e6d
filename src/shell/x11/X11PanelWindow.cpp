/*
 * Wraps the Xlib calls that shape, measure, resize and mark one window and that find its place in
 * the stacking order. The functions share no state: each works on the display and window id it is
 * given. Those that only send requests end with XFlush, because Xlib buffers them and they might
 * otherwise wait for a later call. Those that ask a question block until the server answers.
 * isCoveredByManagedWindow relies on topLevelOf, since it compares stacking among the root's
 * children.
 */
#include "shell/x11/X11PanelWindow.h"

#include <QByteArray>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <vector>

namespace wenu::x11 {

namespace {

// ShapeSet replaces the earlier region of that kind, so callers pass the full list each time. An
// empty list gives an empty region: no mouse input for ShapeInput, nothing visible for
// ShapeBounding. XRectangle has 16-bit fields, so positions must fit -32768 to 32767 and sizes 0
// to 65535.
void setShape(Display *display, Window window, int kind, const QList<QRect> &rects)
{
    std::vector<XRectangle> list;
    list.reserve(size_t(rects.size()));
    for (const QRect &rect : rects) {
        list.push_back({short(rect.x()), short(rect.y()), static_cast<unsigned short>(rect.width()),
                        static_cast<unsigned short>(rect.height())});
    }
    XShapeCombineRectangles(display, window, kind, 0, 0, list.data(), int(list.size()), ShapeSet, Unsorted);
    XFlush(display);
}

} // namespace

void setInputShape(Display *display, unsigned long window, const QList<QRect> &rects)
{
    setShape(display, window, ShapeInput, rects);
}

void setBoundingShape(Display *display, unsigned long window, const QList<QRect> &rects)
{
    setShape(display, window, ShapeBounding, rects);
}

// A mask of None removes the shape, so the window shows its full rectangle again; setBoundingShape
// with an empty list would hide it instead.
void clearBoundingShape(Display *display, unsigned long window)
{
    XShapeCombineMask(display, window, ShapeBounding, 0, 0, None, ShapeSet);
    XFlush(display);
}

QRect windowGeometry(Display *display, unsigned long window)
{
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    Window child = 0;
    // The first call gives a position relative to the parent, which may be a frame, so the second
    // overwrites it with the window's origin on the root. A borderless window at (4, 24) in a
    // borderless frame at (100, 100) yields (104, 124).
    if (!XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth)
        || !XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child))
        return {};
    return QRect(x, y, int(width), int(height));
}

void announceGeometry(Display *display, unsigned long window, const QRect &rect)
{
    XEvent event{};
    event.xconfigure.type = ConfigureNotify;
    event.xconfigure.display = display;
    event.xconfigure.event = window;
    event.xconfigure.window = window;
    event.xconfigure.x = rect.x();
    event.xconfigure.y = rect.y();
    event.xconfigure.width = rect.width();
    event.xconfigure.height = rect.height();
    event.xconfigure.above = None;
    XSendEvent(display, window, False, StructureNotifyMask, &event);
    XFlush(display);
}

void resize(Display *display, unsigned long window, const QSize &size)
{
    XResizeWindow(display, window, unsigned(size.width()), unsigned(size.height()));
    XFlush(display);
}

void requestStickyUnlisted(Display *display, unsigned long window)
{
    const Atom states[] = {XInternAtom(display, "_NET_WM_STATE_STICKY", False),
                           XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False),
                           XInternAtom(display, "_NET_WM_STATE_SKIP_PAGER", False)};
    // Appending keeps states that are already set. Format 32 data is passed as an array of C
    // longs, also where a long has 64 bits, which is why Atom and long are used here.
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeAppend,
                    reinterpret_cast<const unsigned char *>(states), int(std::size(states)));
    const long allDesktops = 0xFFFFFFFF;
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_DESKTOP", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&allDesktops), 1);
    XFlush(display);
}

unsigned long topLevelOf(Display *display, unsigned long window)
{
    Window current = window;
    // Climbs one parent at a time, for example from the window to its frame, and stops below the
    // root. If a query fails, the last window reached is returned.
    for (;;) {
        Window root = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, current, &root, &parent, &children, &count))
            return current;
        if (children)
            XFree(children);
        if (parent == root || parent == None)
            return current;
        current = parent;
    }
}

bool isCoveredByManagedWindow(Display *display, unsigned long window)
{
    const Window top = topLevelOf(display, window);
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return false;
    bool above = false;
    bool covered = false;
    // Children come bottom to top.
    for (unsigned int i = 0; i < count && !covered; ++i) {
        // Windows listed before the top level lie below it and are skipped. With the children A,
        // top, tooltip, B, the override-redirect tooltip is passed over and a viewable B ends the
        // loop with true. Only the stacking counts, not whether the rectangles overlap.
        if (children[i] == top) {
            above = true;
            continue;
        }
        XWindowAttributes attributes;
        if (above && XGetWindowAttributes(display, children[i], &attributes))
            covered = attributes.map_state == IsViewable && !attributes.override_redirect
                && attributes.c_class == InputOutput;
    }
    if (children)
        XFree(children);
    return above && covered;
}

} // namespace wenu::x11
