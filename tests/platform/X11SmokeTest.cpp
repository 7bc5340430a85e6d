/*
 * Runs the X11 side of the platform against a real X server, Xvfb, with a second client playing
 * the other programs and the user. The tests create windows, move the focus and send keys, clicks
 * and motion through that client, then wait for the result to come in over the connection under
 * test. Time comes from a manual clock, so idle times are exact and paused motion resumes when a
 * test advances it. The last test needs no server and checks what is left without one.
 */
#include "XvfbDisplay.h"

#include "base/Log.h"
#include "base/ManualClock.h"
#include "platform/LinuxPlatform.h"
#include "platform/X11AccessibilityTrust.h"
#include "platform/X11Connection.h"
#include "platform/X11IdleTime.h"
#include "platform/X11InputActivityMonitor.h"
#include "platform/X11RawInput.h"
#include "platform/X11Workspace.h"
#include "platform/fake/FakeApplicationCatalog.h"
#include "support/AwaitTask.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace wenu;
using namespace wenu::test;

namespace {

class X11SmokeTest : public ::testing::Test
{
protected:
    // One server serves the whole suite: the first test that needs it starts it, and
    // TearDownTestSuite ends it. Client and connection are opened anew for each test.
    static inline std::unique_ptr<XvfbDisplay> server;
    std::unique_ptr<X11TestClient> client;
    std::shared_ptr<X11Connection> connection;
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};

    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override
    {
        if (!XvfbDisplay::isInstalled())
            GTEST_SKIP() << "Xvfb is not installed: skipping the X11 smoke tests";
        if (!server) {
            server = std::make_unique<XvfbDisplay>();
            QString error;
            ASSERT_TRUE(server->start(&error)) << error.toStdString();
        }
        client = std::make_unique<X11TestClient>(server->name());
        ASSERT_TRUE(client->isOpen());
        connection = X11Connection::open(server->name());
        ASSERT_TRUE(connection);
    }
};

TEST_F(X11SmokeTest, ReportsTheFrontApplicationAndTheRunningOnes)
{
    FakeApplicationCatalog catalog;
    catalog.entries = {{"org.gnome.TextEditor", "Text Editor", "text-editor", {}},
                       {"firefox", "Firefox", "firefox", "firefox"}};
    const unsigned long editor =
        client->createWindow("gnome-text-editor", "Gnome-text-editor", 100, "org.gnome.TextEditor");
    const unsigned long browser = client->createWindow("Navigator", "firefox", 200);
    const unsigned long dialog = client->createWindow("Navigator", "firefox", 200);
    // A name of 3000 bytes and a class with invalid UTF-8 and an escape sequence: the window must
    // still be reported, with some app id.
    const unsigned long stranger = client->createWindow(QByteArray(3000, 'z'), "\xff\xfe\x01\x1b[0m", 300);
    client->setActiveWindow(editor);

    X11Workspace workspace(connection, catalog);
    ASSERT_TRUE(workspace.isAvailable());
    QList<DesktopApp> activated;
    QObject::connect(&workspace, &Workspace::applicationActivated, [&](const DesktopApp &app) { activated << app; });
    workspace.startActivationReports();

    client->setActiveWindow(browser);
    ASSERT_TRUE(waitUntil([&] { return activated.size() == 1; }));
    EXPECT_EQ(activated[0], (DesktopApp{"firefox", "Firefox", "firefox", 200, true}));

    // Another window of the same application is no activation; odd window texts are just text.
    client->setActiveWindow(dialog);
    client->setActiveWindow(stranger);
    // The dialog was activated before the stranger. Had it been reported, the second record would
    // carry process 200 and not 300.
    ASSERT_TRUE(waitUntil([&] { return activated.size() == 2; }));
    EXPECT_EQ(activated[1].processId, 300);
    EXPECT_FALSE(activated[1].appId.isEmpty());
    client->setActiveWindow(editor);
    ASSERT_TRUE(waitUntil([&] { return activated.size() == 3; }));
    EXPECT_EQ(activated[2].appId, "org.gnome.TextEditor");

    const QList<DesktopApp> running = workspace.runningApplications();
    // Four windows give three applications, because the browser and its dialog share one.
    ASSERT_EQ(running.size(), 3);
    EXPECT_EQ(running[0], (DesktopApp{"org.gnome.TextEditor", "Text Editor", "text-editor", 100, true}));
    EXPECT_EQ(running[1].appId, "firefox");
    EXPECT_FALSE(running[1].isActive);

    workspace.stopActivationReports();
    client->setActiveWindow(browser);
    client->setActiveWindow(editor);
    QCoreApplication::processEvents();
    EXPECT_EQ(activated.size(), 3);
}

TEST_F(X11SmokeTest, MeasuresIdleTimePerKindAndReportsClicksAndKeys)
{
    // Both the idle time and the monitor read from this one source, so it is declared first and
    // destroyed last.
    X11RawInput rawInput(connection, clock);
    ASSERT_TRUE(rawInput.isWatching());
    X11IdleTime idleTime(connection, rawInput, clock);
    X11InputActivityMonitor monitor(connection, rawInput);
    int activity = 0;
    QObject::connect(&monitor, &InputActivityMonitor::activity, [&] { ++activity; });
    monitor.start();
    // Input that counts is also reported as it comes, once per event.
    int reported = 0;
    QObject::connect(&idleTime, &IdleTime::inputSeen, [&] { ++reported; });
    // Comparing with exactly zero works because the clock moves only when the test advances it:
    // input seen since the last advance is zero seconds old.
    const auto seen = [&](InputKind kind) { return idleTime.secondsSince(kind) == 0.0; };

    clock.advance(std::chrono::seconds(10));
    EXPECT_GE(*idleTime.secondsSinceLastInput(), 10.0);

    client->pressAndReleaseKey("a");
    ASSERT_TRUE(waitUntil([&] { return seen(InputKind::keyDown); }));
    ASSERT_TRUE(waitUntil([&] { return activity == 2; })); // down and up
    EXPECT_EQ(reported, 1) << "the key going up is no input";

    // A modifier alone is not input; the motion after it shows it was handled.
    clock.advance(std::chrono::seconds(5));
    client->pressAndReleaseKey("Shift_L");
    client->moveMouseTo(10, 20);
    ASSERT_TRUE(waitUntil([&] { return seen(InputKind::mouseMoved); }));
    // The last real key came before the clock moved on by five seconds. Had Shift counted, this
    // would be zero.
    EXPECT_EQ(idleTime.secondsSince(InputKind::keyDown), 5.0);
    EXPECT_EQ(activity, 2);
    EXPECT_EQ(idleTime.secondsSinceLastInput(), 0.0);
    EXPECT_EQ(reported, 2);

    client->click(1);
    ASSERT_TRUE(waitUntil([&] { return seen(InputKind::leftMouseDown); }));
    client->click(3);
    ASSERT_TRUE(waitUntil([&] { return seen(InputKind::rightMouseDown); }));
    client->click(4);
    ASSERT_TRUE(waitUntil([&] { return seen(InputKind::scrollWheel); }));
    // Key down and key up made two, the left and right presses add one each, and the wheel adds
    // none. The other counter reaches five with one key, one motion and three button presses.
    EXPECT_EQ(activity, 4);
    EXPECT_EQ(reported, 5) << "a press each, no release";

    monitor.stop();
    client->click(1);
    clock.advance(std::chrono::seconds(1)); // motion is listened to again
    // Our renewed selection and the other client's motion race to the server.
    int x = 30;
    ASSERT_TRUE(waitUntil([&] {
        client->moveMouseTo(x++, 40);
        return seen(InputKind::mouseMoved);
    }));
    // The click was sent ahead of the motion on the same client, so once the motion is seen the
    // click has passed too, without being counted.
    EXPECT_EQ(activity, 4);
}

TEST_F(X11SmokeTest, AKeyPressedAsMotionIsListenedToAgainIsReadAtOnce)
{
    X11RawInput rawInput(connection, clock);
    // This first motion brings about the pause that the rest of the test depends on.
    client->moveMouseTo(10, 20);
    ASSERT_TRUE(waitUntil([&] { return rawInput.lastInput(InputKind::mouseMoved).has_value(); }));

    // The key reaches our connection while motion is paused; listening to
    // motion again sends to the server, which reads the key off the socket.
    client->pressAndReleaseKey("a");
    ASSERT_TRUE(hasUnreadData(connection->display()));
    clock.advance(std::chrono::seconds(1));
    // No further input follows, so nothing but the step that resumes motion can get the key
    // noticed.
    EXPECT_TRUE(waitUntil([&] { return rawInput.lastInput(InputKind::keyDown).has_value(); }))
        << "the key waits unread for the next event";
}

TEST_F(X11SmokeTest, InputToTheProgramsOwnWindowsIsNoActivity)
{
    X11RawInput rawInput(connection, clock);
    X11InputActivityMonitor monitor(connection, rawInput);
    int activity = 0;
    QObject::connect(&monitor, &InputActivityMonitor::activity, [&] { ++activity; });
    monitor.start();
    // A window of this process stands in for the panel; the other is a browser's.
    const unsigned long panel = client->createWindow("wenu", "Wenu", long(QCoreApplication::applicationPid()));
    const unsigned long browser = client->createWindow("Navigator", "firefox", 200);
    // The windows lie apart so that the pointer picks one: 50,50 falls on the panel and 350,50 on
    // the browser. Keys go by the focus instead, which is set separately.
    client->showWindowAt(panel, 0, 0);
    client->showWindowAt(browser, 300, 0);

    client->focusWindow(panel);
    client->pressAndReleaseKey("a");
    client->moveMouseTo(50, 50);
    client->click(1);
    // Each is judged where it went when it arrives: the click comes after the key.
    ASSERT_TRUE(waitUntil([&] { return rawInput.lastInput(InputKind::leftMouseDown).has_value(); }));
    EXPECT_EQ(activity, 0);
    client->focusWindow(browser);
    client->pressAndReleaseKey("b");
    // The key going down and the key going up count one each; the click further down adds one for
    // its press alone.
    ASSERT_TRUE(waitUntil([&] { return activity == 2; }));

    client->moveMouseTo(350, 50);
    client->click(1);
    ASSERT_TRUE(waitUntil([&] { return activity == 3; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(activity, 3);
}

TEST_F(X11SmokeTest, AnXServerWithTheInputExtensionsIsTrusted)
{
    EXPECT_TRUE(X11AccessibilityTrust(connection).isTrusted());
}

TEST(X11UnavailableTest, WithoutAnXServerNothingIsKnownAndThatIsLoggedOnce)
{
    QStringList lines;
    // The sink writes to a local list, so the previous one is put back before the list goes away.
    const LogSink previous = setLogSink([&](const QString &line) { lines << line; });
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    LinuxPlatform first(clock, ":4093");
    LinuxPlatform second(clock, ":4094");
    setLogSink(previous);

    // Two platforms fail to find a server, yet one line is expected: the notice is given once for
    // both, not once for each.
    EXPECT_EQ(lines,
              QStringList{"⚠️ [Platform] No X server: the front application, idle time "
                          "and input activity are unknown"});
    EXPECT_FALSE(first.workspace().isAvailable());
    EXPECT_TRUE(first.workspace().runningApplications().isEmpty());
    // Unknown is an empty value, not zero, which would mean that input had just been seen.
    EXPECT_FALSE(first.idleTime().secondsSinceLastInput());
    EXPECT_FALSE(first.accessibilityTrust().isTrusted());
    // Nothing is compared after these calls: starting without a server simply has to return
    // without harm.
    first.workspace().startActivationReports();
    first.inputActivity().start();
}

} // namespace
