#include "XvfbDisplay.h"
#include "base/ManualClock.h"
#include "shell/links/GoogleSignInService.h"
#include "shell/overlay/OverlayContentWrapper.h"
#include "shell/overlay/OverlayWindowController.h"
#include "shell/startup/DesktopEntry.h"
#include "shell/window/DesktopApplication.h"
#include "shell/window/PanelWidget.h"
#include "shell/x11/X11KeepAbove.h"
#include "support/AwaitTask.h"
#include "support/LogRecorder.h"
#include "support/ShellFakes.h"

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cmath>

using namespace wenu;
using namespace wenu::test;

namespace {

// Stands in for the panel's content: a transparent layer over the whole
// window, as the program's, that draws one card where it is told.
class Content : public QWidget
{
public:
    using QWidget::QWidget;
    void showCard(const QRect &card)
    {
        m_card = card;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_card.isEmpty())
            QPainter(this).fillRect(m_card, QColor(30, 30, 40));
    }

private:
    QRect m_card;
};

// The panel's geometry when it is first shown, which is what its window is mapped with.
class FirstShowWatch : public QObject
{
public:
    std::optional<QRect> geometry;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !geometry && watched->objectName() == QLatin1String("WenuPanel"))
            geometry = static_cast<QWidget *>(watched)->geometry();
        return false;
    }
};

QRegion regionOf(const std::optional<QList<QRect>> &rects)
{
    QRegion region;
    for (const QRect &rect : rects.value_or(QList<QRect>()))
        region += rect;
    return region;
}

// The whole logical run of the panel at the scale the test runs at.
class PanelWindowX11Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        onboarding.loading = true; // the coordinator reads the progress at start-up
        desktop = std::make_unique<DesktopApplication>(
            DesktopWiring{backend, state, onboarding, insights, [this](DesktopApplication &, QWidget *parent) {
                              content = new Content(parent);
                              return content;
                          }});
        state.onAuthenticationChange = [this](bool before, bool now) {
            desktop->entry().handleAuthenticationChange(before, now);
        };
        qApp->installEventFilter(&firstShow);
        ASSERT_TRUE(desktop->start({QStringLiteral("wenu-desktop")}));
        qApp->removeEventFilter(&firstShow);
        window = desktop->panel().winId();
        // On screen, and framed first when a window manager runs: it moves the window meanwhile.
        const bool managed = probe.hasWindowManager();
        ASSERT_TRUE(waitUntil([&] {
            const unsigned long top = probe.topLevelOf(window);
            return probe.viewableTopLevels().contains(top) && (!managed || top != window);
        }));
        ASSERT_TRUE(waitUntil([&] { return overlay().layout().isInLoginMode; })) << "the session check ends signed out";
        // Signed in with the panel closed: only the edge strip takes the mouse.
        overlay().setLoginVisible(false);
        overlay().setInLoginMode(false);
    }

    OverlayWindowController &overlay() { return desktop->overlay(); }
    // A logical rectangle in device pixels, grown outwards.
    static QRect device(const QRectF &logical)
    {
        const int left = int(std::floor(logical.left() * scale() + 1e-6));
        const int top = int(std::floor(logical.top() * scale() + 1e-6));
        return QRect(left, top, int(std::ceil(logical.right() * scale() - 1e-6)) - left,
                     int(std::ceil(logical.bottom() * scale() - 1e-6)) - top);
    }
    static int device(double logical) { return int(std::lround(logical * scale())); }
    QRegion inputShape() { return regionOf(probe.inputShape(window)); }

    // Read once the test's main has set its environment.
    static double scale()
    {
        static const double factor =
            qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() : 1.0;
        return factor;
    }
    Journal journal;
    FakeShellBackend backend{journal}; // no stored session
    FakeShellState state{journal};
    FakeOnboarding onboarding{journal};
    FakeInsights insights{journal};
    Content *content = nullptr;
    std::unique_ptr<DesktopApplication> desktop;
    X11TestClient probe{qgetenv("DISPLAY")};
    unsigned long window = 0;
    FirstShowWatch firstShow;
};

} // namespace

TEST_F(PanelWindowX11Test, CoversTheScreenAndTakesTheMouseInItsHitAreasInDevicePixels)
{
    const QSize screen = QApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(desktop->panel().size(), screen);
    const double top = overlay().topPadding();
    EXPECT_TRUE(waitUntil([&] { return inputShape() == QRegion(device(QRectF(0, top, 10, screen.height() - 20))); }))
        << "the closed panel's edge strip";

    overlay().setPanelMode(PanelMode::full);
    overlay().setContentHeight(300);
    EXPECT_TRUE(waitUntil([&] { return inputShape() == QRegion(device(QRectF(10, top, 320, 332))); }));
    overlay().setDrawerVisible(true);
    overlay().setDrawerHeight(400);
    EXPECT_TRUE(waitUntil([&] { return inputShape() == QRegion(device(QRectF(10, top, 600, 432))); }));
}

// A window manager may drop a resize that comes while it takes the window in
// (weston's does), so the window is mapped at its full size; and when one
// imposes a size of its own, the panel asks for the screen again.
TEST_F(PanelWindowX11Test, IsMappedCoveringTheScreenAndTakesItBackWhenResized)
{
    EXPECT_EQ(firstShow.geometry, QApplication::primaryScreen()->geometry());

    const QSize screen = probe.screenSize();
    ASSERT_TRUE(waitUntil([&] { return probe.windowSize(window) == screen; }));
    probe.resizeWindow(window, QSize(640, 480));
    EXPECT_TRUE(
        waitUntil([&] { return probe.windowSize(window) == screen && desktop->panel().size() * scale() == screen; }));
}

// weston says the window is at the screen's corner while its frame holds it further in.
TEST_F(PanelWindowX11Test, BelievesTheServerOverAWindowManagerOnWhereItIs)
{
    // The test plays the window manager that says so; a real one says otherwise meanwhile.
    if (probe.hasWindowManager())
        GTEST_SKIP() << "a window manager runs and announces where the window is itself";
    const QPoint truth = desktop->panel().geometry().topLeft();
    int moves = 0;
    QObject watching;
    QObject::connect(desktop->panel().windowHandle(), &QWindow::xChanged, &watching, [&] { ++moves; });
    probe.announceGeometry(window, QRect(QPoint(device(100), device(100)), probe.windowSize(window)));
    EXPECT_TRUE(waitUntil([&] { return moves >= 2 && desktop->panel().geometry().topLeft() == truth; }))
        << "told it is elsewhere, then where it is: " << moves << " moves, at "
        << testing::PrintToString(desktop->panel().geometry().topLeft()) << ", truth " << testing::PrintToString(truth)
        << ", the server " << testing::PrintToString(probe.windowSize(window));
}

TEST_F(PanelWindowX11Test, WithoutACompositorTheVisibleShapeIsWhatIsDrawn)
{
    if (qEnvironmentVariableIsSet("WENU_TEST_COMPOSITOR"))
        GTEST_SKIP() << "a compositor runs on this display";
    // A card outside the area that takes the mouse, as the swipe hint or a
    // drawer left open while the panel closes.
    const QRect card(40, 200, 240, 60);
    content->showCard(card);
    ASSERT_TRUE(waitUntil([&] { return regionOf(probe.boundingShape(window)) == QRegion(device(card)); }))
        << "only the card shows";
    EXPECT_FALSE(inputShape().intersects(device(card))) << "and it lets clicks through";

    content->showCard(QRect());
    EXPECT_TRUE(waitUntil([&] { return regionOf(probe.boundingShape(window)).isEmpty(); }));

    // A compositor blends the transparent pixels itself: the window keeps no
    // visible shape, from the moment one starts to the moment it stops,
    // without a repaint of the panel in between.
    content->showCard(card);
    ASSERT_TRUE(waitUntil([&] { return regionOf(probe.boundingShape(window)) == QRegion(device(card)); }));
    probe.claimCompositorSelection();
    EXPECT_TRUE(waitUntil([&] { return !probe.boundingShape(window); })) << "a compositor started";
    probe.releaseCompositorSelection();
    EXPECT_TRUE(waitUntil([&] { return regionOf(probe.boundingShape(window)) == QRegion(device(card)); }))
        << "the compositor stopped";
}

TEST_F(PanelWindowX11Test, SeesThePointerAtTheLeftEdgeWhateverTheScale)
{
    const int y = device(300);
    probe.moveMouseTo(device(200), y);
    ASSERT_TRUE(waitUntil([&] { return !overlay().isCursorAtLeftEdge(); }));
    probe.moveMouseTo(device(2), y);
    EXPECT_TRUE(waitUntil([&] { return overlay().isCursorAtLeftEdge(); })) << "2 points from the edge";
    probe.moveMouseTo(device(6), y);
    EXPECT_TRUE(waitUntil([&] { return !overlay().isCursorAtLeftEdge(); })) << "6 points from the edge";
}

TEST_F(PanelWindowX11Test, FollowsAPointerWarpedToTheEdgeAndAway)
{
    // The closed panel peeks out of the edge, as in the program.
    content->showCard(QRect(0, 10, 8, 400));
    const int y = device(300);
    // A window manager shapes its frame after the panel, a moment later.
    ASSERT_TRUE(waitUntil([&] { return probe.topLevelAt(device(1), y) == probe.topLevelOf(window); }));
    probe.moveMouseTo(device(200), y);
    ASSERT_TRUE(waitUntil([&] { return !overlay().isCursorAtLeftEdge(); }));
    // Warps move no device, so no raw motion reports them.
    probe.warpPointer(device(1), y);
    EXPECT_TRUE(waitUntil([&] { return overlay().isCursorAtLeftEdge(); }));
    probe.warpPointer(device(500), y);
    EXPECT_TRUE(waitUntil([&] { return !overlay().isCursorAtLeftEdge(); })) << "no stale edge state";
    probe.warpPointer(device(0), y);
    EXPECT_TRUE(waitUntil([&] { return overlay().isCursorAtLeftEdge(); })) << "the next reveal is seen too";
}

TEST_F(PanelWindowX11Test, LeavesCtrlShiftEToTheProgramInFront)
{
    const unsigned long editor = probe.mapWindow(QRect(device(200), device(100), device(300), device(200)));
    ASSERT_TRUE(waitUntil([&] { return probe.viewableTopLevels().contains(probe.topLevelOf(editor)); }));
    // The panel took the focus when it showed the sign-in; the server may
    // not have run that yet, and would run it after the editor's.
    XSync(qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display(), False);
    probe.focusWindow(editor);
    ASSERT_EQ(probe.focusedWindow(), editor);
    probe.pressKeyWith({"Control_L", "Shift_L"}, "e");
    QList<unsigned int> received;
    EXPECT_TRUE(waitUntil([&] {
        received += probe.takeReceived(editor).keycodesWithControlShift;
        return received.contains(unsigned(probe.keycode("e")));
    })) << "focus on "
        << probe.focusedWindow() << ", the editor is " << editor << ", the panel " << probe.topLevelOf(window);
}

// Qt gives a window that becomes active with no control focused its first Tab
// stop, which then shows its focus ring: a click on a button that takes the
// focus by Tab alone made the panel key and left that ring on it.
TEST_F(PanelWindowX11Test, AClickThatMakesThePanelKeyActsAndFocusesNothingItWouldNot)
{
    // In the edge strip, the one part of the closed panel that takes the mouse.
    QPushButton button(content);
    button.setFocusPolicy(Qt::TabFocus);
    button.setGeometry(0, 300, 8, 40);
    button.show();
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    const unsigned long editor = probe.mapWindow(QRect(device(200), device(100), device(300), device(200)));
    ASSERT_TRUE(waitUntil([&] { return probe.viewableTopLevels().contains(probe.topLevelOf(editor)); }));
    // The panel took the focus when it showed the sign-in: the editor takes it once Qt has seen that.
    XSync(qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display(), False);
    if (probe.focusedWindow() == window)
        ASSERT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == desktop->panel().windowHandle(); }));
    probe.focusWindow(editor);
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == nullptr; }));
    button.clearFocus();
    ASSERT_EQ(desktop->panel().focusWidget(), nullptr);
    const QPoint at(device(4), device(320));
    ASSERT_TRUE(waitUntil([&] { return probe.topLevelAt(at.x(), at.y()) == probe.topLevelOf(window); }));

    probe.moveMouseTo(at.x(), at.y());
    probe.click(1);
    ASSERT_TRUE(waitUntil([&] {
        return clicks == 1 && QGuiApplication::focusWindow() == desktop->panel().windowHandle();
    })) << clicks
        << " clicks, the panel " << (QGuiApplication::focusWindow() ? "" : "not ") << "key";
    drainEvents();
    EXPECT_EQ(QApplication::focusWidget(), nullptr) << "the click left the focus on a control";
}

TEST_F(PanelWindowX11Test, StaysAboveWindowsMappedAfterIt)
{
    const unsigned long panelTop = probe.topLevelOf(window);
    const unsigned long other = probe.mapWindow(QRect(QPoint(0, 0), QApplication::primaryScreen()->size() * scale()));
    ASSERT_TRUE(waitUntil([&] { return probe.viewableTopLevels().contains(probe.topLevelOf(other)); }));
    EXPECT_TRUE(waitUntil([&] { return probe.viewableTopLevels().last() == panelTop; }))
        << "the panel is raised over the new window";
}

// Another program that raises its window whenever something covers it, as the
// panel does: neither would ever stop.
TEST_F(PanelWindowX11Test, YieldsTheTopForAWhileToAWindowThatKeepsRaisingItself)
{
    if (probe.hasWindowManager())
        GTEST_SKIP() << "the window manager keeps the panel's layer above the other window: there is no fight";
    ManualClock clock(QDateTime::currentDateTimeUtc());
    Clock::setCurrent(&clock);
    LogRecorder log;
    const QString yielded = QStringLiteral(
        "⚠️ [Panel] Another window keeps raising itself over the panel - leaving it on top for a while");
    const unsigned long panelTop = probe.topLevelOf(window);
    const unsigned long other = probe.mapWindow(QRect(QPoint(0, 0), QApplication::primaryScreen()->size() * scale()));
    const auto onTop = [&] {
        const QList<unsigned long> stack = probe.viewableTopLevels();
        return stack.isEmpty() ? 0 : stack.last();
    };
    ASSERT_TRUE(
        waitUntil([&] { return probe.viewableTopLevels().contains(probe.topLevelOf(other)) && onTop() == panelTop; }));

    // Time stands still: every raise falls in one fight window. Raises left
    // over from the start may still come, so the rounds are not counted.
    for (int round = 0; round < 3 * X11KeepAbove::maxRaisesInFightWindow && !log.contains(yielded); ++round) {
        probe.raiseWindow(probe.topLevelOf(other));
        ASSERT_TRUE(waitUntil([&] { return onTop() == panelTop || log.contains(yielded); }));
    }
    ASSERT_TRUE(log.contains(yielded)) << "the panel stopped raising itself";
    EXPECT_EQ(onTop(), probe.topLevelOf(other)) << "the other window stays on top";

    clock.advance(X11KeepAbove::fightPause);
    EXPECT_TRUE(waitUntil([&] { return onTop() == panelTop; })) << "back on top after the pause";
}

TEST_F(PanelWindowX11Test, ClicksOutsideTheHitAreasReachTheWindowBelow)
{
    const QRect below(device(200), device(200), device(200), device(200));
    const QPoint at = below.center();
    const unsigned long other = probe.mapWindow(below);
    // Where the server would send a click, the shapes of the panel's window
    // and of a window manager's frame around it counted: the frame takes the
    // panel's shapes over in the window manager's own time.
    const auto whereAClickGoes = [&] {
        return "the point lies in " + testing::PrintToString(probe.topLevelAt(at.x(), at.y()))
            + ", the other window in " + testing::PrintToString(probe.topLevelOf(other)) + ", the panel in "
            + testing::PrintToString(probe.topLevelOf(window)) + " whose input shape is "
            + testing::PrintToString(regionOf(probe.inputShape(probe.topLevelOf(window))));
    };
    ASSERT_TRUE(waitUntil([&] {
        const QList<unsigned long> stack = probe.viewableTopLevels();
        return stack.contains(probe.topLevelOf(other)) && stack.last() == probe.topLevelOf(window)
            && probe.topLevelAt(at.x(), at.y()) == probe.topLevelOf(other);
    })) << whereAClickGoes();
    probe.takeReceived(other);
    probe.moveMouseTo(at.x(), at.y());
    probe.click(1);
    int presses = 0;
    EXPECT_TRUE(waitUntil([&] {
        presses += probe.takeReceived(other).buttonPresses;
        return presses == 1;
    })) << whereAClickGoes();
}

TEST_F(PanelWindowX11Test, TheWholeScreenTakesTheMouseOnlyWhileTheTourCardIsOnScreen)
{
    const QRegion wholeWindow(QRect(QPoint(0, 0), desktop->panel().size() * scale()));
    overlay().setPanelMode(PanelMode::full);
    onboarding.loading = false; // loaded, with the tour left to show
    onboarding.pagesDone = true;
    onboarding.tooltipsLeft = true;
    OverlayContentWrapper &wrapper = desktop->contentWrapper();
    wrapper.onboardingChanged();
    ASSERT_TRUE(wrapper.wantsTooltipCard());
    QApplication::processEvents();
    EXPECT_NE(inputShape(), wholeWindow) << "nothing draws the card: the desktop keeps its clicks";

    wrapper.setTooltipCardOnScreen(true);
    EXPECT_TRUE(waitUntil([&] { return inputShape() == wholeWindow; }));
    wrapper.setTooltipCardOnScreen(false);
    EXPECT_TRUE(waitUntil([&] { return inputShape() != wholeWindow; }));
}

// The callback makes the program's one Google client, which the sign-in screen's
// browser flow then finds: one client, one line that says so.
TEST(DesktopApplicationX11, HandsAGoogleCallbackToTheGoogleClient)
{
    qputenv("WENU_GOOGLE_CLIENT_ID", "123-abc.apps.googleusercontent.com");
    LogRecorder log;
    Journal journal;
    FakeShellBackend backend(journal);
    FakeShellState state(journal);
    FakeOnboarding onboarding(journal);
    FakeInsights insights(journal);
    DesktopApplication desktop(
        DesktopWiring{backend, state, onboarding, insights,
                      [](DesktopApplication &, QWidget *parent) { return new Content(parent); }});
    ASSERT_TRUE(desktop.start(
        {QStringLiteral("wenu-desktop"), QStringLiteral("com.googleusercontent.apps.123-abc:/oauth2redirect?code=c")}));
    EXPECT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("🔑 Google Sign-In callback detected")); }));
    EXPECT_EQ(desktop.googleSignIn().clientId(), QStringLiteral("123-abc.apps.googleusercontent.com"));
    EXPECT_EQ(log.count(QStringLiteral("ℹ️ [GoogleSignIn] Native sign-in disabled, using browser OAuth")), 1);
    qunsetenv("WENU_GOOGLE_CLIENT_ID");
}
