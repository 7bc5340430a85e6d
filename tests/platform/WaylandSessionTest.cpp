/*
 * Checks how the platform layer recognizes a session, learns idle time and reports what a Wayland
 * desktop withholds. The first tests are pure tables over environment variables. The others run
 * against a fake compositor on its own thread and, where needed, a fake GNOME idle service on a
 * private session bus. Replies and events from both arrive asynchronously, so tests wait for a
 * condition before they check the values that depend on it. Elapsed time comes from the manual
 * clock, which keeps the expected seconds exact.
 */
#include "FakeCompositor.h"
#include "base/ManualClock.h"
#include "platform/DesktopSession.h"
#include "platform/GnomeIdleMonitor.h"
#include "platform/LinuxPlatform.h"
#include "platform/WaylandGlobals.h"
#include "platform/WaylandIdleNotifier.h"
#include "support/AwaitTask.h"
#include "support/LogRecorder.h"

#include <QDBusConnection>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>

using namespace wenu;
using namespace std::chrono_literals;

namespace wenu {
// Lives in the type's own namespace because GoogleTest finds it by argument-dependent lookup; it
// makes a failed comparison of feature lists readable.
void PrintTo(const UnavailableFeature &off, std::ostream *out)
{
    *out << (off.feature == PlatformFeature::idleTime ? "idle time" : "front application") << ": "
         << off.reason.toStdString();
}
} // namespace wenu

namespace {

// Starts from an empty environment, so variables of the desktop running the tests cannot leak into
// a case.
QProcessEnvironment environmentOf(std::initializer_list<std::pair<const char *, const char *>> variables)
{
    QProcessEnvironment environment;
    for (const auto &[name, value] : variables)
        environment.insert(QString::fromUtf8(name), QString::fromUtf8(value));
    return environment;
}

TEST(DesktopSession, TellsTheSessionFromItsVariables)
{
    // A type of wayland or x11 decides by itself. With any other type, or none, the display
    // variables decide, WAYLAND_DISPLAY before DISPLAY. A variable set to an empty string counts
    // as unset, which is why the row with DISPLAY ":1" gives x11.
    const struct
    {
        QProcessEnvironment environment;
        SessionType expected;
    } cases[] = {
        {environmentOf({{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}),
         SessionType::wayland},
        {environmentOf({{"XDG_SESSION_TYPE", "wayland"}}), SessionType::wayland},
        // A nested compositor inside an X11 session does not make it a Wayland one.
        {environmentOf({{"XDG_SESSION_TYPE", "x11"}, {"WAYLAND_DISPLAY", "wayland-1"}, {"DISPLAY", ":0"}}),
         SessionType::x11},
        // A terminal's session type says nothing about the display it reaches.
        {environmentOf({{"XDG_SESSION_TYPE", "tty"}, {"WAYLAND_DISPLAY", "wayland-0"}}), SessionType::wayland},
        {environmentOf({{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}), SessionType::wayland},
        {environmentOf({{"WAYLAND_DISPLAY", ""}, {"DISPLAY", ":1"}}), SessionType::x11},
        {environmentOf({{"XDG_SESSION_TYPE", "tty"}}), SessionType::none},
        {QProcessEnvironment(), SessionType::none},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sessionTypeOf(c.environment), c.expected) << c.environment.toStringList().join(u' ').toStdString();
}

TEST(DesktopSession, RunsThroughXWaylandUnlessTheUserChoseOtherwise)
{
    const struct
    {
        SessionType session;
        QProcessEnvironment environment;
        // An empty optional means the platform plugin is left alone: the user already chose one,
        // or the session is not Wayland. In "wayland;xcb" Qt tries the plugins in that order.
        std::optional<QByteArray> expected;
    } cases[] = {
        {SessionType::wayland, environmentOf({{"DISPLAY", ":0"}}), QByteArray("xcb")},
        {SessionType::wayland, environmentOf({{"DISPLAY", ":0"}, {"WENU_NATIVE_WAYLAND", "1"}}),
         QByteArray("wayland;xcb")},
        {SessionType::wayland, environmentOf({{"DISPLAY", ":0"}, {"WENU_NATIVE_WAYLAND", "0"}}), QByteArray("xcb")},
        // The user's own choice of plugin stands.
        {SessionType::wayland, environmentOf({{"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "wayland"}}), std::nullopt},
        // Without XWayland the X11 plugin could not start at all.
        {SessionType::wayland, environmentOf({{"WAYLAND_DISPLAY", "wayland-0"}}), QByteArray("wayland")},
        {SessionType::x11, environmentOf({{"DISPLAY", ":0"}}), std::nullopt},
        {SessionType::none, QProcessEnvironment(), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platformPluginFor(c.session, c.environment), c.expected)
            << c.environment.toStringList().join(u' ').toStdString();
}

// GNOME's idle monitor as gnome-shell offers it on the session bus.
class FakeGnomeIdleService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Mutter.IdleMonitor")
public:
    quint64 idleMs = 0;
    // Watch ids by their idle time in milliseconds (0: the user-active watch).
    QHash<uint, quint64> watches;

    // The monitor's own firing: an idle watch stays, a user-active watch goes.
    void fire(quint64 watchMs)
    {
        // Looks the watch up by its interval, the reverse of how the hash is keyed. A missing
        // watch gives 0, which is no valid id because add counts from 1.
        const uint id = watches.key(watchMs);
        ASSERT_NE(id, 0u);
        // The watch goes before the signal is sent, so a client reacting to it meets a service
        // that has already forgotten the watch.
        if (watchMs == 0)
            watches.remove(id);
        Q_EMIT WatchFired(id);
    }

public Q_SLOTS:
    // Only members marked scriptable are exported on the bus, as registerObject is asked for
    // nothing else.
    Q_SCRIPTABLE quint64 GetIdletime() { return idleMs; }
    Q_SCRIPTABLE uint AddIdleWatch(quint64 interval) { return add(interval); }
    Q_SCRIPTABLE uint AddUserActiveWatch() { return add(0); }
    Q_SCRIPTABLE void RemoveWatch(uint id) { watches.remove(id); }

Q_SIGNALS:
    Q_SCRIPTABLE void WatchFired(uint id);

private:
    // Both kinds of watch share one id sequence. An interval of 0 marks the user-active watch, so
    // fire(0) finds it.
    uint add(quint64 watchMs)
    {
        watches.insert(++m_lastId, watchMs);
        return m_lastId;
    }
    uint m_lastId = 0;
};

// Each test gets its own runtime folder for compositor sockets and, so that
// no desktop of the caller answers, a private session bus.
class WaylandSessionTest : public ::testing::Test
{
protected:
    // One daemon serves the whole suite. If it is not installed or does not start, busAddress
    // stays empty and SetUp skips each test.
    static void SetUpTestSuite()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            return;
        daemon = new QProcess;
        daemon->start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        // The daemon prints its address once it listens, so the first line of output also serves
        // as the sign that it is ready.
        if (!daemon->waitForStarted() || !daemon->waitForReadyRead(10000))
            return;
        busAddress = daemon->readLine().trimmed();
        // Has to be set before anything in the process opens the session bus, since Qt makes that
        // shared connection once and keeps it.
        qputenv("DBUS_SESSION_BUS_ADDRESS", busAddress);
    }

    static void TearDownTestSuite()
    {
        if (!daemon)
            return;
        daemon->terminate();
        daemon->waitForFinished();
        delete std::exchange(daemon, nullptr);
    }

    void SetUp() override
    {
        if (busAddress.isEmpty())
            GTEST_SKIP() << "no private session bus (dbus-daemon)";
        ASSERT_TRUE(runtime.isValid());
        // The compositor creates its socket in this folder and clients look for it there, so it
        // must be set before either exists.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }

    void TearDown() override { withdrawGnomeIdleMonitor(); }

    void withdrawGnomeIdleMonitor()
    {
        // Does nothing if no service is offered, so a test may withdraw it early and TearDown may
        // call this again. The name goes first, then the object, then the connection.
        if (gnomeService) {
            QDBusConnection bus(QStringLiteral("fake-gnome"));
            bus.unregisterService(GnomeIdleMonitor::service);
            gnomeService.reset();
            QDBusConnection::disconnectFromBus(QStringLiteral("fake-gnome"));
        }
    }

    void offerGnomeIdleMonitor(quint64 idleMs)
    {
        gnomeService = std::make_unique<FakeGnomeIdleService>();
        gnomeService->idleMs = idleMs;
        // A connection of its own keeps the service a separate peer, so calls and signals really
        // travel over the bus.
        QDBusConnection bus =
            QDBusConnection::connectToBus(QString::fromUtf8(busAddress), QStringLiteral("fake-gnome"));
        // The object is registered before the name, so a client that sees the name finds something
        // there to call.
        ASSERT_TRUE(
            bus.registerObject(GnomeIdleMonitor::path, gnomeService.get(),
                               QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportScriptableSignals));
        ASSERT_TRUE(bus.registerService(GnomeIdleMonitor::service));
    }

    static QProcessEnvironment waylandSession(const QByteArray &socket)
    {
        return environmentOf({{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", socket.constData()}});
    }

    // Static, because the daemon and its address outlive the fixture object that is made anew for
    // every test.
    static inline QProcess *daemon = nullptr;
    static inline QByteArray busAddress;
    QTemporaryDir runtime;
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    std::unique_ptr<FakeGnomeIdleService> gnomeService;
};

TEST_F(WaylandSessionTest, ProbeListsWhatTheCompositorOffers)
{
    // Announcing the name is enough here, because the probe only lists globals. Binding this one
    // would end the client's connection.
    FakeCompositor compositor({.otherGlobals = {"zwlr_foreign_toplevel_manager_v1"}});

    const std::optional<QList<WaylandGlobal>> globals = WaylandGlobals::probe(compositor.socketName());

    ASSERT_TRUE(globals);
    for (const char *offered : {"wl_seat", "ext_idle_notifier_v1", "zwlr_foreign_toplevel_manager_v1"})
        EXPECT_TRUE(WaylandGlobals::offers(*globals, offered)) << offered;
    EXPECT_FALSE(WaylandGlobals::offers(*globals, "ext_foreign_toplevel_list_v1"));
    // An unreachable compositor gives no list at all, which is different from a list without the
    // wanted interface.
    EXPECT_EQ(WaylandGlobals::probe("wenu-no-compositor-here"), std::nullopt);
}

TEST_F(WaylandSessionTest, IdleTimeFollowsTheCompositorsNotifications)
{
    FakeCompositor compositor;
    const std::unique_ptr<WaylandIdleNotifier> idle = WaylandIdleNotifier::connectTo(compositor.socketName(), clock);
    ASSERT_TRUE(idle);
    // The notifier asks for a one-second threshold, the source of the 1.0 expected below.
    EXPECT_EQ(compositor.requestedTimeouts(), QList<quint32>{1000});
    EXPECT_EQ(idle->secondsSinceLastInput(), 0.0);
    int reported = 0;
    QObject::connect(idle.get(), &IdleTime::inputSeen, [&] { ++reported; });

    compositor.goIdle();
    // The event crosses from the compositor's thread, so it has to be awaited. An unknown idle
    // time compares as not greater than 0.0, so this cannot pass on a lost connection.
    ASSERT_TRUE(waitUntil([&] { return idle->secondsSinceLastInput() > 0.0; }));
    // The last input came a threshold before the compositor said so.
    EXPECT_EQ(idle->secondsSinceLastInput(), 1.0);
    clock.advance(26s);
    // One second of threshold plus the 26 the clock advanced. The protocol does not tell kinds of
    // input apart, so keys and mouse share the figure.
    EXPECT_EQ(idle->secondsSince(InputKind::keyDown), 27.0);
    EXPECT_EQ(idle->secondsSince(InputKind::mouseMoved), 27.0);

    EXPECT_EQ(reported, 0);
    compositor.resume();
    ASSERT_TRUE(waitUntil([&] { return idle->secondsSinceLastInput() == 0.0; }));
    // The count was still 0 after going idle: only the return of the user is reported, and once.
    EXPECT_EQ(reported, 1) << "input is reported as the compositor says it resumed";

    // A compositor that went away leaves the idle time unknown, not zero.
    compositor.quit();
    ASSERT_TRUE(waitUntil([&] { return !idle->secondsSinceLastInput(); }));
}

// Each requirement is withheld in turn, and then the compositor itself; all three must give no
// notifier.
TEST_F(WaylandSessionTest, NoIdleNotifierWithoutTheInterfaceOrASeat)
{
    FakeCompositor withoutNotifier({.idleNotifier = false});
    FakeCompositor withoutSeat({.seat = false});
    EXPECT_FALSE(WaylandIdleNotifier::connectTo(withoutNotifier.socketName(), clock));
    EXPECT_FALSE(WaylandIdleNotifier::connectTo(withoutSeat.socketName(), clock));
    EXPECT_FALSE(WaylandIdleNotifier::connectTo("wenu-no-compositor-here", clock));
}

TEST_F(WaylandSessionTest, GnomeIdleTimeRunsOnFromEachAnswer)
{
    offerGnomeIdleMonitor(4000);
    ASSERT_TRUE(GnomeIdleMonitor::isOffered());
    GnomeIdleMonitor idle(clock);
    // Construction cannot wait for the bus, so the first question is still open here.
    EXPECT_EQ(idle.secondsSinceLastInput(), std::nullopt) << "nothing is known before the first answer";
    ASSERT_TRUE(waitUntil([&] { return idle.secondsSince(InputKind::keyDown).has_value(); }));
    EXPECT_EQ(idle.secondsSince(InputKind::keyDown), 4.0);

    // Between answers the last one runs on; the next one replaces it.
    gnomeService->idleMs = 500;
    clock.advance(2s);
    // The 4.0 seconds of the first answer plus 2 on the clock. The service already says 500 ms,
    // but no reply carrying it has been handled yet.
    EXPECT_EQ(idle.secondsSince(InputKind::keyDown), 6.0);
    // Polling lets the next reply arrive; its 0.5 replaces the running value and is not added to
    // it.
    ASSERT_TRUE(waitUntil([&] { return idle.secondsSince(InputKind::keyDown) == 0.5; }));
    EXPECT_FALSE(idle.hasFailed());
}

TEST_F(WaylandSessionTest, GnomeReportsInputAfterASecondWithoutAnyAsItComes)
{
    offerGnomeIdleMonitor(30000);
    GnomeIdleMonitor idle(clock);
    int reported = 0;
    QObject::connect(&idle, &IdleTime::inputSeen, [&] { ++reported; });
    // No word of every input while the user works: only once a second passed without any.
    ASSERT_TRUE(waitUntil([&] { return gnomeService->watches.values() == QList<quint64>{1000}; }));

    // Two rounds show that the monitor arms itself again. In the first, the idle watch fires and a
    // user-active watch joins it, making two, with nothing reported. Then the active watch fires,
    // the count becomes 1 and only the 1000 ms watch is left for round two.
    for (int away = 1; away <= 2; ++away) {
        SCOPED_TRACE(away);
        gnomeService->fire(1000);
        ASSERT_TRUE(waitUntil([&] { return gnomeService->watches.size() == 2; }));
        EXPECT_EQ(reported, away - 1);
        // Set before the signal, so a question asked in response to it is answered with zero.
        gnomeService->idleMs = 0;
        gnomeService->fire(0);
        ASSERT_TRUE(waitUntil([&] { return reported == away; }));
        EXPECT_EQ(idle.secondsSince(InputKind::mouseMoved), 0.0);
        EXPECT_EQ(gnomeService->watches.values(), QList<quint64>{1000});
    }
}

TEST_F(WaylandSessionTest, GnomeIdleMonitorFailsWhereGnomeIsAbsent)
{
    EXPECT_FALSE(GnomeIdleMonitor::isOffered());
    GnomeIdleMonitor idle(clock);
    // Absence is learned from a failed call, not in the constructor, so the failure has to be
    // awaited.
    ASSERT_TRUE(waitUntil([&] { return idle.hasFailed(); }));
    EXPECT_EQ(idle.secondsSinceLastInput(), std::nullopt);
}

// Each case combines a compositor, or none, with GNOME's idle service and names the features that
// must be reported missing. A window list that cannot name the front window has its own wording,
// and an unreachable compositor is blamed for both features. Idle time is available from either
// the compositor's notifier or GNOME, so only the absence of both is reported.
TEST_F(WaylandSessionTest, PlatformSaysOnceWhatTheDesktopKeepsFromIt)
{
    const QString noWindows = QStringLiteral("this Wayland desktop does not let apps see which window is in front");
    const QString noIdle = QStringLiteral("this Wayland desktop does not tell apps how long you have been away");
    const QString unreachable = QStringLiteral("the Wayland compositor did not answer");
    const struct
    {
        const char *name;
        std::optional<FakeCompositor::Offers> compositor;
        bool gnome;
        UnavailableFeatures expected;
    } cases[] = {
        {"idle notifier", FakeCompositor::Offers{}, false, {{PlatformFeature::frontApplication, noWindows}}},
        {"GNOME",
         FakeCompositor::Offers{.idleNotifier = false},
         true,
         {{PlatformFeature::frontApplication, noWindows}}},
        {"neither",
         FakeCompositor::Offers{.idleNotifier = false},
         false,
         {{PlatformFeature::frontApplication, noWindows}, {PlatformFeature::idleTime, noIdle}}},
        {"windows listed without the front one",
         FakeCompositor::Offers{.idleNotifier = false, .otherGlobals = {"ext_foreign_toplevel_list_v1"}},
         false,
         {{PlatformFeature::frontApplication,
           QStringLiteral("this Wayland desktop lists windows but does not say which one is in front")},
          {PlatformFeature::idleTime, noIdle}}},
        {"wlroots window list", FakeCompositor::Offers{.toplevelManager = true}, false, {}},
        {"wlroots window list beside the ext one",
         FakeCompositor::Offers{.toplevelManager = true, .otherGlobals = {"ext_foreign_toplevel_list_v1"}},
         false,
         {}},
        {"no compositor",
         std::nullopt,
         false,
         {{PlatformFeature::frontApplication, unreachable}, {PlatformFeature::idleTime, unreachable}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.gnome)
            offerGnomeIdleMonitor(0);
        // Optional so that a case can go without a compositor; emplace builds it in place, as it
        // cannot be copied or moved.
        std::optional<FakeCompositor> compositor;
        if (c.compositor)
            compositor.emplace(*c.compositor);
        // Must exist before the platform, whose constructor already writes the messages counted
        // below.
        LogRecorder log;

        LinuxPlatform platform(clock, {}, waylandSession(compositor ? compositor->socketName() : "wenu-none"));

        EXPECT_EQ(platform.session(), SessionType::wayland);
        EXPECT_EQ(platform.unavailableFeatures(), c.expected);
        for (const UnavailableFeature &off : c.expected) {
            const QString what = off.feature == PlatformFeature::idleTime ? QStringLiteral("idle time")
                                                                          : QStringLiteral("the front application");
            // Counts exactly one line, so both a missing and a repeated warning fail.
            EXPECT_EQ(log.count(QStringLiteral("⚠️ [Platform] Wayland session: %1 is unavailable, as %2")
                                    .arg(what, off.reason)),
                      1)
                << log.lines.join(u'\n').toStdString();
        }
        // Nothing pretends to see the compositor's windows through XWayland.
        const bool frontKnown = std::none_of(c.expected.cbegin(), c.expected.cend(), [](const UnavailableFeature &off) {
            return off.feature == PlatformFeature::frontApplication;
        });
        EXPECT_EQ(platform.workspace().isAvailable(), frontKnown);
        EXPECT_FALSE(platform.accessibilityTrust().isTrusted());
        // Idle time can be missing for two reasons, and the case expects it to work only if
        // neither is listed.
        const bool idleKnown = !c.expected.contains(UnavailableFeature{PlatformFeature::idleTime, noIdle})
            && !c.expected.contains(UnavailableFeature{PlatformFeature::idleTime, unreachable});
        // GNOME's figure comes with a later reply, so a working source gets time to answer; a
        // missing one must stay unknown.
        if (idleKnown)
            EXPECT_TRUE(waitUntil([&] { return platform.idleTime().secondsSinceLastInput().has_value(); }));
        else
            EXPECT_EQ(platform.idleTime().secondsSinceLastInput(), std::nullopt);
        // The private bus outlasts the iteration, so a service left on it would answer in the next
        // case too.
        withdrawGnomeIdleMonitor();
    }
}

TEST_F(WaylandSessionTest, PlatformSaysOnceWhenTheWindowListEnds)
{
    FakeCompositor compositor({.toplevelManager = true});
    // The window is opened and focused before the platform connects, so the platform learns of it
    // from the list sent on binding and not from a later change.
    compositor.activateWindow(compositor.openWindow("foot", "~"));
    LogRecorder log;
    LinuxPlatform platform(clock, {}, waylandSession(compositor.socketName()));
    ASSERT_TRUE(platform.workspace().isAvailable());
    EXPECT_EQ(platform.workspace().runningApplications().value(0).appId, "foot");

    compositor.quit();
    // The hang-up is noticed asynchronously. Until then the workspace still counts as available,
    // as it did after construction.
    ASSERT_TRUE(waitUntil([&] { return !platform.workspace().isAvailable(); }));
    const UnavailableFeature gone{PlatformFeature::frontApplication,
                                  QStringLiteral("the Wayland compositor stopped sending its window list")};
    EXPECT_EQ(platform.unavailableFeatures(), UnavailableFeatures{gone});
    // The loss comes long after construction, but it is logged in the same form and just once.
    EXPECT_EQ(log.count(QStringLiteral("⚠️ [Platform] Wayland session: the front application is unavailable, as %1")
                            .arg(gone.reason)),
              1)
        << log.lines.join(u'\n').toStdString();
}

TEST_F(WaylandSessionTest, AnX11SessionKeepsEveryFeature)
{
    FakeCompositor compositor;
    // A named X server (a test's or a benchmark's) is watched even from a Wayland desktop.
    for (const QProcessEnvironment &environment :
         {environmentOf({{"XDG_SESSION_TYPE", "x11"}, {"DISPLAY", ":987"}}), waylandSession(compositor.socketName())}) {
        // The second round passes a Wayland environment with a live compositor, yet the display
        // named in the argument takes precedence and the session counts as X11.
        LinuxPlatform platform(clock, ":987", environment);
        EXPECT_EQ(platform.session(), SessionType::x11);
        EXPECT_TRUE(platform.unavailableFeatures().isEmpty());
    }
}

} // namespace

#include "WaylandSessionTest.moc"
