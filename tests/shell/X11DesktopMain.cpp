#include "XvfbDisplay.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace {

// Waits until a program just started on the display is ready, woken by the X
// server's events that can make it so: a property of the root window changed
// (a window manager names itself in _NET_SUPPORTING_WM_CHECK) or the
// compositor's selection changed owner. The bound is for a loaded machine.
bool waitForDesktop(_XDisplay *display, const std::function<bool()> &ready)
{
    const Window root = DefaultRootWindow(display);
    int eventBase = 0, errorBase = 0;
    if (!XFixesQueryExtension(display, &eventBase, &errorBase))
        return false;
    XSelectInput(display, root, PropertyChangeMask);
    XFixesSelectSelectionInput(display, root, XInternAtom(display, "_NET_WM_CM_S0", False),
                               XFixesSetSelectionOwnerNotifyMask);
    // Asked before the first look, so no change after it goes unseen.
    XSync(display, False);
    const QDeadlineTimer deadline(30000);
    while (!ready()) {
        pollfd connection = {ConnectionNumber(display), POLLIN, 0};
        if (XPending(display) == 0 && ::poll(&connection, 1, int(deadline.remainingTime())) <= 0)
            return false;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
        }
    }
    return true;
}

bool ownsCompositorSelection(_XDisplay *display)
{
    return XGetSelectionOwner(display, XInternAtom(display, "_NET_WM_CM_S0", False)) != None;
}

// A helper program on the test's display, ended with the test.
std::unique_ptr<QProcess> startOnDisplay(const QByteArray &command)
{
    auto process = std::make_unique<QProcess>();
    const QStringList words = QString::fromLocal8Bit(command).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(words.first(), words.mid(1));
    return process;
}

// Sets NAME=VALUE of each --set-environment=NAME=VALUE argument and takes
// those arguments out.
void takeEnvironmentSettings(int &argc, char **argv)
{
    static constexpr std::string_view option = "--set-environment=";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const size_t equals = argument.find('=', option.size());
        if (argument.substr(0, option.size()) != option || equals == std::string_view::npos) {
            argv[kept++] = argv[i];
            continue;
        }
        const std::string name(argument.substr(option.size(), equals - option.size()));
        qputenv(name.c_str(), QByteArray(argument.substr(equals + 1).data(), qsizetype(argument.size() - equals - 1)));
    }
    argc = kept;
    argv[argc] = nullptr;
}

} // namespace

// The panel window's tests run the real window on a private X server: Xvfb,
// with the window manager WENU_TEST_WINDOW_MANAGER names and the compositor
// WENU_TEST_COMPOSITOR names, when set, at the scale QT_SCALE_FACTOR gives.
int main(int argc, char **argv)
{
    takeEnvironmentSettings(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    wenu::test::XvfbDisplay server;
    QString error;
    if (!server.start(&error, QSize(1280, 800))) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const QTemporaryDir home;
    qputenv("DISPLAY", server.name());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");

    wenu::test::X11TestClient probe(server.name());
    std::unique_ptr<QProcess> windowManager;
    std::unique_ptr<QProcess> compositor;
    if (const QByteArray command = qgetenv("WENU_TEST_WINDOW_MANAGER"); !command.isEmpty()) {
        windowManager = startOnDisplay(command);
        if (!waitForDesktop(probe.display(), [&] { return probe.hasWindowManager(); })) {
            std::fprintf(stderr, "the window manager did not start: %s\n", command.constData());
            return 1;
        }
    }
    if (const QByteArray command = qgetenv("WENU_TEST_COMPOSITOR"); !command.isEmpty()) {
        compositor = startOnDisplay(command);
        if (!waitForDesktop(probe.display(), [&] { return ownsCompositorSelection(probe.display()); })) {
            std::fprintf(stderr, "the compositor did not start: %s\n", command.constData());
            return 1;
        }
    }

    int result = 0;
    {
        QApplication app(argc, argv);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        result = RUN_ALL_TESTS();
    }
    for (QProcess *process : {compositor.get(), windowManager.get()}) {
        if (process) {
            process->terminate();
            process->waitForFinished(5000);
        }
    }
    return result;
}
