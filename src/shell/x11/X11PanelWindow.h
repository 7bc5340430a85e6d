#pragma once

#include <QList>
#include <QRect>

// Xlib stays out of headers: its macros clash with Qt and GoogleTest.
struct _XDisplay;

namespace wenu::x11 {

// What the panel window asks of the X server. Rectangles are in the window's
// device pixels.

// Where the window takes the mouse; everywhere else clicks reach the windows below.
void setInputShape(_XDisplay *display, unsigned long window, const QList<QRect> &rects);
// What of the window shows; without a compositor its transparent pixels would show black.
void setBoundingShape(_XDisplay *display, unsigned long window, const QList<QRect> &rects);
void clearBoundingShape(_XDisplay *display, unsigned long window);
// Where the window is on the root window and its size, as the X server has
// them; a window manager may have kept either from what the toolkit asked
// for. Empty when the server cannot tell.
QRect windowGeometry(_XDisplay *display, unsigned long window);
// Tells the window's own client where the window is, as a window manager's
// synthetic ConfigureNotify does.
void announceGeometry(_XDisplay *display, unsigned long window, const QRect &rect);
// Asks the X server (or the window manager) for the window's size again.
void resize(_XDisplay *display, unsigned long window, const QSize &size);
// Before the window is first mapped: on every desktop, in no task bar or pager.
void requestStickyUnlisted(_XDisplay *display, unsigned long window);
// The child of the root window that holds window: itself, or a window manager's frame.
unsigned long topLevelOf(_XDisplay *display, unsigned long window);
// A viewable window managed by the window manager (or by nobody, when none
// runs) lies above the window's top level. Menus, tooltips and other
// override-redirect windows do not count: they belong over everything.
bool isCoveredByManagedWindow(_XDisplay *display, unsigned long window);

} // namespace wenu::x11
