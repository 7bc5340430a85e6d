/*
 * Drives the pill, its queue and the summary page with Qt events and checks geometry, accessible
 * texts, pill state and the calls that reach a fake source. Tests feed data and elapsed time to
 * the source, step a manual clock by hand, then compare `source.calls`, whose entries read like
 * "reorder:a:2". Fixtures build on one another: the base switches animations off, a layer fixture
 * puts the view over its pill in a host window, and others bring that pill to an open or closed
 * start. The opening fixture leaves animations on and steps them together with the clock.
 */
#include "base/ManualClock.h"
#include "panel/controls/GlassTextField.h"
#include "panel/controls/KeyboardLead.h"
#include "panel/controls/PlainButton.h"
#include "panel/ports/WindowSync.h"
#include "panel/theme/Animation.h"
#include "panel/theme/Theme.h"
#include "screens/sessiontimeline/SessionFigures.h"
#include "screens/sessiontimeline/SessionTimelineView.h"
#include "screens/worksession/PillControls.h"
#include "screens/worksession/PillView.h"
#include "screens/worksession/QueuePanel.h"
#include "screens/worksession/SummaryPage.h"
#include "screens/worksession/WorkSessionPill.h"
#include "screens/worksession/fake/FakeSessionSource.h"
#include "support/AwaitTask.h"
#include "support/ManualAnimationDriver.h"
#include "support/WidgetLayoutCheck.h"

#include <QEnterEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace wenu {
namespace {

using namespace std::chrono_literals;

// 08:00 UTC is still 15 May by local date in any zone from UTC-8 eastward, the same date the tasks
// below carry.
const QDateTime start(QDate(2024, 5, 15), QTime(8, 0), Qt::UTC);

// The date is noon in local time, since this QDateTime constructor takes no zone, which keeps it
// well away from midnight. Leaving out the minutes makes a task without an estimate.
Item today(const QString &id, const QString &name, std::optional<qint64> minutes = std::nullopt)
{
    // The braces value-initialise the item, so plain fields not set below do not hold
    // indeterminate values.
    Item item{};
    item.id = id;
    item.name = name;
    item.calendarDate = QDateTime(QDate(2024, 5, 15), QTime(12, 0));
    item.expectedMinutes = minutes;
    return item;
}

class WidgetsTest : public ::testing::Test
{
protected:
    // With animations off, geometry can be checked straight after a clock step, without running
    // frames in between. A derived SetUp must call this one to get that.
    void SetUp() override { AnimatedValue::setAnimationsEnabled(false); }
    // The setting is static and outlives the fixture; left off, it would carry over into the next
    // test in the process.
    void TearDown() override { AnimatedValue::setAnimationsEnabled(true); }

    ManualClock clock{start};
    FakeSessionSource source;
};

// The pill's layer over tasks of today.
class PillLayerTest : public WidgetsTest
{
protected:
    // The source is filled before the pill is built, so the pill starts from these tasks.
    // `elapsed` is in seconds: 65 reads as 1:05. A test that calls this again must first delete
    // the old view and reset the pill, because the host stays the same.
    void showPill(const QList<Item> &tasks, qint64 elapsed)
    {
        source.setTasks(tasks);
        source.setElapsed(elapsed);
        pill = std::make_unique<WorkSessionPill>(
            source, window, [] {}, clock);
        // The layer lies in the panel's window, as in the program.
        host.resize(900, 600);
        view = new PillView(*pill, &host);
        view->resize(900, 600);
        view->show();
        host.show();
    }

    // Members are destroyed in reverse order: the host goes first and deletes its child view, then
    // the pill that view was built on, then this window state. Moving `host` above `pill` would
    // leave the view alive after its pill.
    panel::WindowSync window;
    std::unique_ptr<WorkSessionPill> pill;
    QWidget host;
    // Not owned here: the host deletes it as its child, unless a test has deleted it before.
    PillView *view = nullptr;
};

// Starts with the pill held open by a hovering pointer, past its opening period, with three tasks,
// the last of which has no estimate.
class PillViewTest : public PillLayerTest
{
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        showPill(
            {today("a", "Write the report", 30), today("b", "Call the dentist", 15), today("c", "Plan the sprint")},
            65);
        // The hover is set before time moves, so the pill is still open when the 3 s have passed.
        // The clock step leaves the source's elapsed time at 65 s.
        window.setIsHoveringWorkSession(true);
        clock.advance(3s);
    }
};

TEST_F(PillViewTest, ThePillSitsAtTheBottomLeftAndOnlyItAndTheStopControlTakeThePointer)
{
    // The view fills the 900 by 600 host, so these figures are measured from the host's corner
    // too.
    const QRectF pill = view->pillRect();
    EXPECT_EQ(pill.left(), 20);
    EXPECT_EQ(pill.bottom(), 600 - 28);
    EXPECT_EQ(pill.width(), view->rowWidth());
    EXPECT_EQ(pill.height(), 44);
    const QRect stop = view->stopControl()->geometry();
    // QRect::bottom() is the last row inside, one less than the edge, hence the + 1; QRectF above
    // needs none. The edges work out to 520 for the stop control and 528 for the pill's top (572 -
    // 44), a gap of 8 points.
    EXPECT_EQ(stop.bottom() + 1, 600 - 80);
    EXPECT_TRUE(view->mask().contains(pill.center().toPoint()));
    EXPECT_TRUE(view->mask().contains(stop.center()));
    // A point in the empty part of the layer must lie outside the mask, so that clicks there reach
    // the panel beneath.
    EXPECT_FALSE(view->mask().contains(QPoint(450, 200)));
    // 45m is 30 + 15 from the first two tasks; the third has no estimate and adds nothing.
    EXPECT_EQ(view->accessibleDescription(), "1:05, Write the report, 0%, 45m left");
}

// The ring is in the frame's kept image: it must come with the focus, stay
// through the clock's ticks and leave with the focus.
TEST_F(PillViewTest, TheFocusRingComesAndGoesWithTheFocus)
{
    // A widget holds the application's focus only in the active window, so without this the
    // hasFocus() check below could fail.
    QApplication::setActiveWindow(&host);
    view->clearFocus();
    // The accent's share of the pill's top edge, clear of the row's contents.
    const auto ringOnTheEdge = [&] {
        const QRectF pill = view->pillRect();
        const QColor edge = view->grab().toImage().pixelColor(int(pill.center().x()), int(pill.top()) + 1);
        const QColor accent = theme::accent();
        // Blue must exceed red by more than 40 in the sampled pixel. The accent has to pass the
        // same test, so a theme whose accent is not blue fails here rather than giving a
        // meaningless match.
        return edge.blue() - edge.red() > 40 && accent.blue() - accent.red() > 40;
    };
    EXPECT_FALSE(ringOnTheEdge());

    view->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(view->hasFocus());
    EXPECT_TRUE(ringOnTheEdge());
    clock.advance(1s);
    EXPECT_TRUE(ringOnTheEdge()) << "a tick keeps the ring";

    view->clearFocus();
    EXPECT_FALSE(ringOnTheEdge());
}

TEST_F(PillViewTest, ClickingTheCheckboxCompletesTheTaskAndTheStopControlEndsTheSession)
{
    ASSERT_TRUE(view->checkbox()->isVisible());
    EXPECT_EQ(view->checkbox()->accessibleName(), "Complete Write the report");
    QTest::mouseClick(view->checkbox(), Qt::LeftButton);
    // The second click lands on a task already being completed; the exact list below shows that it
    // is recorded once.
    QTest::mouseClick(view->checkbox(), Qt::LeftButton);
    EXPECT_EQ(source.calls, QStringList({"record:a"}));
    // The test plays the store's part: it hands the source a list in which the first task is
    // complete.
    Item done = today("a", "Write the report", 30);
    done.complete = true;
    source.setTasks({done, today("b", "Call the dentist", 15), today("c", "Plan the sprint")});
    // Within these 600 ms the checkbox must pass to the next open task.
    clock.advance(600ms);
    EXPECT_EQ(view->checkbox()->accessibleName(), "Complete Call the dentist");

    QTest::mouseClick(view->stopControl(), Qt::LeftButton);
    EXPECT_EQ(source.calls.last(), "end");
    EXPECT_FALSE(pill->isExpanded());
}

TEST_F(PillViewTest, DraggingAQueueRowReordersTheTaskList)
{
    QTest::mouseClick(view->queueIcon(), Qt::LeftButton);
    ASSERT_TRUE(view->queuePanel()->isVisible());
    QueueListView *list = view->queuePanel()->list();
    ASSERT_EQ(list->model()->rowCount(), 3);
    EXPECT_EQ(list->model()->index(1, 0).data().toString(), "Call the dentist");
    const QRect first = list->visualRect(list->model()->index(0, 0));
    QWidget *rows = list->viewport();
    QTest::mousePress(rows, Qt::LeftButton, {}, first.center());
    // Past the 10-point threshold, then two rows down.
    QMouseEvent small(QEvent::MouseMove, QPointF(first.center() + QPoint(0, 5)), rows->mapToGlobal(first.center()),
                      Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    // 5 points is below the threshold, so the press still counts as no drag.
    QApplication::sendEvent(rows, &small);
    EXPECT_FALSE(pill->draggingQueueTaskId());
    QMouseEvent far(QEvent::MouseMove, QPointF(first.center() + QPoint(0, 90)), rows->mapToGlobal(first.center()),
                    Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    // The event names no button of its own but reports the left one as held, which is what makes
    // the move a drag.
    QApplication::sendEvent(rows, &far);
    EXPECT_EQ(pill->draggingQueueTaskId(), QString("a"));
    QTest::mouseRelease(rows, Qt::LeftButton, {}, first.center() + QPoint(0, 90));
    // Indexes count from 0, so the first of three tasks ends in the last place, with a single call
    // for the whole drag.
    EXPECT_EQ(source.calls, QStringList({"reorder:a:2"}));
    EXPECT_FALSE(pill->draggingQueueTaskId());
}

TEST_F(PillViewTest, OddNamesKeepThePillWithinItsMeasure)
{
    // One name is extremely long and the other runs right to left.
    source.setTasks({today("long", QString(10000, QLatin1Char('W')), 25), today("rtl", "مراجعة التقرير", 5)});
    clock.advance(1ms);
    // At most 280 points of name, whatever its length.
    EXPECT_LT(view->rowWidth(), 700);
    EXPECT_EQ(view->pillRect().width(), view->rowWidth());
    // The width is also published to the window state, which must agree with what the view draws.
    EXPECT_EQ(window.workSessionWidth(), view->rowWidth());
}

// A name of blanks is stored as typed; the pill and the queue still need a
// name to show and to say.
TEST_F(PillViewTest, ATaskNamedOnlyInBlanksReadsUntitledInThePillAndTheQueue)
{
    // Two kinds of missing name, spaces alone and a null string, beside an ordinary one that must
    // come through unchanged.
    source.setTasks({today("a", "   ", 30), today("b", QString(), 15), today("c", "Plan the sprint")});
    clock.advance(1ms);
    EXPECT_EQ(view->checkbox()->accessibleName(), "Complete Untitled");
    EXPECT_EQ(view->accessibleDescription(), "1:05, Untitled, 0%, 45m left");
    QTest::mouseClick(view->queueIcon(), Qt::LeftButton);
    ASSERT_TRUE(view->queuePanel()->isVisible());
    const QAbstractItemModel *rows = view->queuePanel()->list()->model();
    ASSERT_EQ(rows->rowCount(), 3);
    // The display role is what the row shows and the accessible role what a screen reader says;
    // both need the fallback name.
    for (const int role : {int(Qt::DisplayRole), int(Qt::AccessibleTextRole)}) {
        EXPECT_EQ(rows->index(0, 0).data(role).toString(), "Untitled");
        EXPECT_EQ(rows->index(1, 0).data(role).toString(), "Untitled");
        EXPECT_EQ(rows->index(2, 0).data(role).toString(), "Plan the sprint");
    }
}

TEST_F(PillViewTest, TheQueueOpensOnlyForAPointerMovingOverItsIcon)
{
    QueueIconButton *icon = view->queueIcon();
    ASSERT_TRUE(icon->isVisible());
    // What the window system sends when the icon appears or slides under a
    // pointer at rest, or the window's shape changes beneath it.
    QEnterEvent arrived(QPointF(10, 10), icon->mapTo(&host, QPointF(10, 10)), icon->mapToGlobal(QPointF(10, 10)));
    // Only an enter event is sent, without any move, and even 1.5 s later the queue must be shut.
    QApplication::sendEvent(icon, &arrived);
    clock.advance(1500ms);
    EXPECT_FALSE(pill->isQueueExpanded());

    // A real move opens the queue at once, with no clock step.
    QTest::mouseMove(icon, QPoint(10, 10));
    EXPECT_TRUE(pill->isQueueExpanded());
    QEvent left(QEvent::Leave);
    QApplication::sendEvent(icon, &left);
    clock.advance(400ms);
    EXPECT_TRUE(pill->isQueueExpanded()) << "the pointer may still reach the panel";
    // 500 ms have now passed since the pointer left, so the closing delay lies above 400 ms and at
    // most 500 ms.
    clock.advance(100ms);
    EXPECT_FALSE(pill->isQueueExpanded());
}

// The pointer comes to rest on the icon, then clicks: one click, and the queue
// is open; the click takes no focus, so no ring is drawn and nothing holds the pill.
TEST_F(PillViewTest, OneClickOnTheQueueIconOpensTheQueueAndFocusesNothing)
{
    QApplication::setActiveWindow(&host);
    view->clearFocus();
    QueueIconButton *icon = view->queueIcon();
    QTest::mouseMove(icon, QPoint(10, 10));
    // The move has already opened the queue, so a click that merely toggled it would close it
    // again.
    QTest::mouseClick(icon, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(pill->isQueueExpanded());
    EXPECT_TRUE(view->queuePanel()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
}

// The focus holds the pill open for a person at the keyboard alone: once the
// pointer is pressed, the pill closes by itself as for any pointer user.
TEST_F(PillViewTest, TheFocusHoldsThePillOpenOnlyWhileTheKeyboardLeads)
{
    QApplication::setActiveWindow(&host);
    // Without the hover, the focus is the one thing left that the test gives the pill to stay
    // open.
    window.setIsHoveringWorkSession(false);
    // A lone Shift is enough to put the keyboard in the lead, and it triggers no control.
    QTest::keyClick(&host, Qt::Key_Shift);
    ASSERT_TRUE(KeyboardLead::instance().leads());
    view->setFocus(Qt::TabFocusReason);
    // Far longer than the 800 ms in which the pill closes below.
    clock.advance(5s);
    EXPECT_TRUE(pill->isExpanded());

    QTest::mouseClick(&host, Qt::LeftButton, {}, QPoint(600, 100));
    ASSERT_FALSE(KeyboardLead::instance().leads());
    clock.advance(800ms);
    EXPECT_FALSE(pill->isExpanded());

    // Focused while the pointer leads (a click made the window key), the pill holds nothing either.
    view->clearFocus();
    // Hovering in and out opens the closed pill again, so the last check sees it close instead of
    // finding it closed.
    window.setIsHoveringWorkSession(true);
    window.setIsHoveringWorkSession(false);
    view->setFocus(Qt::ActiveWindowFocusReason);
    clock.advance(800ms);
    EXPECT_FALSE(pill->isExpanded());
}

// A milestone far longer than the banner's two lines, on a 1080p screen at
// 100 % and at 200 % (half as many points): its whole message in lines inside
// the grown pill, the stop control above it on the screen; past the room the
// screen has, the last line shown ends in an ellipsis and a screen reader
// still hears the whole message.
TEST_F(PillLayerTest, ALongMilestoneWrapsWholeInsideThePillAsFarAsTheScreenHasRoom)
{
    QStringList words;
    for (int i = 0; words.join(' ').size() < 500; ++i)
        words << QStringLiteral("milestone%1").arg(i % 10);
    // Each word has 10 letters, so 46 words with their spaces make 505 characters, the first
    // length to reach 500. The cut leaves "miles" as the last word and exactly 500 characters.
    const QString fiveHundred = words.join(' ').left(500).trimmed();
    // One unbroken word, so it offers no space to wrap at.
    const QString tenThousand = QString(10000, QLatin1Char('m'));
    const struct
    {
        QSize screen;
        QString message;
        bool whole;
    } cases[] = {
        {{1920, 1080}, fiveHundred, true},
        {{960, 540}, fiveHundred, true},
        {{960, 540}, tenThousand, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 characters in %2x%3")
                         .arg(c.message.size())
                         .arg(c.screen.width())
                         .arg(c.screen.height())
                         .toStdString());
        // Each case builds its own pill and view in the shared host, then replaces the 900 by 600
        // size with that of its screen.
        showPill({today("a", "Write the report", 30)}, 65);
        host.resize(c.screen);
        view->resize(c.screen);
        clock.advance(3s);
        source.addNotification(c.message);
        clock.advance(1s);

        const BannerMessage *message = view->bannerMessage();
        ASSERT_TRUE(message->isVisible());
        const QRectF frame = view->pillRect();
        // More than 80 points against the usual 44 shows that the pill has grown for the message.
        EXPECT_GT(frame.height(), 80);
        EXPECT_LE(frame.height(), pill->tallestFrame(c.screen.height()));
        EXPECT_TRUE(frame.contains(QRectF(message->geometry())))
            << testing::PrintToString(message->geometry()) << " in " << testing::PrintToString(frame);
        const QFontMetricsF metrics(message->font());
        // The widget must be tall enough for all its lines at the font's line height; otherwise
        // some would be cut.
        EXPECT_GE(message->height(), std::floor(metrics.height()) * message->lines().size());
        const QRect stop = view->stopControl()->geometry();
        EXPECT_LT(stop.bottom(), frame.top());
        EXPECT_GE(stop.top(), 0);
        EXPECT_EQ(message->accessibleName(), c.message);
        if (c.whole) {
            // Lines broken at spaces give back the message when joined with spaces, so a lost,
            // repeated or split word fails here.
            EXPECT_EQ(message->lines().join(' '), c.message);
        } else {
            EXPECT_TRUE(message->lines().last().endsWith(QChar(0x2026)))
                << message->lines().last().right(20).toStdString();
        }
        EXPECT_EQ(layoutFaults(host), QStringList());
        // The view goes before the pill it was built on, and both before the next round makes new
        // ones.
        delete view;
        view = nullptr;
        pill.reset();
    }
}

TEST_F(PillViewTest, TheSqueezedQueueScrollsWithoutQtsArrows)
{
    QList<Item> many;
    for (int i = 0; i < 12; ++i)
        many.append(today(QString::number(i), QStringLiteral("Task %1").arg(i), 10));
    source.setTasks(many);
    QTest::mouseClick(view->queueIcon(), Qt::LeftButton);
    // Lets pending layout events run, so the scroll range read below belongs to the laid-out list.
    drainEvents();
    QueueListView *list = view->queuePanel()->list();
    ASSERT_TRUE(list->isVisible());
    ASSERT_GT(list->verticalScrollBar()->maximum(), 0) << "twelve rows do not fit the 340-point panel";
    QScrollBar *bar = list->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible()) << "the rows show that they scroll";
    // No step arrows at either end: the whole bar is the groove.
    QStyleOptionSlider option;
    option.initFrom(bar);
    // initFrom() fills in the general widget state alone; the slider's fields must be copied by
    // hand, and the orientation is horizontal by default.
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.pageStep = bar->pageStep();
    option.subControls = QStyle::SC_All;
    for (const QStyle::SubControl arrow : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine})
        EXPECT_TRUE(bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, arrow, bar).isEmpty());
    EXPECT_LE(bar->width(), 8);
}

// The pill as it opens in the program: the pointer comes to rest on the dot
// and the animations run frame by frame.
class PillOpeningTest : public PillLayerTest
{
protected:
    void SetUp() override
    {
        // The base SetUp is not called, so animations stay enabled here. 3725 s is just over an
        // hour, which gives a longer clock text than 1:05.
        showPill({today("a", "Write the quarterly report for the board", 30), today("b", "Call the dentist")}, 3725);
        // Past the first two seconds, in which the pill stays open.
        for (int i = 0; i < 300 && (pill->isInitialPeriod() || pill->isExpanded()); ++i)
            frame();
        // The loop gives up after 300 frames, or 4.8 s; this catches a pill that has still not
        // closed by then.
        ASSERT_FALSE(pill->isExpanded());
    }

    void frame()
    {
        // Clock and animations move by the same 16 ms, about 60 frames a second, so timers and
        // movement stay in step.
        clock.advance(16ms);
        animations.advanceBy(16ms);
    }

    // Built with the fixture, so it exists before SetUp() shows the pill.
    ManualAnimationDriver animations;
};

TEST_F(PillOpeningTest, ThePillWidensWithItsClockWholeAndItsQueueIconClearOfThePointer)
{
    const QPoint dot = view->pillRect().center().toPoint();
    // Sent to the native window rather than to a widget, so Qt itself finds the widget under the
    // pointer, as it does in the program.
    QTest::mouseMove(host.windowHandle(), view->mapTo(&host, dot));
    drainEvents();
    window.setIsHoveringWorkSession(true);
    bool contentShown = false;
    // 150 frames are 2.4 s, in which the pill has to finish widening.
    for (int i = 0; i < 150; ++i) {
        frame();
        const QRectF pill = view->pillRect();
        const QRectF row = view->rowRect();
        if (view->queueIcon()->isVisible()) {
            contentShown = true;
            // The 0.01 absorbs rounding in the animated floating-point positions.
            EXPECT_GE(row.left(), pill.left() - 0.01) << "frame " << i << ": the clock at the row's start is cut";
            EXPECT_FALSE(view->queueIcon()->geometry().contains(dot)) << "frame " << i;
        }
        // `this->` is needed because the local rectangle of the same name hides the member.
        EXPECT_FALSE(this->pill->isQueueExpanded()) << "frame " << i;
    }
    // Without this, the loop would also pass if the icon never appeared and nothing inside it was
    // checked.
    EXPECT_TRUE(contentShown);
    EXPECT_EQ(view->pillRect().width(), view->rowWidth());
}

// Shows the page over a finished set of figures: 125 s elapsed, one completed task and one
// distraction of 45 s. Going back just raises a counter.
class SummaryPageTest : public WidgetsTest
{
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        source.setElapsed(125);
        source.setCompleted({{"t", "Write", 60}});
        source.setDistractions({WorkSessionDistraction{"d", "s", "Spotify", 10, 45, {}}});
        // Drops whatever the set-up recorded, so tests see the calls made from here on.
        source.calls.clear();
        page = std::make_unique<SummaryPage>(
            source, [this] { ++backs; }, clock);
        page->resize(320, 800);
        page->show();
    }

    // Null if the field's editor is not a QLineEdit.
    QLineEdit *nameEditor() const { return qobject_cast<QLineEdit *>(page->nameField()->editor()); }

    std::unique_ptr<SummaryPage> page;
    int backs = 0;
};

TEST_F(SummaryPageTest, OnlyReturnStoresTheNameAndBackDiscardsWhatWasTypedSince)
{
    QLineEdit *editor = nameEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->accessibleName(), "Session Name");
    editor->setFocus();
    QTest::keyClicks(editor, "Deep work");
    // Typing already changes the session's name in the source; the "save:" call comes with Return.
    EXPECT_EQ(source.workSessionName(), "Deep work");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(source.calls.last(), "save:Deep work");

    source.calls.clear();
    QTest::keyClicks(editor, " 2");
    // Moving the focus away ends the editing without Return.
    page->backButton()->setFocus();
    EXPECT_FALSE(source.calls.contains("save:Deep work 2")) << "leaving the field stores nothing";
    QTest::mouseClick(page->backButton(), Qt::LeftButton);
    // The list was cleared after the first save, so an empty result means that neither leaving the
    // field nor Back saved anything.
    EXPECT_EQ(source.calls.filter("save:"), QStringList());
    EXPECT_EQ(source.calls.last(), "reset");
    EXPECT_EQ(backs, 1);
    // The reset empties the session's name, and the field must follow.
    EXPECT_EQ(editor->text(), "");
}

TEST_F(SummaryPageTest, BackWithTheFocusStillInTheNameClosesThePageWhole)
{
    // As a screen reader presses Back: the focus stays in the field, and the
    // panel then deletes the page with it.
    QApplication::setActiveWindow(page.get());
    QLineEdit *editor = nameEditor();
    editor->setFocus();
    QTest::keyClicks(editor, "Deep work");
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, " typed after");
    ASSERT_TRUE(editor->hasFocus());
    source.calls.clear();
    // click() presses the button without moving the focus, unlike a mouse click, which may move
    // it.
    page->backButton()->click();
    // Deleting the page takes the focus from the editor; the exact list below shows that this
    // saves nothing either.
    page.reset();
    EXPECT_EQ(source.calls, QStringList({"reset"}));
    EXPECT_EQ(source.workSessionName(), "");
}

TEST_F(SummaryPageTest, FiguresAndTimelineFollowTheSessionLive)
{
    EXPECT_EQ(page->figuresView()->figures().duration, "2:05");
    EXPECT_EQ(page->figuresView()->figures().timeLost, QString("45s lost"));
    EXPECT_EQ(page->timelineView()->events().size(), 4);
    // Heights are compared with this starting value at one fixed width, so the test depends on the
    // differences alone.
    const int before = page->timelineView()->heightForWidth(260);
    // No clock step follows: the page must take up the source's change at once.
    source.addNotification("Milestone");
    EXPECT_EQ(page->timelineView()->events().size(), 5);
    EXPECT_EQ(page->timelineView()->heightForWidth(260), before + 52);
    source.setElapsed(0);
    EXPECT_EQ(page->figuresView()->figures().duration, "0:00");
    // With no time elapsed the timeline loses 26 + 14 = 40 points, which leaves it 12 above the
    // starting height.
    EXPECT_EQ(page->timelineView()->heightForWidth(260), before + 52 - 26 - 14);
    EXPECT_TRUE(page->timelineView()->accessibleDescription().startsWith("0:00 Session Started"));
}

} // namespace
} // namespace wenu
