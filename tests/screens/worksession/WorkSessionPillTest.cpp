/*
 * Takes the session pill through its life on a clock that the tests move by hand, so delays are
 * checked to the millisecond without real waiting. Tasks, warnings, distractions and notifications
 * reach the pill through the fake source, and the pointer reaches it through the shared window
 * object. The pill writes its open state and heights back to that window, and its requests to the
 * source end up in source.calls. A test must first call appear() or settled(), which create the
 * pill.
 */
#include "screens/worksession/fake/FakeSessionSource.h"

#include "base/ManualClock.h"
#include "panel/ports/WindowSync.h"
#include "screens/worksession/WorkSessionPill.h"
#include "support/AwaitTask.h"

#include <gtest/gtest.h>

#include <memory>

namespace wenu {
namespace {

using namespace std::chrono_literals;

// Wednesday 15 May 2024, 10:00 in Berlin (the tests' zone).
const QDateTime start(QDate(2024, 5, 15), QTime(8, 0), Qt::UTC);

// The date is local midnight, so it relies on the process running in the Berlin zone. Without
// minutes the task has no estimate and carries no weight in the progress.
Item today(const QString &id, std::optional<qint64> minutes = std::nullopt, bool complete = false)
{
    Item item{};
    item.id = id;
    item.name = "Task " + id;
    item.calendarDate = QDateTime(QDate(2024, 5, 15), QTime(0, 0));
    item.expectedMinutes = minutes;
    item.complete = complete;
    return item;
}

Item otherDay(const QString &id)
{
    Item item = today(id);
    item.calendarDate = QDateTime(QDate(2024, 5, 16), QTime(0, 0));
    return item;
}

class PillTest : public ::testing::Test
{
protected:
    // The estimates add up to 45 minutes; "c" has none.
    void SetUp() override { source.setTasks({today("a", 30), today("b", 15), today("c")}); }

    // Builds a new pill each time, so references to an earlier one end here. The callback counts
    // how often the pill hands over at the session's end.
    WorkSessionPill &appear()
    {
        pill = std::make_unique<WorkSessionPill>(
            source, window, [this] { ++closes; }, clock);
        pill->appear();
        return *pill;
    }
    // Appeared, opened and past the first two seconds.
    WorkSessionPill &settled()
    {
        // On return the pill is still open, but its collapse is already due 800 ms later unless
        // something holds it open.
        appear();
        clock.advance(2s);
        return *pill;
    }
    void hover(bool inside) { window.setIsHoveringWorkSession(inside); }
    void advance(Clock::Duration step) { clock.advance(step); }

    // The clock, source and window come before the pill that is built from them, so the pill is
    // destroyed first.
    ManualClock clock{start};
    FakeSessionSource source;
    panel::WindowSync window;
    std::unique_ptr<WorkSessionPill> pill;
    int closes = 0;
};

TEST_F(PillTest, ItRisesOpensAndClosesByItselfAfterTheFirstSeconds)
{
    WorkSessionPill &p = appear();
    // The window is told of the open state at once, before the pill itself opens.
    EXPECT_TRUE(window.isWorkSessionExpanded());
    EXPECT_FALSE(p.isExpanded());
    EXPECT_EQ(p.displayedTask()->id, "a");
    // Advancing by nothing still runs what is due now, which is the slide-in.
    advance(0ms);
    EXPECT_TRUE(p.hasSlidIn());
    // The stages follow one another: the pill opens at 400 ms, its content shows at 520, the stop
    // control at 550, and that control reacts to the pointer from 950.
    advance(400ms);
    EXPECT_TRUE(p.isExpanded());
    EXPECT_FALSE(p.showPillContent());
    advance(120ms);
    EXPECT_TRUE(p.showPillContent());
    advance(30ms);
    EXPECT_TRUE(p.showStopButton());
    EXPECT_FALSE(p.stopButtonCanHover());
    advance(400ms);
    EXPECT_TRUE(p.stopButtonCanHover());

    // Leaving during the first two seconds schedules nothing; their end does.
    hover(true);
    hover(false);
    // 950 ms have passed, so this stops at 1999, one short of the end of the first two seconds.
    advance(1049ms);
    EXPECT_TRUE(p.isInitialPeriod());
    advance(1ms);
    EXPECT_FALSE(p.isInitialPeriod());
    // The collapse delay of 800 ms runs from the two-second mark, so the pill closes at 2800 ms
    // and not before.
    advance(799ms);
    EXPECT_TRUE(p.isExpanded());
    advance(1ms);
    EXPECT_FALSE(p.isExpanded());
    EXPECT_FALSE(p.showStopButton());
    EXPECT_FALSE(window.isWorkSessionExpanded());
    EXPECT_EQ(p.frame(), (PillFrame{44, 44, 22}));
}

TEST_F(PillTest, APointerThatOpensItBeforeItRoseStillGetsTheStopControl)
{
    WorkSessionPill &p = appear();
    hover(true);
    EXPECT_TRUE(p.isExpanded());
    // The pill is already open when its rise is due. The stop control must still come, although
    // there is nothing left to open at that point.
    advance(400ms + 150ms);
    EXPECT_TRUE(p.showPillContent());
    EXPECT_TRUE(p.showStopButton());
}

TEST_F(PillTest, ThePointerKeepsItOpenAndLeavingClosesItLater)
{
    WorkSessionPill &p = settled();
    hover(true);
    advance(5s);
    EXPECT_TRUE(p.isExpanded());
    hover(false);
    advance(500ms);
    // The return cancels the pending close; the two seconds that follow would otherwise have run
    // past it.
    hover(true); // back within 0.8 s
    advance(2s);
    EXPECT_TRUE(p.isExpanded());
    hover(false);
    advance(800ms);
    EXPECT_FALSE(p.isExpanded());
    hover(true);
    EXPECT_TRUE(p.isExpanded());
}

TEST_F(PillTest, AMilestoneOpensABannerForFourSecondsWhateverThePointerDoes)
{
    WorkSessionPill &p = settled();
    advance(1s);
    ASSERT_FALSE(p.isExpanded());
    source.addNotification("Congrats, you've overcome inertia");
    EXPECT_TRUE(p.isExpanded());
    EXPECT_EQ(p.row(), PillRow::notificationBanner);
    EXPECT_EQ(p.tone(), PillTone::blue);
    p.setMeasuredContentWidth(400);
    EXPECT_EQ(p.frame(), (PillFrame{400, 80, 20}));
    // Entering and leaving would normally start the 800 ms collapse. During a banner it must not.
    hover(true);
    hover(false);
    advance(3s);
    source.addNotification("A second one"); // restarts the four seconds
    // This is 6.9 s after the first message, so a timer left over from it would have ended the
    // banner already.
    advance(3900ms);
    EXPECT_EQ(p.banner()->message, "A second one");
    hover(true);
    // At four seconds the content goes first. The banner and the open state follow within the next
    // 100 ms, although the pointer is on the pill.
    advance(100ms);
    EXPECT_FALSE(p.showPillContent());
    advance(100ms);
    EXPECT_FALSE(p.banner());
    EXPECT_FALSE(p.isExpanded());
    EXPECT_EQ(p.row(), PillRow::normal);
}

// A distraction that has just been stored and has no length yet.
WorkSessionDistraction logged(const QString &what)
{
    return WorkSessionDistraction{what, "s1", what, 10, std::nullopt, {}};
}

TEST_F(PillTest, WarningsOpenThePillAndItsEndClosesItAtOnceEvenUnderThePointer)
{
    WorkSessionPill &p = settled();
    advance(1s);
    FocusWarnings warning;
    warning.isShowingDistractionWarning = true;
    warning.distractionSourceName = "Spotify";
    source.setWarnings(warning);
    EXPECT_TRUE(p.isExpanded());
    EXPECT_EQ(p.row(), PillRow::distractionWarning);
    EXPECT_EQ(p.tone(), PillTone::orange);
    // The countdown was not set here, so the five seconds are its default. The leading time is the
    // session's elapsed time.
    EXPECT_EQ(p.spokenRow(), "0:00, Spotify — Logging distraction in 5s...");

    // Logged during the warning: no banner, and the pill stays open past the collapse delay.
    warning.distractionCountdown = 0;
    warning.isActivelyDistracted = true;
    warning.currentDistractionDuration = 7;
    // The order matters: the warning is still showing when the distraction arrives, and that is
    // what suppresses the banner.
    source.setWarnings(warning);
    source.setDistractions({logged("Spotify")});
    EXPECT_FALSE(p.banner());
    EXPECT_EQ(p.tone(), PillTone::red);
    // While actively distracted, the row speaks the length of the distraction, 7 seconds, in place
    // of the session's time.
    EXPECT_EQ(p.spokenRow(), "0:07, Spotify — Distraction Logged");
    // Leaving starts no collapse while the warning shows; 2 s is well past the 800 ms delay.
    hover(true);
    hover(false);
    advance(2s);
    EXPECT_TRUE(p.isExpanded());

    hover(true);
    source.setWarnings({});
    // No time was advanced: the end of a warning closes the pill within the same call.
    EXPECT_FALSE(p.isExpanded());

    // Without a source name the warning's colours stay but the next row shows.
    warning = {};
    warning.isShowingDistractionWarning = true;
    source.setWarnings(warning);
    // The row needs a name to show, but the tone follows the warning flag alone.
    EXPECT_EQ(p.row(), PillRow::normal);
    EXPECT_EQ(p.tone(), PillTone::orange);
}

// What may hold the pill open when a warning or a banner ends: the keyboard's
// focus on it, or a warning that still shows. Held, it shows its next row at
// once; else it closes to its dot, under the pointer too.
TEST_F(PillTest, AWarningOrBannerThatEndsClosesThePillUnlessSomethingHoldsItOpen)
{
    FocusWarnings distraction;
    distraction.isShowingDistractionWarning = true;
    distraction.distractionSourceName = "Spotify";
    FocusWarnings idle;
    idle.isShowingIdleWarning = true;
    idle.idleCountdown = 3;
    // When the distraction part ends, the idle part still shows and takes over the row.
    FocusWarnings both = distraction;
    both.isShowingIdleWarning = true;

    enum class Ending { warning, banner };
    const struct
    {
        const char *what;
        Ending ending;
        bool keyboard;
        FocusWarnings before;
        FocusWarnings after;
        bool open;
        PillRow row;
    } cases[] = {
        {"a warning, the pointer on the pill", Ending::warning, false, distraction, {}, false, PillRow::normal},
        {"a warning, the focus on the pill", Ending::warning, true, distraction, {}, true, PillRow::normal},
        {"a warning, another still showing", Ending::warning, false, both, idle, true, PillRow::idleWarning},
        {"a banner, the pointer on the pill", Ending::banner, false, {}, {}, false, PillRow::normal},
        {"a banner, the focus on the pill", Ending::banner, true, {}, {}, true, PillRow::normal},
        {"a banner over a warning", Ending::banner, false, idle, idle, true, PillRow::idleWarning},
    };
    // Each round builds its own pill, so warnings, pointer and pill are put back at the edges of
    // the round.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        source.setWarnings({});
        WorkSessionPill &p = settled();
        // Arrives before the collapse that settled() leaves pending, so the pill is open when the
        // case begins.
        hover(true);
        p.setKeyboardInside(c.keyboard);
        source.setWarnings(c.before);
        if (c.ending == Ending::banner) {
            source.addNotification("Congrats, you've overcome inertia");
            // Exactly the banner's length, so a pill that is held open must already show its next
            // row here.
            advance(4s);
        } else {
            source.setWarnings(c.after);
        }
        // Checked only for pills that stay open, since one that closes after a banner needs a
        // little longer.
        if (c.open) {
            // At once: no frame emptied first.
            EXPECT_TRUE(p.isExpanded());
            EXPECT_TRUE(p.showPillContent());
            EXPECT_FALSE(p.banner());
            EXPECT_EQ(p.row(), c.row);
        }
        // Long enough for a banner's closing steps. It also shows that a pill held open does not
        // close late.
        advance(200ms);
        EXPECT_EQ(p.isExpanded(), c.open);
        EXPECT_EQ(p.showPillContent(), c.open);
        EXPECT_EQ(p.row(), c.row);
        hover(false);
        pill.reset();
    }
}

// A pointer that arrives on the queue icon opens the queue: its click must
// not close it again. Keys and screen readers press the icon with no pointer on it.
TEST_F(PillTest, AClickOnTheQueueIconUnderThePointerLeavesTheQueueOpenAKeyTogglesIt)
{
    WorkSessionPill &p = settled();
    hover(true);
    p.handleQueueIconHover(true);
    ASSERT_TRUE(p.isQueueExpanded());
    // The pointer is on the icon and opened the queue, so this press must not count as a request
    // to close it.
    p.toggleQueue();
    EXPECT_TRUE(p.isQueueExpanded());
    p.toggleQueue();
    EXPECT_TRUE(p.isQueueExpanded()) << "a second click leaves it open too";
    p.handleQueueIconHover(false);
    // The queue closes half a second after the pointer leaves the icon. From then on a press is a
    // plain toggle again.
    advance(500ms);
    EXPECT_FALSE(p.isQueueExpanded());

    p.toggleQueue();
    EXPECT_TRUE(p.isQueueExpanded());
    p.toggleQueue();
    EXPECT_FALSE(p.isQueueExpanded());
}

// A milestone's message wraps whole: the banner is as tall as its lines, the
// stop control above it, and the window takes the pointer over all of it.
TEST_F(PillTest, ATallMilestoneBannerGrowsThePillAndWhatTakesThePointer)
{
    window.setDockHeight(30);
    window.setMenuBarHeight(24);
    WorkSessionPill &p = settled();
    // The menu bar with its margin, the space for the stop control and the dock all come off: 540
    // - 34 - 80 - 30 is 396. In a full-screen space the menu bar and the dock no longer count,
    // which leaves 450.
    EXPECT_EQ(p.tallestFrame(540), 540 - (24 + 10) - (36 + 44) - 30);
    window.setIsInFullScreenSpace(true);
    EXPECT_EQ(p.tallestFrame(540), 540 - 10 - (36 + 44));
    window.setIsInFullScreenSpace(false);

    source.addNotification(QString(500, QLatin1Char('w')));
    p.setMeasuredContentWidth(498);
    p.setMeasuredBannerHeight(180);
    EXPECT_EQ(p.frame(), (PillFrame{498, 180, 20}));
    // The stop control sits 36 above the pill's top, and the pill itself stands on the dock's 30.
    EXPECT_EQ(p.stopControlBottom(), 180 + 36 + 30);
    EXPECT_EQ(window.workSessionHeight(), 180);
    // A measured height of zero falls back to the banner's minimum of 80, for the frame and the
    // window alike.
    p.setMeasuredBannerHeight(0);
    EXPECT_EQ(p.frame().height, 80) << "never lower than the banner's row";
    EXPECT_EQ(window.workSessionHeight(), 80);
    // Four seconds of banner plus 200 ms for its closing steps; the window's height must return to
    // 0 with it.
    advance(4200ms);
    EXPECT_FALSE(p.isExpanded());
    EXPECT_EQ(window.workSessionHeight(), 0);
}

TEST_F(PillTest, ADistractionLoggedOutsideAWarningShowsItsBanner)
{
    WorkSessionPill &p = settled();
    source.setDistractions({logged("Browsing reddit.com")});
    EXPECT_EQ(p.row(), PillRow::distractionBanner);
    EXPECT_EQ(p.tone(), PillTone::red);
    // A banner that ends keeps the pill from closing for the warning that ended meanwhile.
    FocusWarnings idle;
    idle.isShowingIdleWarning = true;
    idle.idleCountdown = 3;
    source.setWarnings(idle);
    // A warning outranks a running banner for the row.
    EXPECT_EQ(p.row(), PillRow::idleWarning);
    EXPECT_EQ(p.spokenRow(), "0:00, Idle — Logging distraction in 3s...");
    // The banner's time is not over, so the end of the warning must not close the pill yet.
    source.setWarnings({});
    EXPECT_TRUE(p.isExpanded());
    advance(4200ms);
    EXPECT_FALSE(p.isExpanded());
}

TEST_F(PillTest, CompletingTheTaskStrikesItThenShowsTheNextOne)
{
    WorkSessionPill &p = settled();
    p.completeCurrentTask();
    // Ignored while the first completion is still animating, so the task is recorded once.
    p.completeCurrentTask(); // a second click within 0.6 s
    EXPECT_EQ(source.calls, QStringList({"record:a"}));
    EXPECT_TRUE(p.checkboxChecked());
    // The task list marks it complete at once; the row keeps it until its animation is over.
    source.setTasks({today("a", 30, true), today("b", 15), today("c")});
    EXPECT_EQ(p.displayedTask()->id, "a");
    // The fade starts at 350 ms, and the next task takes the row at 600.
    advance(350ms);
    EXPECT_TRUE(p.fadeOutTask());
    advance(250ms);
    EXPECT_EQ(p.displayedTask()->id, "b");
    EXPECT_FALSE(p.checkboxChecked());
    EXPECT_FALSE(p.fadeOutTask());
    // 30 of 45 estimated minutes are done, which is 66.67 percent and is cut to 66.
    EXPECT_EQ(p.progress().percent(), 66);

    // With every task finished there is no current task, and the spoken row has its own text for
    // that.
    source.setTasks({today("a", 30, true), today("b", 15, true), today("c", 0, true)});
    EXPECT_FALSE(p.displayedTask());
    EXPECT_EQ(p.spokenRow(), "0:00, All done. Great job!, 100%, done");
}

TEST_F(PillTest, ATaskFinishedMovedOrDeletedElsewhereGivesWay)
{
    WorkSessionPill &p = settled();
    source.setTasks({today("c"), today("a", 30), today("b", 15)});
    // The current task is followed by its id, not by its place, so "c" at the front does not take
    // over.
    EXPECT_EQ(p.displayedTask()->id, "a"); // an unfinished task stays current when it moves
    Item renamed = today("a", 30);
    renamed.name = "Renamed";
    source.setTasks({today("c"), renamed, today("b", 15)});
    EXPECT_EQ(p.displayedTask()->name, "Renamed");
    source.setTasks({today("c"), today("a", 30, true), today("b", 15)});
    // Once the current task is finished, the first unfinished one in list order replaces it.
    EXPECT_EQ(p.displayedTask()->id, "c");
    // "c" has moved to the next day and so leaves today's queue.
    source.setTasks({otherDay("c"), today("b", 15)});
    EXPECT_EQ(p.displayedTask()->id, "b");
    source.setTasks({});
    EXPECT_FALSE(p.displayedTask());
}

TEST_F(PillTest, EndingTheSessionClosesSlidesOutAndHandsOverEvenWhenThePillIsGone)
{
    WorkSessionPill &p = settled();
    hover(true);
    p.toggleQueue();
    p.endSessionFromPill();
    // The end is requested at once, without waiting for the animation.
    EXPECT_EQ(source.calls, QStringList({"end"}));
    EXPECT_FALSE(p.isExpanded());
    EXPECT_FALSE(p.isQueueExpanded());
    EXPECT_FALSE(p.showStopButton());
    advance(350ms);
    EXPECT_FALSE(p.hasSlidIn());
    // The session's end takes the pill away before the hand-over.
    pill.reset();
    // 350 + 399 is 749 ms after the request. The hand-over comes at 750, although the pill that
    // scheduled it has been destroyed.
    advance(399ms);
    EXPECT_EQ(closes, 0);
    advance(1ms);
    EXPECT_EQ(closes, 1);
}

TEST_F(PillTest, TheStopControlWidensOnlyOnceItReactsToThePointer)
{
    WorkSessionPill &p = appear();
    advance(400ms + 150ms);
    // At 550 ms the stop control is visible but does not react until 950. The pointer's presence
    // over its area is recorded all the same.
    p.handleStopHover(30, 44);
    EXPECT_FALSE(p.isStopHovering());
    EXPECT_TRUE(p.isHoveringStopArea());
    advance(400ms);
    // The position is the pointer's x divided by the width, held between 0 and 1: 75 of 150 is
    // 0.5, while -20 gives 0 and 400 gives 1.
    p.handleStopHover(-20, 150);
    EXPECT_TRUE(p.isStopHovering());
    EXPECT_EQ(p.stopButtonHoverPosition(), 0.0);
    p.handleStopHover(400, 150);
    EXPECT_EQ(p.stopButtonHoverPosition(), 1.0);
    p.handleStopHover(75, 150);
    EXPECT_EQ(p.stopButtonHoverPosition(), 0.5);
    // No x means that the pointer has left.
    p.handleStopHover(std::nullopt, 150);
    EXPECT_FALSE(p.isStopHovering());
    EXPECT_FALSE(p.isHoveringStopArea());
}

TEST_F(PillTest, TheQueueOpensOnTheIconAndClosesHalfASecondAfterThePointerLeftBoth)
{
    WorkSessionPill &p = settled();
    hover(true);
    p.handleQueueIconHover(true);
    EXPECT_TRUE(p.isQueueExpanded());
    EXPECT_TRUE(window.isWorkSessionQueueExpanded());
    // Three remaining tasks: 100 plus 3 times 44.
    EXPECT_EQ(window.workSessionQueueHeight(), 232);
    p.handleQueueIconHover(false);
    advance(400ms);
    // Reaches the panel 400 ms after leaving the icon, inside the half second, so the pending
    // close is dropped.
    p.handleQueuePanelHover(true);
    advance(1s);
    EXPECT_TRUE(p.isQueueExpanded());
    p.handleQueuePanelHover(false);
    advance(499ms);
    EXPECT_TRUE(p.isQueueExpanded());
    advance(1ms);
    EXPECT_FALSE(p.isQueueExpanded());
    EXPECT_FALSE(window.isWorkSessionQueueExpanded());
    EXPECT_EQ(window.workSessionQueueHeight(), 0);
}

TEST_F(PillTest, AnOpenQueueSizesThePillAndPlacesTheStopControlAboveIt)
{
    source.setTasks({today("1"), today("2"), today("3"), today("4"), today("5"), today("6")});
    window.setDockHeight(30);
    WorkSessionPill &p = settled();
    hover(true);
    p.setMeasuredContentWidth(280);
    // With the queue closed, the pill's own row of 44 is what the stop control stands above.
    EXPECT_EQ(p.stopControlBottom(), 44 + 36 + 30);
    p.toggleQueue();
    // The queue sets the size here: its width of 320 exceeds the measured 280, and six rows reach
    // the height limit of 340.
    EXPECT_EQ(p.frame(), (PillFrame{320, 340, 16}));
    EXPECT_EQ(p.stopControlBottom(), 340 + 36 + 30);
    EXPECT_EQ(window.workSessionQueueHeight(), 340);
    window.setIsInFullScreenSpace(true);
    // The dock's 30 no longer counts in a full-screen space.
    EXPECT_EQ(p.stopControlBottom(), 340 + 36);
}

TEST_F(PillTest, ADropReordersTheFullTaskListAndMakesTheFirstPendingTaskCurrent)
{
    // Tasks of another day and a finished one sit between the queue's rows.
    source.setTasks({otherDay("x"), today("a"), today("done", 5, true), today("b"), otherDay("y"), today("c")});
    // Keeps the reorder unfinished until finishReorder(), so the state in between can be checked.
    source.holdReorders = true;
    WorkSessionPill &p = settled();
    // 60 pixels up is about 1.4 rows, which rounds to one. The target is row 1, so that row moves
    // down by 44, row 0 stays, and the dragged row follows the pointer.
    p.handleQueueDragChanged("c", 2, -60);
    EXPECT_EQ(p.draggingQueueTaskId(), QString("c"));
    EXPECT_EQ(p.queueRowOffset(0), 0);
    EXPECT_EQ(p.queueRowOffset(1), 44);
    EXPECT_EQ(p.queueRowOffset(2), -60);
    // 100 pixels up is about 2.3 rows, so the target becomes row 0. Its task "a" is at index 1 of
    // the full list, hence "reorder:c:1".
    p.handleQueueDragChanged("c", 2, -100);
    p.handleQueueDragEnded();
    EXPECT_FALSE(p.draggingQueueTaskId());
    EXPECT_EQ(source.calls, QStringList({"reorder:c:1"}));

    source.setTasks({otherDay("x"), today("c"), today("a"), today("done", 5, true), today("b"), otherDay("y")});
    // The new order has arrived, but the current task does not change until the reorder itself has
    // finished.
    EXPECT_EQ(p.displayedTask()->id, "a");
    source.finishReorder();
    // The pill continues after the reorder through the event loop, so pending events must run
    // before the check.
    drainEvents();
    EXPECT_EQ(p.displayedTask()->id, "c");
}

TEST_F(PillTest, TheKeyboardMovesAQueueRowWhereADropOnItsNeighbourWould)
{
    source.setTasks({otherDay("x"), today("a"), today("done", 5, true), today("b"), otherDay("y"), today("c")});
    WorkSessionPill &p = settled();
    // One row up from "c" is "b", at index 3 of the full list, past the finished task.
    p.moveQueueTask(2, -1);
    p.moveQueueTask(0, -1); // the first row goes no higher
    p.moveQueueTask(2, 1); // nor the last one lower
    // There is no row 7, so nothing is requested.
    p.moveQueueTask(7, -1);
    EXPECT_EQ(source.calls, QStringList({"reorder:c:3"}));
}

TEST_F(PillTest, NoReorderWhenTheRowStaysOrTheListShrankUnderTheDrag)
{
    WorkSessionPill &p = settled();
    // 12 pixels is less than half a row, so the target is the row's own place and no reorder is
    // sent.
    p.handleQueueDragChanged("b", 1, 12);
    p.handleQueueDragEnded();
    p.handleQueueDragChanged("c", 2, -50);
    source.setTasks({today("a", 30)});
    // The list now holds one task, so neither the dragged row nor its target exists any more. The
    // drag is dropped, and its state must still be cleared.
    p.handleQueueDragEnded();
    EXPECT_TRUE(source.calls.isEmpty());
    EXPECT_FALSE(p.draggingQueueTaskId());
    EXPECT_EQ(p.queueRowOffset(0), 0);
}

TEST_F(PillTest, LeavingTheScreenClearsTheWindowsCopies)
{
    WorkSessionPill &p = settled();
    hover(true);
    p.toggleQueue();
    // The window object outlives the pill's time on screen, so an open state left in it would
    // remain after the pill has gone.
    p.disappear();
    EXPECT_FALSE(window.isWorkSessionExpanded());
    EXPECT_FALSE(window.isWorkSessionQueueExpanded());
    EXPECT_EQ(window.workSessionQueueHeight(), 0);
}

// The queue is kept between ticks; new tasks and a new day make it again.
TEST_F(PillTest, TheQueueFollowsTheTasksAndTheDay)
{
    settled();
    EXPECT_EQ(pill->progress().totalMinutes, 45);
    EXPECT_EQ(pill->remainingQueue().size(), 3);

    // The added "d" raises the total by its 10 minutes, while "e" belongs to the next day and
    // changes nothing yet.
    QList<Item> tasks = source.tasks();
    tasks.append(today("d", 10));
    tasks.append(otherDay("e"));
    source.setTasks(tasks);
    EXPECT_EQ(pill->progress().totalMinutes, 55);
    EXPECT_EQ(pill->remainingQueue().size(), 4);

    // Past midnight in Berlin: the next day's task is all that is left.
    advance(std::chrono::hours(15));
    // It is now shortly after 01:00 on the 16th. No task was changed since the last check, so the
    // new day alone must have rebuilt the queue.
    ASSERT_EQ(pill->remainingQueue().size(), 1);
    EXPECT_EQ(pill->remainingQueue().first().id, "e");
    EXPECT_EQ(pill->progress().totalMinutes, 0);
}

} // namespace
} // namespace wenu
