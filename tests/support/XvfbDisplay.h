#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

struct _XDisplay;

namespace wenu::test {

// A private virtual X server for one test, on a display number it picks itself.
class XvfbDisplay
{
public:
    XvfbDisplay();
    ~XvfbDisplay();

    // Empty when Xvfb is not installed; the reason when it failed to start.
    static bool isInstalled();
    bool start(QString *error, QSize size = QSize(640, 480));
    QByteArray name() const { return m_name; }

private:
    QProcess m_process;
    QByteArray m_name;
};

// Whether the server has sent display's connection something it has not read,
// waiting for it up to bound milliseconds (the socket's own readiness: no sleep).
bool hasUnreadData(_XDisplay *display, int bound = 10000);

// Another client on that display: makes windows, plays the window manager and
// types and clicks through XTest; reads back what the server holds of a window.
class X11TestClient
{
public:
    explicit X11TestClient(const QByteArray &displayName);
    ~X11TestClient();

    bool isOpen() const { return m_display != nullptr; }
    // A window with the given WM_CLASS and _NET_WM_PID; listed in _NET_CLIENT_LIST.
    unsigned long createWindow(const QByteArray &instance, const QByteArray &wmClass, long pid,
                               const QByteArray &gtkApplicationId = {});
    // An ordinary window of another program, mapped at geometry, taking key presses and clicks.
    unsigned long mapWindow(const QRect &geometry);
    void setRawProperty(unsigned long window, const char *property, const QByteArray &bytes);
    void setActiveWindow(unsigned long window);
    // Maps the window at x, y, as a window manager would show it.
    void showWindowAt(unsigned long window, int x, int y);
    // Puts the window on top of its siblings.
    void raiseWindow(unsigned long window);
    // Gives the window the keyboard focus.
    void focusWindow(unsigned long window);
    // The window that has the keyboard focus now.
    unsigned long focusedWindow();
    void pressAndReleaseKey(const char *keysymName);
    // Holds the modifier keys (keysym names) while the key goes down and up.
    void pressKeyWith(const QList<QByteArray> &modifiers, const char *keysymName);
    // Moves the device: raw motion, as a hand on the mouse does.
    void moveMouseTo(int x, int y);
    // Moves the pointer without a device: no raw motion.
    void warpPointer(int x, int y);
    void click(int button);

    // Key presses and button presses that reached window since the last call.
    struct Received
    {
        QList<unsigned int> keycodesWithControlShift;
        int buttonPresses = 0;
    };
    Received takeReceived(unsigned long window);
    unsigned long keycode(const char *keysymName);

    // The window's shapes in its own pixels; none when it has no such shape.
    std::optional<QList<QRect>> inputShape(unsigned long window);
    std::optional<QList<QRect>> boundingShape(unsigned long window);
    // Plays a compositor: owns the screen's _NET_WM_CM selection, until released
    // (the owner's window destroyed, as when a compositor ends).
    void claimCompositorSelection();
    void releaseCompositorSelection();
    // The window's size as the server has it, and a resize asked for as another client would.
    QSize windowSize(unsigned long window);
    void resizeWindow(unsigned long window, const QSize &size);
    QSize screenSize();
    // Tells the window's client it is at rect, as a window manager's synthetic ConfigureNotify does.
    void announceGeometry(unsigned long window, const QRect &rect);
    // The windows directly under the root that are mapped, bottom to top.
    QList<unsigned long> viewableTopLevels();
    // The child of the root that holds window.
    unsigned long topLevelOf(unsigned long window);
    // The child of the root that a pointer at x, y would be in, shapes counted; 0 for the root.
    unsigned long topLevelAt(int x, int y);
    bool hasWindowManager();
    _XDisplay *display() const { return m_display; }

private:
    void sync();

    _XDisplay *m_display = nullptr;
    QList<unsigned long> m_windows;
    unsigned long m_selectionOwner = 0;
};

} // namespace wenu::test
