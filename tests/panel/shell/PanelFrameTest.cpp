/*
 * Drives the real widgets with mouse clicks and key presses and checks where they lie, which are
 * visible, which are built and which has the keyboard. Animations are switched off, so a widget is
 * at its final place as soon as the state changes, while queue delays still need the clock moved
 * on. A test usually calls show(), which makes the view appear and builds the frame on it, and
 * then changes the state or clicks buttons found by their labels. The factories stand between
 * frame and placeholder screens, to count what is built or to supply a widget with known traits.
 */
#include "panel/frame/PanelFrame.h"
#include "ShellFixture.h"
#include "panel/controls/CTAButton.h"
#include "panel/controls/ErrorAlert.h"
#include "panel/controls/KeyboardFocus.h"
#include "panel/controls/SwipeHintBubble.h"
#include "panel/frame/DrawerColumnWidget.h"
#include "panel/frame/PanelColumnWidget.h"
#include "panel/placeholders/GlassButton.h"
#include "panel/placeholders/GlassPlaceholder.h"
#include "panel/placeholders/PlaceholderFooter.h"
#include "panel/placeholders/PlaceholderScreenFactory.h"
#include "panel/shell/ChatWiring.h"
#include "panel/shell/DrawerColumn.h"
#include "panel/theme/Animation.h"
#include "panel/theme/Geometry.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace wenu;
using namespace wenu::panel;
using namespace wenu::panel::testing;

namespace {

// Counts what the frame builds, to see what waits for the panel to open.
class CountingScreenFactory : public PlaceholderScreenFactory
{
public:
    // Counts the call and hands it on, so the frame still gets a working placeholder.
    QWidget *fullPanel(ContentView &view, QWidget *parent) override
    {
        ++fullPanels;
        return PlaceholderScreenFactory::fullPanel(view, parent);
    }
    QWidget *drawer(ContentView &view, DrawerSlot slot, QWidget *parent) override
    {
        ++drawers;
        return PlaceholderScreenFactory::drawer(view, slot, parent);
    }

    QWidget *loginPanel(ContentView &view, QWidget *parent) override
    {
        ++loginPanels;
        login = PlaceholderScreenFactory::loginPanel(view, parent);
        // Gives the sign-in form a field that can hold the keyboard focus. The form is its parent
        // and deletes it.
        loginField = new QLineEdit(login);
        return login;
    }

    int fullPanels = 0;
    int drawers = 0;
    int loginPanels = 0;
    // Both pointers are borrowed from the widget tree, so they must not be used once the frame is
    // gone.
    QWidget *login = nullptr;
    QLineEdit *loginField = nullptr;
};

class PanelFrameTest : public ShellFixture
{
protected:
    // The switch is static and so shared by the whole test program: turned off before any frame
    // exists, turned back on by the destructor.
    PanelFrameTest() { AnimatedValue::setAnimationsEnabled(false); }
    ~PanelFrameTest() override
    {
        // The frame is torn down while animations are still off, before the shared switch is put
        // back.
        frame.reset();
        AnimatedValue::setAnimationsEnabled(true);
    }

    PanelFrame &show(bool signedIn = true)
    {
        // The view has to appear first, because the frame is built on it. Tests that need
        // something set in between repeat these steps themselves.
        appear(signedIn);
        frame = std::make_unique<PanelFrame>(*view, factory);
        frame->resize(760, 720);
        frame->show();
        return *frame;
    }

    // The button with this label inside widget, if it is on screen.
    static GlassButton *button(QWidget *widget, const QString &label)
    {
        for (GlassButton *candidate : widget->findChildren<GlassButton *>()) {
            // Labels such as Close can occur in more than one drawer, and built drawers stay in
            // the tree when hidden, so visibility has to be checked as well as the text.
            if (candidate->text() == label && candidate->isVisible())
                return candidate;
        }
        return nullptr;
    }

    void click(QWidget *within, const QString &label)
    {
        GlassButton *target = button(within, label);
        // A failed assertion returns from this helper only, and the calling test goes on with the
        // failure recorded.
        ASSERT_NE(target, nullptr) << label.toStdString();
        QTest::mouseClick(target, Qt::LeftButton);
    }

    CountingScreenFactory factory;
    std::unique_ptr<PanelFrame> frame;
};

TEST_F(PanelFrameTest, GeometryFollowsModeEdgeAndSession)
{
    PanelFrame &f = show();
    QWidget *layer = f.signedInLayer();
    // Closed, the layer lies past the left edge at 10 - 322 = -312. With the cursor at the edge it
    // comes 16 further in, to -296.
    EXPECT_EQ(layer->x(), 10 - 322);
    EXPECT_EQ(layer->y(), 35);
    window.setIsCursorAtLeftEdge(true);
    EXPECT_EQ(layer->x(), 10 - 306);
    EXPECT_TRUE(f.edgeTapArea()->isVisible());
    // A tap on the edge opens the mini panel, in place.
    QTest::mouseClick(f.edgeTapArea(), Qt::LeftButton);
    EXPECT_EQ(mode(), PanelMode::mini);
    EXPECT_EQ(layer->x(), 10);
    EXPECT_EQ(f.panelColumn()->height(), 125);
    // The tap area goes once the panel is open, so it cannot lie over the panel's controls.
    EXPECT_FALSE(f.edgeTapArea()->isVisible());

    state.setPanelMode(PanelMode::full);
    EXPECT_EQ(f.panelColumn()->height(), 600);
    EXPECT_EQ(f.drawerColumn()->geometry().topLeft(), QPoint(320, 50));

    state.setIsWorkSessionActive(true);
    state.setPanelMode(PanelMode::closed);
    // During a session the closed layer lies at 10 - 330 = -320, 8 further out than without one.
    EXPECT_EQ(layer->x(), 10 - 330);
    // In a full screen space the top margin shrinks from 35 to 10.
    window.setIsInFullScreenSpace(true);
    EXPECT_EQ(layer->y(), 10);
}

TEST_F(PanelFrameTest, ShortcutOpensAndClosesThePanel)
{
    PanelFrame &f = show();
    // Qt reports a focus widget only for the active window, so the focus checks need this.
    QApplication::setActiveWindow(&f);
    QTest::keyClick(&f, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(mode(), PanelMode::mini);
    // Opened so, the panel takes the keyboard, on its first control.
    EXPECT_EQ(keyWindowRequests, 1);
    EXPECT_TRUE(f.panelColumn()->miniPanel()->isAncestorOf(QApplication::focusWidget()));
    // Sent to the focused control and not to the frame, which shows that the shortcut also works
    // from inside the panel.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(mode(), PanelMode::closed);
    EXPECT_FALSE(f.panelColumn()->isAncestorOf(QApplication::focusWidget())) << "slid away, it keeps no focus";
}

TEST_F(PanelFrameTest, WhatIsSlidAwayOrCoveredLeavesTheFocusChainUntilItComesBack)
{
    PanelFrame &f = show();
    EXPECT_FALSE(f.panelColumn()->isVisible()) << "closed, the panel lies past the screen's edge";
    state.setPanelMode(PanelMode::full);
    QWidget *full = f.panelColumn()->fullPanel();
    EXPECT_TRUE(full->isVisible());

    view->setShowingChat(true);
    EXPECT_FALSE(full->isVisible()) << "the chat covers it";
    EXPECT_TRUE(f.panelColumn()->chatWidget()->isVisible());
    // The panel comes back as the same widget: the pointer taken before the chat covered it is
    // still the one checked.
    view->setShowingChat(false);
    EXPECT_TRUE(full->isVisible());

    state.setPanelMode(PanelMode::closed);
    EXPECT_FALSE(f.panelColumn()->isVisible());
    state.setPanelMode(PanelMode::mini);
    EXPECT_TRUE(f.panelColumn()->miniPanel()->isVisible());
}

TEST_F(PanelFrameTest, ADrawerTakesTheKeyboardAndEscapeHandsItBackToWhatOpenedIt)
{
    PanelFrame &f = show();
    QApplication::setActiveWindow(&f);
    state.setPanelMode(PanelMode::full);
    GlassButton *opener = button(f.panelColumn()->fullPanel(), QStringLiteral("New task"));
    ASSERT_NE(opener, nullptr);
    opener->setFocus();
    // Opened by key and not by click, so the button already has the focus that the drawer must
    // later hand back.
    QTest::keyClick(opener, Qt::Key_Space);
    // Four tenths is the longest a requested drawer waits, so the editor is open whatever was
    // there before.
    advance(400);
    QWidget *editor = f.drawerColumn()->drawerWidget(DrawerSlot::taskEditor);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->isAncestorOf(QApplication::focusWidget()));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(window.drawerVisible());
    EXPECT_EQ(QApplication::focusWidget(), opener);

    // Closed by its own button, the drawer hands the keyboard back too.
    QTest::keyClick(opener, Qt::Key_Space);
    advance(400);
    // A mouse click this time, yet the focus must still return to the button that opened the
    // drawer.
    click(editor, QStringLiteral("Close"));
    EXPECT_EQ(QApplication::focusWidget(), opener);
}

TEST_F(PanelFrameTest, ThePasswordResetDialogHasTheKeyboardWhileItShows)
{
    PanelFrame &f = show(false);
    QApplication::setActiveWindow(&f);
    // The form must hold the keyboard first, or the later checks could not show that the dialog
    // took it and gave it back.
    ASSERT_TRUE(factory.loginField->hasFocus());
    state.setIsShowingPasswordReset(true);
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_FALSE(factory.login->isAncestorOf(focused)) << "the dialog over everything has it";
    // Other changes of the view leave it there.
    state.setPanelMode(PanelMode::mini);
    EXPECT_EQ(QApplication::focusWidget(), focused);

    state.setIsShowingPasswordReset(false);
    EXPECT_TRUE(factory.loginField->hasFocus());
}

TEST_F(PanelFrameTest, ThePasswordResetDialogRisesOnAShortScreenToStayWhole)
{
    PanelFrame &f = show(false);
    state.setIsShowingPasswordReset(true);
    GlassPlaceholder *dialog = nullptr;
    for (GlassPlaceholder *card : f.findChildren<GlassPlaceholder *>()) {
        // The dialog is recognised by its Cancel button. The helper skips hidden buttons, so a
        // card that is not on show cannot match.
        if (button(card, QStringLiteral("Cancel")))
            dialog = card;
    }
    ASSERT_NE(dialog, nullptr);
    // In Qt bottom() is y + height - 1, so a frame of bottom() + 1 fits the card to the pixel. A
    // card at y 200 and 300 high has bottom 499 and just fits 500. In a frame of 300 + 60 = 360 it
    // must rise to y 60 or less.
    const QRect roomy = dialog->geometry();
    // Where it fits it keeps its place; on a shorter screen it rises, whole, its buttons on screen.
    for (const int height : {roomy.bottom() + 100, roomy.bottom() + 1, roomy.height() + 60}) {
        f.resize(760, height);
        EXPECT_TRUE(f.rect().contains(dialog->geometry())) << height << ::testing::PrintToString(dialog->geometry());
        EXPECT_LE(dialog->y(), roomy.y()) << height;
    }
    f.resize(760, roomy.bottom() + 100);
    EXPECT_EQ(dialog->geometry(), roomy) << "room again, it goes back";
}

TEST_F(PanelFrameTest, SignedInByKeyboardThePersonGoesOnFromThePanelsFirstControl)
{
    PanelFrame &f = show(false);
    QApplication::setActiveWindow(&f);
    ASSERT_NE(factory.loginField, nullptr);
    EXPECT_TRUE(factory.loginField->hasFocus()) << "the sign-in form takes the keyboard as it comes";

    // Set before signing in, so the full panel is what the person meets when the form goes.
    state.setPanelMode(PanelMode::full);
    state.setIsAuthenticated(true);
    EXPECT_TRUE(f.panelColumn()->fullPanel()->isAncestorOf(QApplication::focusWidget()));
}

// Started by keys, a session goes on at the pill, which takes the keyboard;
// started by a click, the focus leaves the closing panel and the pill takes
// none, so nothing of a keyboard's holds a pointer user's pill.
TEST_F(PanelFrameTest, ASessionStartedByKeysGoesOnAtThePillOneStartedByAClickFocusesNothing)
{
    PanelFrame &f = show();
    QApplication::setActiveWindow(&f);
    // Both rounds run in the same frame, so each has to end with the session over and its widgets
    // gone.
    for (const bool byKeys : {true, false}) {
        SCOPED_TRACE(byKeys ? "started by keys" : "started by a click");
        state.setPanelMode(PanelMode::full);
        // The focus starts inside the panel in both rounds, which leaves the kind of the last
        // input as the only difference.
        ASSERT_TRUE(focusFirstIn(f.panelColumn()));
        // Shift alone triggers nothing: it just makes a key the last input. The click lands near
        // the bottom right corner of the 760 by 720 frame, away from the panel, and does the same
        // for the mouse.
        if (byKeys)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Shift);
        else
            QTest::mouseClick(&f, Qt::LeftButton, {}, QPoint(740, 700));
        // Taken just before the panel closes, so the difference below counts only what closing and
        // starting the session ask for.
        const int requests = keyWindowRequests;
        state.setPanelMode(PanelMode::closed);
        state.setIsWorkSessionActive(true);
        GlassButton *end = button(&f, QStringLiteral("End"));
        // The session's pill is found by its button, which must be visible although the panel has
        // just closed.
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), byKeys ? end : nullptr);
        EXPECT_EQ(keyWindowRequests, requests + (byKeys ? 1 : 0));
        state.setIsWorkSessionActive(false);
        // Widgets given to deleteLater go when this event is delivered. Delivering it here keeps
        // what the first round left from being found in the second.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(PanelFrameTest, PanelsAndDrawersWaitForThePanelToOpen)
{
    PanelFrame &f = show();
    EXPECT_EQ(factory.fullPanels, 0);
    EXPECT_EQ(factory.drawers, 0);

    state.setPanelMode(PanelMode::mini);
    // The full panel is built even though the mini one is what opens, so expanding later has
    // nothing left to build.
    EXPECT_EQ(factory.fullPanels, 1);
    EXPECT_TRUE(f.panelColumn()->miniPanel()->isVisible());
    EXPECT_EQ(factory.drawers, 0);

    // Built once: closing and opening again keeps them.
    state.setPanelMode(PanelMode::closed);
    state.setPanelMode(PanelMode::full);
    EXPECT_EQ(factory.fullPanels, 1);
    EXPECT_TRUE(f.panelColumn()->fullPanel()->isVisible());
    EXPECT_FALSE(f.panelColumn()->miniPanel()->isVisible());

    // Each drawer is built as it first opens, once.
    view->drawers().requestDrawer(PendingDrawer::of(PendingDrawer::Kind::settings));
    EXPECT_EQ(factory.drawers, 1);
    // Asking again for the open drawer closes it and queues it to reopen, but its widget is kept.
    view->drawers().requestDrawer(PendingDrawer::of(PendingDrawer::Kind::settings));
    EXPECT_EQ(factory.drawers, 1);
    view->drawers().closeDrawers();
    // The column is empty again, so settings reopens at once, with the widget built the first
    // time.
    view->drawers().requestDrawer(PendingDrawer::of(PendingDrawer::Kind::settings));
    EXPECT_EQ(factory.drawers, 1);
}

TEST_F(PanelFrameTest, TheDrawersOpenedMostAreBuiltHiddenAMomentAfterThePanelFirstOpens)
{
    PanelFrame &f = show();
    // Time spent closed does not count: the wait for building ahead starts when the panel first
    // opens.
    advance(5000);
    EXPECT_EQ(factory.drawers, 0) << "the panel has not opened";

    state.setPanelMode(PanelMode::full);
    // One opened meanwhile is not built again.
    view->drawers().requestDrawer(PendingDrawer::of(PendingDrawer::Kind::settings));
    view->drawers().closeDrawers();
    EXPECT_EQ(factory.drawers, 1);
    // At 500 ms nothing more has been built, and by 1500 ms the task editor has been, still
    // hidden. The first 500 ms leave the opening panel undisturbed by that work.
    advance(500);
    EXPECT_EQ(factory.drawers, 1);
    advance(1000);
    EXPECT_EQ(factory.drawers, 2);
    QWidget *editor = f.drawerColumn()->drawerWidget(DrawerSlot::taskEditor);
    EXPECT_FALSE(editor->isVisible());

    view->drawers().requestDrawer(PendingDrawer::of(PendingDrawer::Kind::taskAdd));
    // The request shows the editor built ahead instead of making another.
    EXPECT_EQ(factory.drawers, 2);
    EXPECT_TRUE(editor->isVisible());
    advance(5000);
    EXPECT_EQ(factory.drawers, 2);
}

TEST_F(PanelFrameTest, SignedOutBuildsNeitherColumn)
{
    show(false);
    state.setPanelMode(PanelMode::full);
    // Long enough for drawers to have been built ahead if the panel were open to a signed-in
    // person.
    advance(5000);
    EXPECT_EQ(factory.fullPanels, 0);
    EXPECT_EQ(factory.drawers, 0);
}

TEST_F(PanelFrameTest, SignInWaitsForTheSessionCheckAndStaysUnderTheOtherLayers)
{
    appear(false);
    // Set before the frame is built, so the frame starts in the middle of the check and must hold
    // the form back.
    state.setIsCheckingSession(true);
    frame = std::make_unique<PanelFrame>(*view, factory);
    frame->resize(760, 720);
    frame->show();
    EXPECT_EQ(factory.loginPanels, 0);

    state.setIsCheckingSession(false);
    ASSERT_EQ(factory.loginPanels, 1);
    EXPECT_TRUE(factory.login->isVisible());
    // Built last, it must still lie under the signed-in layer, the alert and the loading card, as when built first.
    const QObjectList layers = frame->children();
    // Among sibling widgets Qt draws later children over earlier ones, so a lower index means
    // lying underneath.
    EXPECT_LT(layers.indexOf(factory.login), layers.indexOf(frame->signedInLayer()));

    state.setIsAuthenticated(true);
    EXPECT_FALSE(factory.login->isVisible());
    state.setIsAuthenticated(false);
    // Signing in hid the form without deleting it, so signing out shows the same one and the count
    // stays at 1.
    EXPECT_EQ(factory.loginPanels, 1);
    EXPECT_TRUE(factory.login->isVisible());
}

TEST_F(PanelFrameTest, DrawerSlidesInAfterTheQueueDelay)
{
    PanelFrame &f = show();
    state.setPanelMode(PanelMode::full);
    view->drawers().requestDrawer(PendingDrawer::of(PendingDrawer::Kind::settings));
    QWidget *settings = f.drawerColumn()->drawerWidget(DrawerSlot::settings);
    EXPECT_TRUE(settings->isVisible());
    EXPECT_EQ(settings->x(), 0);
    // The window gets the drawer's own preferred height, which applies as long as the column has
    // room for it.
    EXPECT_EQ(window.drawerHeight(), settings->sizeHint().height());

    click(f.panelColumn()->fullPanel(), QStringLiteral("New task"));
    QWidget *editor = f.drawerColumn()->drawerWidget(DrawerSlot::taskEditor);
    EXPECT_FALSE(settings->isVisible());
    // Neither drawer is visible during the wait: settings has gone and the editor comes 400 ms
    // after the click.
    EXPECT_FALSE(editor->isVisible());
    advance(400);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->x(), 0);

    click(editor, QStringLiteral("Close"));
    EXPECT_FALSE(editor->isVisible());
    // A closed drawer rests 280 to the left of its open place at x 0.
    EXPECT_EQ(editor->x(), -280);
    EXPECT_FALSE(window.drawerVisible());
}

// A drawer whose form asks for more than a short screen has room for.
class TallDrawerFactory : public PlaceholderScreenFactory
{
public:
    class TallDrawer : public QWidget
    {
    public:
        using QWidget::QWidget;
        // A fixed wish of 580, so the test can tell when the column's room decides the height and
        // when the drawer does.
        QSize sizeHint() const override { return {280, 580}; }
    };

    QWidget *drawer(ContentView &view, DrawerSlot slot, QWidget *parent) override
    {
        if (slot != DrawerSlot::settings)
            return PlaceholderScreenFactory::drawer(view, slot, parent);
        tall = new TallDrawer(parent);
        // The parent widget owns the drawer. The factory keeps just a pointer for the test to look
        // at.
        return tall;
    }

    QWidget *tall = nullptr;
};

TEST_F(PanelFrameTest, ADrawerTakesTheRoomTheScreenGivesItsColumn)
{
    // Set before the view appears and the frame is built, so the column is short from the start.
    window.setVisibleScreenHeight(500);
    appear();
    // Declared before the frame, so it is destroyed after it and outlives the frame that uses it.
    TallDrawerFactory tallDrawers;
    PanelFrame tallFrame(*view, tallDrawers);
    tallFrame.resize(760, 720);
    tallFrame.show();
    state.setPanelMode(PanelMode::full);
    view->drawers().requestDrawer(PendingDrawer::of(PendingDrawer::Kind::settings));
    ASSERT_NE(tallDrawers.tall, nullptr);
    const int room = tallFrame.drawerColumn()->height();
    // Guards the premise: if the column had room for 580, the checks below would prove nothing
    // about the limit.
    ASSERT_LT(room, 580);
    EXPECT_EQ(tallDrawers.tall->height(), room);
    EXPECT_EQ(window.drawerHeight(), room);

    // On a taller screen it has what it asks for.
    window.setVisibleScreenHeight(1000);
    // After the signal the open drawer is laid out again. Its height is the smaller of 580 and the
    // column's, so it now gets 580.
    Q_EMIT window.screenChanged();
    ASSERT_GT(tallFrame.drawerColumn()->height(), 580);
    EXPECT_EQ(tallDrawers.tall->height(), 580);
    EXPECT_EQ(window.drawerHeight(), 580);
}

TEST_F(PanelFrameTest, AlertShowsOverAnyScreenAndOkClearsIt)
{
    // Signed out, so the alert is shown not to depend on the signed-in layer.
    PanelFrame &f = show(false);
    ErrorAlert *alert = f.errorAlert();
    EXPECT_FALSE(alert->isVisible());
    state.setErrorMessage(QStringLiteral("Failed to load data: offline"));
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->message(), QStringLiteral("Failed to load data: offline"));
    // Its button sits on the card, centred over the panel's column.
    const QRect ok = alert->okButton()->geometry();
    EXPECT_GT(ok.width(), 100);
    // The middle of the panel's column is its left padding plus half its width. The tolerance of 2
    // allows for rounding to whole pixels.
    EXPECT_NEAR(ok.center().x(), theme::geometry::leadingPadding + theme::geometry::panelWidth / 2, 2);
    QTest::mouseClick(alert->okButton(), Qt::LeftButton);
    EXPECT_FALSE(state.errorMessage());
    EXPECT_FALSE(alert->isVisible());
}

TEST_F(PanelFrameTest, SwipeHintIsPlacedAndRaisedWhenItShows)
{
    onboarding.setIsLoading(false);
    appear(true, true);
    frame = std::make_unique<PanelFrame>(*view, factory);
    frame->resize(760, 720);
    frame->show();
    auto *hint = frame->findChild<SwipeHintBubble *>();
    ASSERT_NE(hint, nullptr);
    // The hint exists as soon as the frame does, but stays hidden until the swipe below.
    EXPECT_FALSE(hint->isVisible());

    view->drawers().openDrawer(PendingDrawer::of(PendingDrawer::Kind::settings));
    view->handleLeftSwipe();
    ASSERT_TRUE(hint->isVisible());
    // The place depends on the view's top inset: 16 from the left and 20 below the inset, at the
    // size the hint asks for.
    EXPECT_EQ(hint->geometry(), QRect(QPoint(16, int(view->topInset()) + 20), hint->sizeHint()));
    const QObjectList layers = frame->children();
    // A higher index than the signed-in layer means the hint is drawn over it, and so over the
    // open drawer.
    EXPECT_GT(layers.indexOf(hint), layers.indexOf(frame->signedInLayer()));
}

TEST_F(PanelFrameTest, PagesReplaceThePanelAndLoggingOutShowsTheSignIn)
{
    PanelFrame &f = show();
    state.setPanelMode(PanelMode::full);
    PanelColumnWidget *column = f.panelColumn();
    click(column->fullPanel(), QStringLiteral("Settings"));
    QWidget *page = column->pageWidget(PanelPage::accountSettings);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(column->footer()->isVisible());
    EXPECT_FALSE(column->fullPanel()->isVisible());

    click(page, QStringLiteral("Back"));
    // Going back removes the page's widget, so a page pointer taken earlier must not be used after
    // this.
    EXPECT_EQ(column->pageWidget(PanelPage::accountSettings), nullptr);
    EXPECT_TRUE(column->footer()->isVisible());

    click(column->fullPanel(), QStringLiteral("Settings"));
    click(column->pageWidget(PanelPage::accountSettings), QStringLiteral("Log out"));
    // Moves the clock by nothing, which still lets work due immediately run. Logging out is
    // finished after that.
    advance(0);
    EXPECT_FALSE(state.isAuthenticated());
    EXPECT_FALSE(f.signedInLayer()->isVisible());
}

TEST_F(PanelFrameTest, FooterStartsAndStopsDictation)
{
    PanelFrame &f = show();
    state.setPanelMode(PanelMode::full);
    QWidget *footer = f.panelColumn()->footer();
    // The panel is already full and no drawer is open, so the chat shows without the 350 ms wait.
    click(footer, QStringLiteral("Chat"));
    EXPECT_TRUE(view->showingChat());
    EXPECT_EQ(f.panelColumn()->chatWidget()->x(), 0);
    EXPECT_NE(button(footer, QStringLiteral("Speak")), nullptr);
    advance(300);
    // Listening starts 300 ms after the chat shows, and the button's label changes with it. The
    // test stops here if it has not, since this label is clicked below.
    ASSERT_NE(button(footer, QStringLiteral("Listening...")), nullptr);
    dictation.hear(QStringLiteral("call mum"));
    // Gives the timed copy a chance to bring the heard words into the chat's input before the
    // stop.
    advance(50);
    click(footer, QStringLiteral("Listening..."));
    EXPECT_FALSE(dictation.isListening());
    EXPECT_EQ(view->chat().textInput(), QStringLiteral("call mum\n"));
    EXPECT_NE(button(footer, QStringLiteral("Speak")), nullptr);
}

} // namespace
