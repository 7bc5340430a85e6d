/*
 * Runs a throwaway Xvfb process and acts on its display through a separate Xlib connection.
 * start() yields a name such as ":99" that X11TestClient opens, so the server must be started
 * first and must outlive the client. The methods that send X requests end in sync(), so other
 * programs on the display can see the result once a call returns. They use the connection
 * unchecked, so isOpen() has to be true before any of them is called.
 */
#include "XvfbDisplay.h"

#include <QStandardPaths>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace wenu::test {

XvfbDisplay::XvfbDisplay() = default;

// Asks the server to exit and kills it after five seconds. The last wait reaps a killed process,
// so QProcess is not destroyed while it still runs.
XvfbDisplay::~XvfbDisplay()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool XvfbDisplay::isInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty();
}

// Blocks until the server has reported its number or failed; error must not be null, and is
// written only on failure.
bool XvfbDisplay::start(QString *error)
{
    // -displayfd: the server picks a free display and writes its number when ready.
    m_process.start(QStringLiteral("Xvfb"),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                     QStringLiteral("640x480x24"), QStringLiteral("-noreset"), QStringLiteral("-nolisten"),
                     QStringLiteral("tcp")});
    if (!m_process.waitForStarted(10000)) {
        *error = QStringLiteral("Xvfb did not start: ") + m_process.errorString();
        return false;
    }
    QByteArray output;
    // The number may arrive in pieces, so reading goes on to the line break. The loop also ends
    // when ten seconds pass without output or the server exits.
    while (!output.contains('\n') && m_process.waitForReadyRead(10000))
        output += m_process.readAllStandardOutput();
    const QByteArray number = output.trimmed();
    if (number.isEmpty()) {
        *error =
            QStringLiteral("Xvfb gave no display number: ") + QString::fromLocal8Bit(m_process.readAllStandardError());
        return false;
    }
    // Output "99\n" is trimmed to "99" and becomes the name ":99".
    m_name = ':' + number;
    return true;
}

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
    // Waits until the server has handled all requests sent so far; False keeps received events in
    // the queue.
    XSync(m_display, False);
}

// The window is not mapped yet; showWindowAt() does that.
unsigned long X11TestClient::createWindow(const QByteArray &instance, const QByteArray &wmClass, long pid,
                                          const QByteArray &gtkApplicationId)
{
    const Window window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 100, 100, 0, 0, 0);
    // WM_CLASS holds two null-terminated strings: "app" and "App" give the eight bytes app\0App\0.
    setRawProperty(window, "WM_CLASS", instance + '\0' + wmClass + '\0');
    // Xlib reads format 32 data as an array of long, even where long has 64 bits, which is why pid
    // is a long.
    XChangeProperty(m_display, window, XInternAtom(m_display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&pid), 1);
    if (!gtkApplicationId.isEmpty())
        setRawProperty(window, "_GTK_APPLICATION_ID", gtkApplicationId);
    m_windows << window;
    // The whole list is rewritten in creation order with each new window.
    XChangeProperty(m_display, DefaultRootWindow(m_display), XInternAtom(m_display, "_NET_CLIENT_LIST", False),
                    XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char *>(m_windows.data()),
                    int(m_windows.size()));
    sync();
    return window;
}

// The length is passed explicitly, so null bytes inside the value survive.
void X11TestClient::setRawProperty(unsigned long window, const char *property, const QByteArray &bytes)
{
    const Atom type = XInternAtom(m_display, "UTF8_STRING", False);
    XChangeProperty(m_display, window, XInternAtom(m_display, property, False),
                    QByteArray(property) == "WM_CLASS" ? XA_STRING : type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(bytes.constData()), int(bytes.size()));
    sync();
}

// Only announces the window on the root; the keyboard focus stays where it is until focusWindow().
void X11TestClient::setActiveWindow(unsigned long window)
{
    const Window value = window;
    XChangeProperty(m_display, DefaultRootWindow(m_display), XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False),
                    XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char *>(&value), 1);
    sync();
}

void X11TestClient::pressAndReleaseKey(const char *keysymName)
{
    // No modifier is pressed, so "A" types the same as "a".
    const KeyCode code = XKeysymToKeycode(m_display, XStringToKeysym(keysymName));
    XTestFakeKeyEvent(m_display, code, True, 0);
    XTestFakeKeyEvent(m_display, code, False, 0);
    sync();
}

void X11TestClient::showWindowAt(unsigned long window, int x, int y)
{
    XMoveWindow(m_display, window, x, y);
    XMapRaised(m_display, window);
    sync();
}

void X11TestClient::focusWindow(unsigned long window)
{
    // X answers with a BadMatch error for a window that is not viewable, so show it first.
    XSetInputFocus(m_display, window, RevertToPointerRoot, CurrentTime);
    sync();
}

void X11TestClient::moveMouseTo(int x, int y)
{
    XTestFakeMotionEvent(m_display, 0, x, y, 0);
    sync();
}

void X11TestClient::click(int button)
{
    // The click lands wherever moveMouseTo() last left the pointer.
    XTestFakeButtonEvent(m_display, unsigned(button), True, 0);
    XTestFakeButtonEvent(m_display, unsigned(button), False, 0);
    sync();
}

} // namespace wenu::test
