/*
 * Takes the shell from its command line to a running panel and owns what runs behind it. start()
 * first settles whether this process should run: a help, version or refused line, or another
 * running copy, ends it with an exit code before Parts exists. Otherwise it makes Parts, builds
 * the entry, the wrapper and the content on it, sets up the panel and connects input. The panel's
 * own events drive the overlay and the swipe monitor at once; after the first paint an X11
 * connection, where one opens, feeds the same two.
 */
#include "shell/window/DesktopApplication.h"

#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "platform/X11Connection.h"
#include "shell/input/SwipeMonitor.h"
#include "shell/links/AppDelegate.h"
#include "shell/links/DeepLink.h"
#include "shell/links/GoogleSignInService.h"
#include "shell/links/SingleInstance.h"
#include "shell/notifications/NotificationService.h"
#include "shell/overlay/OverlayContentWrapper.h"
#include "shell/overlay/OverlayWindowController.h"
#include "shell/startup/CommandLine.h"
#include "shell/startup/DesktopEntry.h"
#include "shell/startup/WakeMonitor.h"
#include "shell/update/UpdateService.h"
#include "shell/window/AccessiblePositions.h"
#include "shell/window/DesktopUrlOpener.h"
#include "shell/window/PanelWidget.h"
#include "shell/x11/X11InputMonitor.h"
#include "shell/x11/X11KeepAbove.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QScreen>
#include <QWindow>

#include <cstdio>

namespace wenu {

namespace {

// A variable set to nothing reads the same as an unset one, so both give builtIn.
QString setting(const char *name, const char *builtIn)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? QString::fromUtf8(builtIn) : value;
}

// Momentum and a wheel that reports no phase both end up as none; connectInput() passes that on as
// a scroll without a gesture's begin and end.
ScrollPhase scrollPhase(int qtPhase)
{
    switch (Qt::ScrollPhase(qtPhase)) {
    case Qt::ScrollBegin: return ScrollPhase::began;
    case Qt::ScrollUpdate: return ScrollPhase::changed;
    case Qt::ScrollEnd: return ScrollPhase::ended;
    default: return ScrollPhase::none;
    }
}

// Written by length rather than as a format string, so a percent sign in a refused argument prints
// as it is. Nothing adds a line end: the text brings its own.
void printTo(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

} // namespace

// Declared in the order they must be built; destroyed in reverse.
struct DesktopApplication::Parts
{
    // Our own connection for global input and the stacking order; none without X11.
    std::shared_ptr<X11Connection> x11;
    // First, so that its image is made and mapped in while the rest is built.
    PanelWidget panel;
    QNetworkAccessManager network;
    DesktopUrlOpener opener;
    // Constructed from network and opener, which therefore stand above it and outlive it.
    UpdateService updates{network, opener,
                          UpdateService::Settings{QUrl(setting("WENU_UPDATE_FEED_URL", WENU_DEFAULT_UPDATE_FEED_URL)),
                                                  QCoreApplication::applicationVersion()}};
    NotificationService notifications{QDBusConnection::sessionBus(), ReminderSchedule(ReminderSchedule::defaultPath())};
    AppDelegate delegate{NotificationCenter::defaultCenter()};
    OverlayWindowController overlay;
    SwipeMonitor swipes;
    WakeMonitor wake;
    // This and keepAbove stay null unless connectX11Input() gets a connection, so code that uses
    // them must allow for that.
    std::unique_ptr<X11InputMonitor> input;
    std::unique_ptr<X11KeepAbove> keepAbove;
    // Read once, because the callback scheme given to the entry and the sign-in client must come
    // from the same id.
    const QString googleClientId = setting("WENU_GOOGLE_CLIENT_ID", WENU_DEFAULT_GOOGLE_CLIENT_ID);
    // Made on first use (googleSignIn()).
    std::unique_ptr<GoogleSignInService> google;
    // The entry and the wrapper are given references to parts above, so they come last and go
    // first.
    std::unique_ptr<DesktopEntry> entry;
    std::unique_ptr<OverlayContentWrapper> wrapper;
};

// Only stores the wiring. The parts wait for start(), so that a process that merely hands over its
// addresses never makes a window.
DesktopApplication::DesktopApplication(DesktopWiring wiring, QObject *parent)
    : QObject(parent)
    , m_wiring(wiring)
{ }

// Defined here, where Parts and SingleInstance are complete types. The parts go before m_instance,
// so this copy keeps its claim until its services are gone.
DesktopApplication::~DesktopApplication() = default;

QString DesktopApplication::helpText()
{
    return QStringLiteral("Usage: wenu-desktop [options] [wenudesktop:ADDRESS]\n"
                          "\n"
                          "Wenu Desktop: a floating panel at the screen's left edge with your tasks, events,\n"
                          "projects, habits and notes, the assistant Wenu and focus sessions.\n"
                          "A second start, or an opened wenudesktop: address, is handed to the running copy.\n"
                          "\n"
                          "Options:\n"
                          "  -h, --help    Show this text and exit.\n"
                          "  --version     Show the version and exit.\n"
                          "\n"
                          "Keys, while the panel has the keyboard:\n"
                          "  Ctrl+Shift+E            Open the panel, or close it and hand the keyboard back.\n"
                          "  Tab, Shift+Tab          Move between controls; Space or Return presses one.\n"
                          "  Escape                  Close the open drawer or sheet.\n"
                          "\n"
                          "Environment (each overrides the default compiled into this build):\n"
                          "  WENU_BACKEND_URL        Base address of the backend (REST, auth, realtime).\n"
                          "  WENU_BACKEND_ANON_KEY   The backend's public API key.\n"
                          "  WENU_ASSISTANT_URL      Base address of the assistant server.\n"
                          "  WENU_GOOGLE_CLIENT_ID   Google sign-in client id.\n"
                          "  WENU_UPDATE_FEED_URL    Appcast feed checked for updates (empty: no checks).\n"
                          "  WENU_NATIVE_WAYLAND     1: in a Wayland session, run on Wayland itself instead of\n"
                          "                          through XWayland (the panel's shapes, shortcut and input\n"
                          "                          monitor then do not work).\n");
}

// An empty result means go on; a number is the exit code, 0 after help or version and 2 for a
// refused argument.
std::optional<int> DesktopApplication::answerCommandLine(const CommandLine &line, const QString &version)
{
    switch (line.action) {
    case CommandLine::Action::run: return std::nullopt;
    case CommandLine::Action::showHelp: printTo(stdout, helpText()); return 0;
    case CommandLine::Action::showVersion: printTo(stdout, QStringLiteral("wenu-desktop %1\n").arg(version)); return 0;
    case CommandLine::Action::refuse:
        printTo(stderr,
                QStringLiteral("wenu-desktop: unknown argument \"%1\"\n\n").arg(deepLinkLogText(line.refused))
                    + helpText());
        return 2;
    }
    return std::nullopt;
}

bool DesktopApplication::start(const QStringList &arguments)
{
    const CommandLine line = CommandLine::parse(arguments);
    // Tests whether there is an answer, not its value: --help gives 0 and must still end the
    // start.
    if (const std::optional<int> exitCode = answerCommandLine(line, QCoreApplication::applicationVersion())) {
        m_exitCode = *exitCode;
        return false;
    }
    const QList<QUrl> &urls = line.urls;

    // Before anything else is built: a second copy only hands over its addresses.
    m_instance = std::make_unique<SingleInstance>();
    // The claim carries the addresses along, so a handover needs no second step: exit code 0 when
    // the other copy took them, 1 when it did not answer.
    switch (m_instance->claim(urls)) {
    case SingleInstance::Claim::handedOver:
        logLine(QStringLiteral("ℹ️"), QStringLiteral("App"),
                QStringLiteral("Wenu is already running - handed over to it"));
        m_exitCode = 0;
        return false;
    case SingleInstance::Claim::unanswered:
        logLine(QStringLiteral("❌"), QStringLiteral("App"),
                QStringLiteral("Wenu is already running but did not answer - not starting a second copy"));
        m_exitCode = 1;
        return false;
    // When no claim can be made at all, the program runs anyway rather than refusing to start.
    case SingleInstance::Claim::running:
    case SingleInstance::Claim::unavailable: break;
    }
    // From here on m is set. The steps below depend on its parts, and the hooks look them up
    // through this when called, not when they are made.
    m = std::make_unique<Parts>();
    reportAccessiblePositionsInDevicePixels();

    DeepLinkRouter::Hooks linkHooks{[this](const QUrl &url) {
                                        // Its answer changes nothing here.
                                        (void)googleSignIn().handleUrl(url);
                                    },
                                    [this] {
                                        m->overlay.makeKey();
                                        m->overlay.orderFront();
                                    }};
    m->entry = std::make_unique<DesktopEntry>(DesktopEntry::Services{
        m_wiring.backend, m_wiring.state, m_wiring.onboarding, m_wiring.insights, m->notifications, m->overlay,
        NotificationCenter::defaultCenter(), [this] { m->updates.setDismissedForSession(false); },
        reversedClientScheme(m->googleClientId), linkHooks,
        [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }});
    m->wrapper = std::make_unique<OverlayContentWrapper>(m->overlay, m_wiring.state, &m_wiring.onboarding);
    // The builder gets this object and may call its accessors, so the entry and the wrapper must
    // exist by now. It comes before buildPanel(), which shows the panel.
    m->panel.hostContent(m_wiring.content(*this, &m->panel));

    buildPanel();
    connectInput();

    // Addresses from a later copy take the same path as those of this start: the delegate hears of
    // the reopening first, then gets the addresses.
    connect(m_instance.get(), &SingleInstance::reopened, this, [this](const QList<QUrl> &forwarded) {
        m->delegate.applicationShouldHandleReopen();
        m->delegate.openUrls(forwarded);
    });
    connect(&m->wake, &WakeMonitor::woke, this, [this] { m->entry->handleWake(); });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState appState) {
        if (appState == Qt::ApplicationActive)
            m->entry->handleBecameActive();
    });

    // The entry is given the same notification centre as the delegate, and is started before the
    // delegate reports the launch and passes on the command line's addresses.
    m->entry->start();
    m->delegate.applicationDidFinishLaunching();
    m->delegate.openUrls(urls);
    m->updates.start();
    return true;
}

void DesktopApplication::buildPanel()
{
    // May be null when there is no screen: the overlay is then set up without metrics, and no
    // window offset is followed.
    QScreen *screen = QGuiApplication::primaryScreen();
    auto measure = [this, screen] {
        if (screen)
            m->overlay.updateScreenMetrics(screen->geometry(), screen->availableGeometry(),
                                           screen->geometry().height());
    };
    // Measured once by hand, since the signals below tell only of later changes and setupOverlay()
    // should find the metrics in place.
    measure();
    if (screen) {
        // The screen is the sender, so these connections end with it and measure never runs on a
        // screen that is gone.
        connect(screen, &QScreen::geometryChanged, this, measure);
        connect(screen, &QScreen::availableGeometryChanged, this, measure);
    }
    // Shows the panel only once it covers the screen: a window manager may drop a resize
    // that reaches it while it is still taking the window in (weston's does).
    m->overlay.setupOverlay(m->panel);
    // A window manager may also place the window off the screen's corner (weston frames it
    // 32 px in), leaving the panel's foot below the screen.
    if (QWindow *window = m->panel.windowHandle(); window && screen) {
        // The offset is relative to the screen, not the desktop: a window at (1952, 32) on a
        // screen starting at (1920, 0) gives (32, 32).
        auto place = [this, window, screen] {
            m->overlay.setWindowOffset(window->position() - screen->geometry().topLeft());
        };
        connect(window, &QWindow::xChanged, this, place);
        connect(window, &QWindow::yChanged, this, place);
        // The window may have been placed before the connections existed, and such a move is not
        // signalled again.
        place();
    }
}

void DesktopApplication::connectInput()
{
    m->swipes.start();
    connect(&m->panel, &PanelWidget::pointerMoved, &m->overlay, &OverlayWindowController::handleMouseMoved);
    // The answer goes back through swallow, so this has to stay a direct connection: a queued one
    // would write it after the sender had moved on.
    connect(&m->panel, &PanelWidget::wheelScrolled, this, [this](double dx, double dy, int phase, bool *swallow) {
        const ScrollPhase scroll = scrollPhase(phase);
        *swallow = m->swipes.handleScroll(dx, dy, scroll, scroll == ScrollPhase::none);
    });
    // Opening our own X connection takes several milliseconds that the first frame need not wait for.
    connect(&m->panel, &PanelWidget::firstPainted, this, &DesktopApplication::connectX11Input,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}

// Runs once, from the event loop after the first paint. The connection is opened only on Qt's xcb
// platform; elsewhere, or if opening fails, the panel's own events remain the sole input.
void DesktopApplication::connectX11Input()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !(m->x11 = X11Connection::open()))
        return;
    m->input = std::make_unique<X11InputMonitor>(m->x11);
    // Positions are read through Qt, in the panel's logical units whatever the scale.
    connect(m->input.get(), &X11InputMonitor::pointerMoved, this,
            [this] { m->overlay.handleMouseMoved(QCursor::pos()); });
    // Moves made before it listened went unseen, and the panel's window need
    // not lie under the pointer to report them: the edge state may be stale.
    m->overlay.handleMouseMoved(QCursor::pos());
    // Both this and wheelScrolled feed the one swipe monitor, so without the check a wheel step
    // over the panel could count twice. The result is dropped, as there is no event here to
    // swallow.
    connect(m->input.get(), &X11InputMonitor::scrolled, this, [this](double dx, double dy) {
        // Over the panel the window's own wheel events count, and can be swallowed.
        if (m->overlay.isClickThroughEnabled())
            m->swipes.handleScroll(dx, dy, ScrollPhase::none, true);
    });
    // The window id is asked for at each call instead of being kept, because Qt gives a recreated
    // native window a new one.
    m->keepAbove = std::make_unique<X11KeepAbove>(
        m->x11, [this] { return static_cast<unsigned long>(m->panel.winId()); }, [this] { m->panel.orderFront(); });
}

// Like the accessors below, needs start() to have made the parts. The reference is good until this
// object is destroyed.
OverlayWindowController &DesktopApplication::overlay()
{
    return m->overlay;
}
PanelWidget &DesktopApplication::panel()
{
    return m->panel;
}
SwipeMonitor &DesktopApplication::swipes()
{
    return m->swipes;
}
UpdateService &DesktopApplication::updates()
{
    return m->updates;
}
NotificationService &DesktopApplication::notifications()
{
    return m->notifications;
}
// Set later in start() than the parts themselves, so it is not yet usable while the entry is being
// built.
DesktopEntry &DesktopApplication::entry()
{
    return *m->entry;
}
// Callers share one client, so a callback address reaches the same object that a browser sign-in
// was started on.
GoogleSignInService &DesktopApplication::googleSignIn()
{
    if (!m->google)
        m->google = std::make_unique<GoogleSignInService>(m->googleClientId);
    return *m->google;
}
OverlayContentWrapper &DesktopApplication::contentWrapper()
{
    return *m->wrapper;
}

} // namespace wenu
