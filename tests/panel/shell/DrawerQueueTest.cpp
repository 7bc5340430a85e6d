/*
 * Checks how one drawer gives way to another, in simulated time that the tests move on with
 * advance(). A drawer can come through requestDrawer on the column, through queueDrawerAction on
 * the state, or directly through showDrawer and openDrawer. The first waits 400 ms when a drawer
 * has to close before it, the second 350 ms, and the direct calls do not wait. Whatever is asked
 * for last wins, so a drawer still waiting must not appear after it. Each test calls appear()
 * before it acts, then reads the outcome from shown(), the drawers' contents and the window.
 */
#include "ShellFixture.h"

#include "panel/shell/DrawerColumn.h"
#include "panel/shell/PanelColumn.h"

using namespace wenu;
using namespace wenu::panel;
using namespace wenu::panel::testing;
using Kind = PendingDrawer::Kind;

namespace {

class DrawerQueueTest : public ShellFixture
{
protected:
    DrawerColumn &drawers() { return view->drawers(); }
    // The result follows the order of allDrawerSlots, not the order of opening, and expected lists
    // must do the same.
    QList<DrawerSlot> shown()
    {
        QList<DrawerSlot> slots;
        for (DrawerSlot slot : allDrawerSlots) {
            if (drawers().isShown(slot))
                slots.append(slot);
        }
        return slots;
    }
    static WorkSessionWithDetails session(const QString &id)
    {
        // The braces value-initialise the members, so tests can tell sessions apart by id alone.
        WorkSessionWithDetails details{};
        details.id = id;
        return details;
    }
    static Project project(const QString &id)
    {
        Project p{};
        p.id = id;
        return p;
    }
};

TEST_F(DrawerQueueTest, ARequestOpensAtOnceWhenTheColumnIsEmpty)
{
    appear();
    drawers().requestDrawer(PendingDrawer::of(Kind::taskAdd));
    EXPECT_EQ(shown(), QList<DrawerSlot>{DrawerSlot::taskEditor});
    EXPECT_TRUE(window.drawerVisible());
    EXPECT_FALSE(drawers().router().isWaiting());
}

TEST_F(DrawerQueueTest, ARequestWaitsFourTenthsAfterTheOpenDrawerClosed)
{
    appear();
    drawers().requestDrawer(PendingDrawer::of(Kind::settings));
    // Settings opened at once because the column was empty. This request finds it open, closes it
    // in the same call and starts the wait.
    drawers().requestDrawer(PendingDrawer::of(Kind::taskAdd));
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_FALSE(window.drawerVisible());
    // 399 ms and then 1 ms pin the delay to exactly 400 ms: a shorter one fails the next check, a
    // longer one the check after it.
    advance(399);
    EXPECT_TRUE(shown().isEmpty());
    advance(1);
    EXPECT_EQ(shown(), QList<DrawerSlot>{DrawerSlot::taskEditor});
    EXPECT_TRUE(window.drawerVisible());
}

TEST_F(DrawerQueueTest, TheWorkSessionDrawerReopensWithTheNewSessionOnce)
{
    appear();
    drawers().requestDrawer(PendingDrawer::workSession(session(QStringLiteral("a"))));
    // Both sessions use the same slot, so the second cannot simply replace the first in view: the
    // drawer closes, then reopens after the wait.
    drawers().requestDrawer(PendingDrawer::workSession(session(QStringLiteral("b"))));
    // Closing keeps the old session so the drawer slides out showing it.
    EXPECT_EQ(drawers().content(DrawerSlot::workSession)->as<WorkSessionWithDetails>().id, QStringLiteral("a"));
    advance(400);
    EXPECT_EQ(drawers().content(DrawerSlot::workSession)->as<WorkSessionWithDetails>().id, QStringLiteral("b"));
    // No timer left over means that nothing will reopen the drawer a second time.
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(DrawerQueueTest, ANewerRequestSupersedesAScheduledOne)
{
    appear();
    drawers().requestDrawer(PendingDrawer::of(Kind::settings));
    drawers().requestDrawer(PendingDrawer::of(Kind::taskAdd));
    advance(200);
    // Made during the delay: opens now, and the older one never follows.
    drawers().requestDrawer(PendingDrawer::of(Kind::projectAdd));
    EXPECT_EQ(shown(), QList<DrawerSlot>{DrawerSlot::projectAdd});
    // The task drawer was due 200 ms after the newer request, so 1000 ms goes well past the moment
    // it would have opened.
    advance(1000);
    EXPECT_EQ(shown(), QList<DrawerSlot>{DrawerSlot::projectAdd});
}

TEST_F(DrawerQueueTest, ADrawerOpenedDirectlyDuringTheDelayWins)
{
    appear();
    drawers().requestDrawer(PendingDrawer::of(Kind::settings));
    drawers().requestDrawer(PendingDrawer::of(Kind::taskAdd));
    advance(100);
    // This goes round the column's queue, yet the task drawer due 300 ms later must still give way
    // to it.
    state.showDrawer(PendingDrawer::noteView(Note{}));
    advance(1000);
    EXPECT_EQ(shown(), QList<DrawerSlot>{DrawerSlot::noteView});
}

TEST_F(DrawerQueueTest, TheStatesQueueOpensItsDrawerThreeAndAHalfTenthsLater)
{
    appear();
    drawers().requestDrawer(PendingDrawer::of(Kind::settings));
    state.queueDrawerAction(PendingDrawer::projectView(project(QStringLiteral("p"))));
    EXPECT_TRUE(shown().isEmpty());
    advance(349);
    EXPECT_TRUE(shown().isEmpty());
    advance(1);
    EXPECT_EQ(shown(), QList<DrawerSlot>{DrawerSlot::projectView});
    EXPECT_TRUE(window.drawerVisible());
}

TEST_F(DrawerQueueTest, TheStatesQueueClosesTheInsightsDrawerToo)
{
    appear();
    view->panel().toggleInsightsDrawer();
    state.showDrawer(PendingDrawer::of(Kind::habitAdd));
    // The direct call adds its drawer beside the insights one without closing it. The inner
    // parentheses keep the comma in the braces from splitting the macro's arguments.
    ASSERT_EQ(shown(), (QList<DrawerSlot>{DrawerSlot::habitAdd, DrawerSlot::insights}));
    state.queueDrawerAction(PendingDrawer::of(Kind::noteAdd));
    advance(350);
    EXPECT_EQ(shown(), QList<DrawerSlot>{DrawerSlot::noteAdd});
}

TEST_F(DrawerQueueTest, AViewRequestSupersedesTheStatesQueuedDrawer)
{
    appear();
    drawers().requestDrawer(PendingDrawer::of(Kind::settings));
    state.queueDrawerAction(PendingDrawer::projectView(project(QStringLiteral("p"))));
    advance(100);
    // The state's queue has already emptied the column, so this request opens without a wait, and
    // the project due 250 ms later must be dropped.
    drawers().requestDrawer(PendingDrawer::of(Kind::taskAdd));
    advance(1000);
    EXPECT_EQ(shown(), QList<DrawerSlot>{DrawerSlot::taskEditor});
}

TEST_F(DrawerQueueTest, ViewEditSwitchHidesThePairForThreeAndAHalfTenths)
{
    appear();
    drawers().requestDrawer(PendingDrawer::projectView(project(QStringLiteral("p"))));
    drawers().switchDrawer(DrawerSlot::projectView, DrawerSlot::projectEdit);
    EXPECT_TRUE(shown().isEmpty());
    advance(350);
    // Stops the test here if the slot is not shown, since the next line dereferences its content.
    // The switch was given no project: it carries over the one being viewed.
    ASSERT_EQ(shown(), QList<DrawerSlot>{DrawerSlot::projectEdit});
    EXPECT_EQ(drawers().content(DrawerSlot::projectEdit)->as<Project>().id, QStringLiteral("p"));

    // From a drawer that is not shown nothing happens.
    drawers().switchDrawer(DrawerSlot::noteView, DrawerSlot::noteEdit);
    advance(1000);
    EXPECT_EQ(shown(), QList<DrawerSlot>{DrawerSlot::projectEdit});
}

TEST_F(DrawerQueueTest, HeightIsTheLargestOfTheShownDrawers)
{
    appear();
    // A negative measurement counts as no height: with the task editor alone on show, the window
    // still gets 0.
    drawers().setMeasuredHeight(DrawerHeightKey::taskEditor, -20);
    drawers().setMeasuredHeight(DrawerHeightKey::project, 300);
    drawers().setMeasuredHeight(DrawerHeightKey::settings, 410);
    EXPECT_EQ(window.drawerHeight(), 0);
    state.showDrawer(PendingDrawer::of(Kind::taskAdd));
    EXPECT_EQ(window.drawerHeight(), 0);
    state.showDrawer(PendingDrawer::projectView(project(QStringLiteral("p"))));
    // Task editor and project are both open, giving the larger of 0 and 300. The 410 measured for
    // settings is left out because that drawer is closed.
    EXPECT_EQ(window.drawerHeight(), 300);
    // The insights drawer's height waits for the next visibility update.
    // The insights drawer comes through the queue, after the others closed.
    view->panel().toggleInsightsDrawer();
    advance(350);
    ASSERT_EQ(shown(), QList<DrawerSlot>{DrawerSlot::insights});
    drawers().setMeasuredHeight(DrawerHeightKey::insights, 500);
    EXPECT_EQ(window.drawerHeight(), 0);
    view->updateDrawerVisibility();
    EXPECT_EQ(window.drawerHeight(), 500);
}

TEST_F(DrawerQueueTest, ClosingEachDrawerClearsOnlyItsFlag)
{
    appear();
    state.showDrawer(PendingDrawer{Kind::taskAdd, std::monostate{}, project(QStringLiteral("p"))});
    // openDrawer leaves the task editor open beneath the session, so closing the session can be
    // seen to touch nothing else.
    drawers().openDrawer(PendingDrawer::workSession(session(QStringLiteral("s"))));
    drawers().closeDrawer(DrawerSlot::workSession);
    EXPECT_FALSE(drawers().content(DrawerSlot::workSession));
    EXPECT_EQ(shown(), QList<DrawerSlot>{DrawerSlot::taskEditor});
    drawers().closeDrawer(DrawerSlot::taskEditor);
    EXPECT_TRUE(shown().isEmpty());
    // Closing the editor the ordinary way also forgets the project preselected for the new task,
    // unlike closeTaskEditorKeepingPreset.
    EXPECT_FALSE(state.preselectedProject());
}

// The editor writes through its own state and closes itself; after a
// deletion the project preselected for a new task stays.
TEST_F(DrawerQueueTest, ClosingTheEditorAfterADeletionKeepsThePreselectedProject)
{
    appear();
    state.showDrawer(PendingDrawer{Kind::taskAdd, std::monostate{}, project(QStringLiteral("p"))});
    drawers().closeTaskEditorKeepingPreset();
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_TRUE(state.preselectedProject());
}

TEST_F(DrawerQueueTest, InsightsDrawerTogglesAndExpandsAMiniPanel)
{
    appear();
    state.setPanelMode(PanelMode::mini);
    state.setIsWorkSessionActive(true);
    view->panel().toggleInsightsDrawer();
    EXPECT_TRUE(drawers().isShown(DrawerSlot::insights));
    EXPECT_EQ(mode(), PanelMode::full);
    // Closing needs no wait, so the result is checked without moving the clock.
    view->panel().toggleInsightsDrawer();
    EXPECT_FALSE(drawers().isShown(DrawerSlot::insights));
    EXPECT_FALSE(window.drawerVisible());
}

} // namespace
