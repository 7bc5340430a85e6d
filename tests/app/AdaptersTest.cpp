/*
 * Drives three adapters and checks the objects they wrap: OverlayWindowSync over an
 * OverlayWindowController, UpdateServiceStatus over an UpdateService, and SpeechDictation over a
 * speech platform that a callback makes. Values written through an adapter are read back from the
 * wrapped object, and changes made on that object are read through the adapter. The panel window
 * is a fake that records calls in a Journal, the appcast comes from a local server, and the speech
 * platform is a fake.
 */
#include "app/OverlayWindowSync.h"
#include "app/SpeechDictation.h"
#include "app/UpdateServiceStatus.h"

#include "shell/overlay/OverlayWindowController.h"
#include "shell/overlay/PanelWindow.h"
#include "shell/update/UpdateService.h"
#include "support/AppcastFixtures.h"
#include "support/AwaitTask.h"
#include "support/FakeSpeechPlatform.h"
#include "support/RecordingUrlOpener.h"
#include "support/ScriptedHttpServer.h"
#include "support/ShellFakes.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace wenu;

namespace { } // namespace

TEST(OverlayWindowSyncTest, ContentWritesReachTheControllerAndItsScreenFactsComeBack)
{
    OverlayWindowController overlay;
    Journal journal;
    FakePanelWindow window(journal);
    overlay.setupOverlay(window);
    OverlayWindowSync sync(overlay);

    sync.setPanelMode(PanelMode::full);
    sync.setContentHeight(480);
    sync.setDrawerVisible(true);
    sync.setDrawerHeight(300);
    sync.setIsInLoginMode(true);
    sync.setIsLoginVisible(true);
    sync.setIsOnboardingVisible(true);
    const PanelLayoutState &layout = overlay.layout();
    EXPECT_EQ(layout.panelMode, PanelMode::full);
    EXPECT_EQ(layout.contentHeight, 480);
    EXPECT_TRUE(layout.drawerVisible);
    EXPECT_EQ(layout.drawerHeight, 300);
    EXPECT_TRUE(layout.isInLoginMode);
    EXPECT_TRUE(layout.isLoginVisible);
    EXPECT_TRUE(layout.isOnboardingVisible);
    // The panel now takes the mouse over its column.
    EXPECT_TRUE(window.inputRegion.contains(QPoint(100, 200)));

    // A screen with a 30 px bar at the top and a 50 px dock below.
    QSignalSpy screenChanged(&sync, &panel::WindowSync::screenChanged);
    // The bar height is the gap above the available area, 30 - 0 = 30. The visible height is that
    // area's own 1000, so the 50 px left below it (1080 - 30 - 1000) count in neither.
    overlay.updateScreenMetrics(QRect(0, 0, 1920, 1080), QRect(0, 30, 1920, 1000), 1080);
    EXPECT_EQ(sync.menuBarHeight(), 30);
    EXPECT_FALSE(sync.isInFullScreenSpace());
    EXPECT_EQ(sync.visibleScreenHeight(), 1000.0);
    // A lower bound: the change has to be announced, but how many signals one update sends is left
    // open.
    EXPECT_GE(screenChanged.count(), 1);
    EXPECT_TRUE(sync.hasWindow());

    overlay.handleMouseMoved(QPoint(1, 500));
    EXPECT_TRUE(sync.isCursorAtLeftEdge());
    overlay.handleMouseMoved(QPoint(900, 500));
    EXPECT_FALSE(sync.isCursorAtLeftEdge());
}

TEST(OverlayWindowSyncTest, AWriteOfOneFieldLeavesWhatTheStartUpSetOnTheControllerAlone)
{
    OverlayWindowController overlay;
    OverlayWindowSync sync(overlay);
    // The start-up sequence shows the sign-in on the controller itself.
    overlay.setInLoginMode(true);
    // Both flags are set behind the adapter's back, after it was built. An adapter that wrote its
    // whole own state on each call would clear them at the next setContentHeight.
    overlay.setLoginVisible(true);

    sync.setContentHeight(150);
    EXPECT_EQ(overlay.layout().contentHeight, 150);
    EXPECT_TRUE(overlay.layout().isInLoginMode);
    EXPECT_TRUE(overlay.layout().isLoginVisible);

    // Writing true first makes the false after it a real change, even for an adapter that compares
    // with the value it last wrote.
    sync.setIsInLoginMode(true);
    sync.setIsInLoginMode(false);
    EXPECT_FALSE(overlay.layout().isInLoginMode);
    EXPECT_TRUE(overlay.layout().isLoginVisible);
}

TEST(OverlayWindowSyncTest, KeyWindowRequestsReachThePanelWindowActivationRaisesItToo)
{
    OverlayWindowController overlay;
    Journal journal;
    FakePanelWindow window(journal);
    overlay.setupOverlay(window);
    OverlayWindowSync sync(overlay);
    // Setting up the overlay may already have recorded calls, so the journal starts empty for the
    // requests under test.
    journal.calls.clear();

    sync.makeKeyWindow(false);
    EXPECT_EQ(journal.calls, QStringList{QStringLiteral("makeKey")});
    journal.calls.clear();
    sync.makeKeyWindow(true);
    // Comparing whole lists also fixes the order: the window is raised before it becomes key.
    EXPECT_EQ(journal.calls, (QStringList{QStringLiteral("orderFront"), QStringLiteral("makeKey")}));
}

TEST(UpdateServiceStatusTest, PuttingOffGoesToTheUpdaterAndANewSessionOffersTheUpdateAgain)
{
    ScriptedHttpServer server;
    server.answerPath(QStringLiteral("/appcast.xml"), 200, appcast(appcastItem(QStringLiteral("2.0"))));
    QNetworkAccessManager network;
    RecordingUrlOpener opener;
    UpdateService service(network, opener, {server.url(QStringLiteral("/appcast.xml")), QStringLiteral("1.0")});
    UpdateServiceStatus status(service);
    EXPECT_FALSE(status.shouldShowUpdatePrompt());

    service.checkForUpdates();
    // The check runs asynchronously, so the answer can be read only once the service reports that
    // it has ended.
    ASSERT_TRUE(waitUntil([&] { return !service.isCheckingForUpdates(); }));
    EXPECT_TRUE(status.isUpdateAvailable());
    EXPECT_FALSE(status.isForceUpdate());
    EXPECT_TRUE(status.shouldShowUpdatePrompt());

    status.dismissUpdate();
    // The dismissal is kept in the service, which is why resetting it there is enough to bring the
    // prompt back.
    EXPECT_TRUE(service.dismissedForSession());
    EXPECT_FALSE(status.shouldShowUpdatePrompt());

    // What the start-up sequence does at each signed-in session.
    service.setDismissedForSession(false);
    EXPECT_TRUE(status.shouldShowUpdatePrompt());
}

TEST(SpeechDictationTest, TheSpeechPlatformIsMadeOnTheFirstDictationOnlyAndItsChangesPassThrough)
{
    int made = 0;
    // Borrowed from the platform that the dictation owns; null until the callback has run.
    test::FakeSpeechPlatform *platform = nullptr;
    SpeechDictation dictation([&] {
        ++made;
        auto fake = std::make_unique<test::FakeSpeechPlatform>();
        platform = fake.get();
        return fake;
    });
    // Stopping and reading before any start have to work without a platform, so the callback must
    // not have run.
    dictation.stopListening();
    EXPECT_FALSE(dictation.isListening());
    EXPECT_EQ(dictation.recognizedText(), QString());
    EXPECT_EQ(made, 0);

    QSignalSpy listening(&dictation, &panel::DictationSource::isListeningChanged);
    QSignalSpy text(&dictation, &panel::DictationSource::recognizedTextChanged);
    dictation.startListening();
    ASSERT_EQ(made, 1);
    EXPECT_TRUE(dictation.isListening());
    EXPECT_EQ(listening.count(), 1);

    ASSERT_TRUE(platform->task);
    platform->reportFromAnotherThread(SpeechResult{QStringLiteral("plan my day"), true}, std::nullopt);
    // The result was reported from another thread and reaches the dictation through the event
    // loop.
    QCoreApplication::processEvents();
    EXPECT_EQ(dictation.recognizedText(), QStringLiteral("plan my day"));
    EXPECT_GE(text.count(), 1);
    EXPECT_FALSE(dictation.isListening());

    EXPECT_TRUE(QCoro::waitFor(dictation.requestPermissions()));
    dictation.startListening();
    // The permission request and the second start both reuse the first platform.
    EXPECT_EQ(made, 1);
}
