#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>

#include <memory>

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
    bool start(QString *error);
    QByteArray name() const { return m_name; }

private:
    QProcess m_process;
    QByteArray m_name;
};

// Another client on that display: makes windows, plays the window manager and
// types and clicks through XTest.
class X11TestClient
{
public:
    explicit X11TestClient(const QByteArray &displayName);
    ~X11TestClient();

    bool isOpen() const { return m_display != nullptr; }
    // A window with the given WM_CLASS and _NET_WM_PID; listed in _NET_CLIENT_LIST.
    unsigned long createWindow(const QByteArray &instance, const QByteArray &wmClass, long pid,
                               const QByteArray &gtkApplicationId = {});
    void setRawProperty(unsigned long window, const char *property, const QByteArray &bytes);
    void setActiveWindow(unsigned long window);
    // Maps the window at x, y, as a window manager would show it.
    void showWindowAt(unsigned long window, int x, int y);
    // Gives the window the keyboard focus.
    void focusWindow(unsigned long window);
    void pressAndReleaseKey(const char *keysymName);
    void moveMouseTo(int x, int y);
    void click(int button);

private:
    void sync();

    _XDisplay *m_display = nullptr;
    QList<unsigned long> m_windows;
};

} // namespace wenu::test
