/*
 * Runs a private X server as a child process and drives it through a separate Xlib connection.
 * XvfbDisplay::start must succeed before name() yields something X11TestClient can connect to. The
 * client's methods create windows, set the root properties a window manager would set, inject
 * input through XTest and query server state. Those that change something end in sync(), so the
 * server has handled the request when they return, though other clients may not yet have reacted
 * to it.
 */
#include "XvfbDisplay.h"

#include <QStandardPaths>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>

#include <poll.h>

#include <utility>

namespace wenu::test {

XvfbDisplay::XvfbDisplay() = default;

// Asks the server to end and kills it only if it is still running after five seconds. The last
// wait collects the killed process and returns at once if it has already ended.
XvfbDisplay::~XvfbDisplay()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool hasUnreadData(Display *display, int bound)
{
    // Only the socket is looked at: events that Xlib has already read into its own queue do not
    // count. A timeout and a failed poll both give false.
    pollfd socket{ConnectionNumber(display), POLLIN, 0};
    return poll(&socket, 1, bound) == 1;
}

bool XvfbDisplay::isInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty();
}

// Returns once the server accepts clients, or false with the reason in error, which must not be
// null. The -noreset option keeps the server's state when its last client disconnects, so tests
// can open and close connections freely.
bool XvfbDisplay::start(QString *error, QSize size)
{
    // -displayfd: the server picks a free display and writes its number when ready.
    m_process.start(QStringLiteral("Xvfb"),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                     QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()), QStringLiteral("-noreset"),
                     QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    // This waits only for the process to exist; the loop below waits for the server to be ready.
    if (!m_process.waitForStarted(10000)) {
        *error = QStringLiteral("Xvfb did not start: ") + m_process.errorString();
        return false;
    }
    QByteArray output;
    // The number may arrive in pieces, and the newline marks it as complete. The loop also ends
    // when ten seconds pass without output or the process exits.
    while (!output.contains('\n') && m_process.waitForReadyRead(10000))
        output += m_process.readAllStandardOutput();
    const QByteArray number = output.trimmed();
    if (number.isEmpty()) {
        *error =
            QStringLiteral("Xvfb gave no display number: ") + QString::fromLocal8Bit(m_process.readAllStandardError());
        return false;
    }
    // Output "99\n" becomes the display name ":99".
    m_name = ':' + number;
    return true;
}

namespace {

// Tells "no shape set" from "empty shape", but only for ShapeBounding. For ShapeInput the result
// is a list in any case, and an empty one means that the window takes no pointer input.
std::optional<QList<QRect>> shape(Display *display, Window window, int kind)
{
    int bounding = 0, clip = 0;
    int bx = 0, by = 0, cx = 0, cy = 0;
    unsigned int bw = 0, bh = 0, cw = 0, ch = 0;
    XShapeQueryExtents(display, window, &bounding, &bx, &by, &bw, &bh, &clip, &cx, &cy, &cw, &ch);
    if (kind == ShapeBounding && !bounding)
        return std::nullopt;
    int count = 0;
    int ordering = 0;
    XRectangle *rects = XShapeGetRectangles(display, window, kind, &count, &ordering);
    QList<QRect> list;
    for (int i = 0; i < count; ++i)
        list.append(QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height));
    if (rects)
        XFree(rects);
    return list;
}

} // namespace

// XOpenDisplay gives null when it cannot connect, so check isOpen() before calling anything else.
// Closing the connection also destroys the windows made through it.
X11TestClient::X11TestClient(const QByteArray &displayName)
    : m_display(XOpenDisplay(displayName.constData()))
{ }

X11TestClient::~X11TestClient()
{
    if (m_display)
        XCloseDisplay(m_display);
}

void X11TestClient::sync()
{
    // Sends the buffered requests and waits until the server has processed them. False keeps the
    // events already queued, which takeReceived still needs.
    XSync(m_display, False);
}

// The window stays unmapped until showWindowAt. It selects no input events, so takeReceived finds
// nothing for it.
unsigned long X11TestClient::createWindow(const QByteArray &instance, const QByteArray &wmClass, long pid,
                                          const QByteArray &gtkApplicationId)
{
    const Window window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 100, 100, 0, 0, 0);
    // WM_CLASS holds two strings, instance then class, each ended by a zero byte.
    setRawProperty(window, "WM_CLASS", instance + '\0' + wmClass + '\0');
    // For format 32 Xlib reads an array of long, even where long has 64 bits, so pid must stay a
    // long.
    XChangeProperty(m_display, window, XInternAtom(m_display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&pid), 1);
    if (!gtkApplicationId.isEmpty())
        setRawProperty(window, "_GTK_APPLICATION_ID", gtkApplicationId);
    // The root property is replaced with the whole list each time, in order of creation. Windows
    // from mapWindow are not in it.
    m_windows << window;
    XChangeProperty(m_display, DefaultRootWindow(m_display), XInternAtom(m_display, "_NET_CLIENT_LIST", False),
                    XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char *>(m_windows.data()),
                    int(m_windows.size()));
    sync();
    return window;
}

unsigned long X11TestClient::mapWindow(const QRect &geometry)
{
    const Window window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), geometry.x(), geometry.y(),
                                              unsigned(geometry.width()), unsigned(geometry.height()), 0, 0,
                                              WhitePixel(m_display, DefaultScreen(m_display)));
    XSizeHints hints{};
    // These flags say that the user chose position and size, which asks a window manager to keep
    // them instead of placing the window itself.
    hints.flags = USPosition | USSize;
    hints.x = geometry.x();
    hints.y = geometry.y();
    hints.width = geometry.width();
    hints.height = geometry.height();
    XSetWMNormalHints(m_display, window, &hints);
    // Selected before mapping, so no press is missed once the window shows; takeReceived reads
    // these events.
    XSelectInput(m_display, window, KeyPressMask | ButtonPressMask);
    XMapWindow(m_display, window);
    sync();
    return window;
}

void X11TestClient::setRawProperty(unsigned long window, const char *property, const QByteArray &bytes)
{
    const Atom type = XInternAtom(m_display, "UTF8_STRING", False);
    // WM_CLASS has the type STRING by convention; other properties are written as UTF8_STRING. The
    // explicit size keeps zero bytes inside the value.
    XChangeProperty(m_display, window, XInternAtom(m_display, property, False),
                    QByteArray(property) == "WM_CLASS" ? XA_STRING : type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(bytes.constData()), int(bytes.size()));
    sync();
}

// Changes only the root property that announces the active window; stacking and keyboard focus
// stay as they are.
void X11TestClient::setActiveWindow(unsigned long window)
{
    const Window value = window;
    XChangeProperty(m_display, DefaultRootWindow(m_display), XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False),
                    XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char *>(&value), 1);
    sync();
}

void X11TestClient::showWindowAt(unsigned long window, int x, int y)
{
    // Moved before it is mapped, so a hidden window appears directly at its place.
    XMoveWindow(m_display, window, x, y);
    XMapRaised(m_display, window);
    sync();
}

void X11TestClient::raiseWindow(unsigned long window)
{
    XRaiseWindow(m_display, window);
    sync();
}

void X11TestClient::focusWindow(unsigned long window)
{
    // The window must be viewable, otherwise the server answers with an error, and Xlib's default
    // handler ends the process. If the window is later unmapped, focus reverts to whatever is
    // under the pointer.
    XSetInputFocus(m_display, window, RevertToPointerRoot, CurrentTime);
    sync();
}

unsigned long X11TestClient::focusedWindow()
{
    // The answer can also be None (0) or PointerRoot (1), which are not windows.
    Window focused = None;
    int revertTo = 0;
    XGetInputFocus(m_display, &focused, &revertTo);
    return focused;
}

// Takes names without the XK_ prefix, such as "Control_L". The result is 0 when no key produces
// the symbol.
unsigned long X11TestClient::keycode(const char *keysymName)
{
    return XKeysymToKeycode(m_display, XStringToKeysym(keysymName));
}

void X11TestClient::pressAndReleaseKey(const char *keysymName)
{
    pressKeyWith({}, keysymName);
}

void X11TestClient::pressKeyWith(const QList<QByteArray> &modifiers, const char *keysymName)
{
    // With Control_L, Shift_L and "a" the sequence is Control down, Shift down, a down, a up,
    // Shift up, Control up. The modifiers must be held around the key so that its event carries
    // them in its state. Only keycodes are sent, so a symbol that needs Shift must list it as a
    // modifier.
    for (const QByteArray &modifier : modifiers)
        XTestFakeKeyEvent(m_display, unsigned(keycode(modifier.constData())), True, 0);
    const unsigned int code = unsigned(keycode(keysymName));
    XTestFakeKeyEvent(m_display, code, True, 0);
    XTestFakeKeyEvent(m_display, code, False, 0);
    for (auto it = modifiers.crbegin(); it != modifiers.crend(); ++it)
        XTestFakeKeyEvent(m_display, unsigned(keycode(it->constData())), False, 0);
    sync();
}

void X11TestClient::moveMouseTo(int x, int y)
{
    XTestFakeMotionEvent(m_display, 0, x, y, 0);
    sync();
}

void X11TestClient::warpPointer(int x, int y)
{
    // With None as the source the move is unconditional, and the root as destination makes x and y
    // screen coordinates.
    XWarpPointer(m_display, None, DefaultRootWindow(m_display), 0, 0, 0, 0, x, y);
    sync();
}

// Acts wherever the pointer is, so move it first. Button 1 is the left one.
void X11TestClient::click(int button)
{
    XTestFakeButtonEvent(m_display, unsigned(button), True, 0);
    XTestFakeButtonEvent(m_display, unsigned(button), False, 0);
    sync();
}

X11TestClient::Received X11TestClient::takeReceived(unsigned long window)
{
    // Brings in events the server has already sent, because the check below does not wait for any.
    sync();
    Received received;
    XEvent event;
    while (XCheckWindowEvent(m_display, window, KeyPressMask | ButtonPressMask, &event)) {
        // Both bits must be set, and others are ignored: Control, Shift and Num Lock give 4 + 1 +
        // 16 = 21, and 21 & 5 is 5, a match. Control alone gives 4 and is dropped. Such key
        // presses are still taken off the queue.
        if (event.type == KeyPress && (event.xkey.state & (ControlMask | ShiftMask)) == (ControlMask | ShiftMask))
            received.keycodesWithControlShift.append(event.xkey.keycode);
        else if (event.type == ButtonPress)
            ++received.buttonPresses;
    }
    return received;
}

std::optional<QList<QRect>> X11TestClient::inputShape(unsigned long window)
{
    return shape(m_display, window, ShapeInput);
}

std::optional<QList<QRect>> X11TestClient::boundingShape(unsigned long window)
{
    return shape(m_display, window, ShapeBounding);
}

void X11TestClient::claimCompositorSelection()
{
    // The selection is named per screen: screen 0 has _NET_WM_CM_S0.
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(m_display));
    // Never mapped; it exists only to own the selection.
    m_selectionOwner = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), -10, -10, 1, 1, 0, 0, 0);
    XSetSelectionOwner(m_display, XInternAtom(m_display, name.constData(), False), m_selectionOwner, CurrentTime);
    sync();
}

void X11TestClient::releaseCompositorSelection()
{
    // The server clears a selection when its owner window is destroyed. Call this only after
    // claimCompositorSelection, as there is no window to destroy otherwise.
    XDestroyWindow(m_display, std::exchange(m_selectionOwner, 0));
    sync();
}

QSize X11TestClient::windowSize(unsigned long window)
{
    XWindowAttributes attributes;
    // A failed query gives an invalid QSize, not a size of zero.
    if (!XGetWindowAttributes(m_display, window, &attributes))
        return {};
    return QSize(attributes.width, attributes.height);
}

// Width and height must be at least 1; the server rejects zero.
void X11TestClient::resizeWindow(unsigned long window, const QSize &size)
{
    XResizeWindow(m_display, window, unsigned(size.width()), unsigned(size.height()));
    sync();
}

QSize X11TestClient::screenSize()
{
    return QSize(DisplayWidth(m_display, DefaultScreen(m_display)), DisplayHeight(m_display, DefaultScreen(m_display)));
}

// Sends the notice without moving or resizing the window. It reaches only clients that selected
// StructureNotifyMask on it.
void X11TestClient::announceGeometry(unsigned long window, const QRect &rect)
{
    XEvent event{};
    event.xconfigure.type = ConfigureNotify;
    event.xconfigure.event = window;
    event.xconfigure.window = window;
    event.xconfigure.x = rect.x();
    event.xconfigure.y = rect.y();
    event.xconfigure.width = rect.width();
    event.xconfigure.height = rect.height();
    XSendEvent(m_display, window, False, StructureNotifyMask, &event);
    sync();
}

QList<unsigned long> X11TestClient::viewableTopLevels()
{
    Window root = 0, parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    QList<unsigned long> list;
    if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
        return list;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        // Besides unmapped windows this leaves out input-only ones and those with
        // override_redirect, such as menus and tooltips. XQueryTree lists children from bottom to
        // top, and the order is kept.
        if (XGetWindowAttributes(m_display, children[i], &attributes) && attributes.map_state == IsViewable
            && attributes.c_class == InputOutput && !attributes.override_redirect)
            list.append(children[i]);
    }
    if (children)
        XFree(children);
    return list;
}

unsigned long X11TestClient::topLevelAt(int x, int y)
{
    Window child = None;
    int childX = 0, childY = 0;
    // Translating from root to root leaves the coordinates unchanged; the call is made for child,
    // the mapped child of the root containing the point.
    XTranslateCoordinates(m_display, DefaultRootWindow(m_display), DefaultRootWindow(m_display), x, y, &childX, &childY,
                          &child);
    return child;
}

// Climbs parent by parent until the next one is the root. If a window manager has put the window
// in a frame, the first step moves to the frame and the second returns it; an unframed window
// returns itself.
unsigned long X11TestClient::topLevelOf(unsigned long window)
{
    Window current = window;
    for (;;) {
        Window root = 0, parent = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_display, current, &root, &parent, &children, &count))
            return current;
        if (children)
            XFree(children);
        if (parent == root)
            return current;
        current = parent;
    }
}

bool X11TestClient::hasWindowManager()
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    const int status = XGetWindowProperty(m_display, DefaultRootWindow(m_display),
                                          XInternAtom(m_display, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                                          XA_WINDOW, &type, &format, &count, &after, &data);
    if (data)
        XFree(data);
    // A missing property also gives Success, with a count of 0, so the count decides. The window
    // it names is not checked for being alive.
    return status == Success && count == 1;
}

} // namespace wenu::test
