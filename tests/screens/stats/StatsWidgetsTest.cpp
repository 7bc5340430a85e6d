/*
 * Builds the statistics pages and their single widgets on a fake source and a fixed calendar, then
 * reads back texts, visibility, geometry, focus order and animation progress. The fixture switches
 * animations off so that figures stand at their end value at once; the tests about motion switch
 * them on again and step a manual driver. A page fills itself asynchronously, so a test waits for
 * the content state or drains events before it reads what a load brings. Clicks go through the
 * real buttons, which covers the wiring between navigator, range row, chart and cards.
 */
#include "StatsFixtures.h"

#include "base/ManualClock.h"
#include "panel/controls/SymbolButton.h"
#include "panel/theme/Animation.h"
#include "panel/theme/Theme.h"
#include "screens/stats/ComparisonCard.h"
#include "screens/stats/ComparisonGrid.h"
#include "screens/stats/FocusScoreCard.h"
#include "screens/stats/PeriodNavigator.h"
#include "screens/stats/PersonalBestsCard.h"
#include "screens/stats/PriorityCard.h"
#include "screens/stats/StatsChartSection.h"
#include "screens/stats/StatsChoiceRow.h"
#include "screens/stats/StatsColumn.h"
#include "screens/stats/StatsLineChart.h"
#include "screens/stats/StatsLook.h"
#include "screens/stats/StatsPage.h"
#include "screens/stats/StatsPages.h"
#include "screens/stats/fake/FakeStatsSource.h"
#include "screens/stats/logic/TaskStatsView.h"
#include "screens/stats/logic/WorkSessionStatsView.h"
#include "support/AwaitTask.h"
#include "support/ManualAnimationDriver.h"
#include "support/WidgetLayoutCheck.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

namespace wenu {
namespace {

using namespace statstest;
using namespace std::chrono_literals;

// Each test gets a fresh fixture, and with it a fresh source and count of back clicks. Pages
// capture the fixture and refer to its source, so a page must be destroyed before the fixture is;
// the tests keep theirs in a local unique_ptr.
class StatsWidgetsTest : public ::testing::Test
{
protected:
    void SetUp() override { AnimatedValue::setAnimationsEnabled(false); }
    // The switch is static and outlives the fixture, so it is put back for the tests that run
    // afterwards.
    void TearDown() override { AnimatedValue::setAnimationsEnabled(true); }

    // Members are initialised in the order they are declared: calendar is built from zone, so zone
    // has to stay above it.
    const QTimeZone zone = berlin();
    const StatsCalendar calendar = calendarAt(QDate(2024, 3, 13), 15, 0, zone);
    const QDate today = QDate(2024, 3, 13);
    FakeStatsSource source;
    int backs = 0;

    // Takes the page's factory as a pointer so that both pages go through the same steps. The wait
    // is an EXPECT because an ASSERT returns without a value and cannot stand in a function that
    // returns one; after a time-out the page is still handed back and the test goes on.
    std::unique_ptr<StatsPage> open(StatsPage *(*make)(StatsSource &, std::function<void()>, QWidget *,
                                                       StatsCalendarSource))
    {
        std::unique_ptr<StatsPage> page(make(
            source, [this] { ++backs; }, nullptr, [this] { return calendar; }));
        page->resize(320, 800);
        page->show();
        EXPECT_TRUE(waitUntil([&] { return page->state() == StatsScreenState::content; }));
        return page;
    }
    // Finds the column by its type anywhere below the page. The result is dereferenced at once, so
    // the page must already hold one.
    static StatsColumn &column(StatsPage &page) { return *page.findChild<StatsColumn *>(); }
    static PeriodNavigator &navigator(StatsPage &page) { return *column(page).chartSection()->navigator(); }
};

TEST_F(StatsWidgetsTest, theTaskPageShowsTheTasksHeldThenMovesBetweenPeriods)
{
    source.storedTasks = {item(today.addDays(-7), true, today, zone)};
    // Fills the source before the page exists, while loads still finish. From the next line on
    // they are held back, so the page's own refresh stays pending and the content state can only
    // come from the tasks already there. That is also why the page is made here and not by open(),
    // which would wait.
    awaitTask(source.refreshTasks());
    source.holdsLoads = true;
    std::unique_ptr<StatsPage> page(makeTaskStatsPage(
        source, [this] { ++backs; }, nullptr, [this] { return calendar; }));
    page->resize(320, 800);
    page->show();
    EXPECT_EQ(page->state(), StatsScreenState::content) << "the tasks held show while they are refreshed";
    EXPECT_TRUE(column(*page).isVisible());
    source.release();
    // Lets the load just released reach the page before the clicks begin.
    drainEvents();

    StatsChoiceRow &ranges = *column(*page).ranges();
    EXPECT_TRUE(ranges.button(0)->isChecked());
    EXPECT_FALSE(navigator(*page).nextButton()->isEnabled());
    QTest::mouseClick(navigator(*page).previousButton(), Qt::LeftButton);
    // The current week is the seven days up to today, March 7 to 13, so the one before ends on
    // March 6. That is the planned day of the only task, hence the 1 on the first card; 2024 is a
    // leap year, hence February 29.
    EXPECT_EQ(navigator(*page).caption(), "Feb 29 - Mar 6");
    EXPECT_TRUE(navigator(*page).nextButton()->isEnabled());
    EXPECT_EQ(column(*page).grid()->card(0)->valueText(), "1");
    QTest::mouseClick(ranges.button(1), Qt::LeftButton);
    EXPECT_TRUE(ranges.button(1)->isChecked());
    EXPECT_FALSE(ranges.button(0)->isChecked());
    EXPECT_EQ(navigator(*page).caption(), "March 2024");
    EXPECT_FALSE(navigator(*page).nextButton()->isEnabled()) << "a new range starts at the current period";
    QTest::mouseClick(ranges.button(1), Qt::LeftButton);
    EXPECT_TRUE(ranges.button(1)->isChecked()) << "a click on the chosen range keeps it chosen";

    StatsChoiceRow &metrics = *column(*page).chartSection()->metrics();
    metrics.button(1)->toggle(); // as a screen reader does: a toggle sends no click
    // The second metric brings its own tone, which shows that the toggle reached the chart and not
    // just the button.
    EXPECT_EQ(column(*page).chartSection()->chart()->data().tone, StatsTone::highlight);
    EXPECT_TRUE(metrics.button(1)->isChecked());
    EXPECT_FALSE(metrics.button(0)->isChecked());
    // One refresh was asked for by the test itself and one by the page when it opened. Changing
    // period, range or metric works on the tasks held and must add none.
    EXPECT_EQ(source.taskRefreshes, 2);

    QTest::mouseClick(page->backButton(), Qt::LeftButton);
    EXPECT_EQ(backs, 1);
}

TEST_F(StatsWidgetsTest, aPageTallerThanItsRoomShowsThatItScrolls)
{
    // The panel's room on a 1080p screen at 100 % and at 200 %, and a room that holds the whole page.
    const struct
    {
        int height;
        bool scrolls;
    } rooms[] = {{1040, true}, {520, true}, {2400, false}};
    for (auto make : {&makeTaskStatsPage, &makeWorkSessionStatsPage}) {
        std::unique_ptr<StatsPage> page = open(make);
        // One page goes through all three heights, so the scroll bar has to disappear again at
        // 2400 after showing at the two smaller ones.
        for (const auto &room : rooms) {
            SCOPED_TRACE(room.height);
            page->resize(320, room.height);
            // A resize reaches nested layouts through posted events, so they are handled before
            // the geometry is read.
            drainEvents();
            EXPECT_EQ(page->scrollArea()->verticalScrollBar()->isVisible(), room.scrolls);
            EXPECT_EQ(layoutFaults(*page), QStringList());
        }
    }
}

TEST_F(StatsWidgetsTest, everyControlIsNamedAndTheKeyboardFollowsTheReadingOrder)
{
    std::unique_ptr<StatsPage> page = open(&makeWorkSessionStatsPage);
    // At the current period the next button is disabled and the walk below would pass over it. One
    // step back enables it, so it takes its place in the order.
    navigator(*page).previousButton()->click();
    QStringList order;
    QWidget *focused = page->backButton();
    focused->setFocus();
    // The focus chain is a ring, so the walk is limited to the seven stops expected.
    for (int i = 0; i < 7 && focused; ++i) {
        order.append(focused->accessibleName());
        focused = focused->nextInFocusChain();
        // Passes over widgets where Tab would not stop: those without tab focus, disabled or
        // hidden.
        while (focused && !(focused->focusPolicy() & Qt::TabFocus && focused->isEnabled() && focused->isVisible()))
            focused = focused->nextInFocusChain();
    }
    EXPECT_EQ(order,
              QStringList({"Back", "Week", "Month", "Previous period", "Next period", "Hours Worked", "Distractions"}));
    for (QAbstractButton *button : page->findChildren<QAbstractButton *>())
        EXPECT_FALSE(button->accessibleName().isEmpty());
    EXPECT_EQ(column(*page).grid()->card(0)->accessibleName(), "Hours Worked");
    // The description carries the figure and its change in words, with a dash where there is no
    // change to tell.
    EXPECT_EQ(column(*page).grid()->card(0)->accessibleDescription(), "0h, —");
}

TEST_F(StatsWidgetsTest, aSectionWithoutPointsSaysSoInTheChartsPlace)
{
    StatsChartSection section(2);
    section.resize(288, 300);
    // A child of a window that is not shown reports isVisible() as false, so without this the
    // checks for visible parts would fail.
    section.show();
    section.setChart(std::nullopt);
    EXPECT_TRUE(section.noData()->isVisible());
    EXPECT_FALSE(section.chart()->isVisible());
    // The notice takes the chart's height, so the section does not jump when one replaces the
    // other.
    EXPECT_EQ(section.noData()->height(), section.chart()->height());
    EXPECT_EQ(section.noData()->text(), "No data for this period");
    // A single point is enough to bring the chart back.
    section.setChart(StatsChartData{{1}, {"W"}, {"1"}, {"1", "0", "0", "0"}, StatsTone::success, "a"});
    EXPECT_FALSE(section.noData()->isVisible());
    EXPECT_TRUE(section.chart()->isVisible());
}

TEST_F(StatsWidgetsTest, theCurveDrawsInWhenItsKeyChangesAndNotForNewValues)
{
    // Undoes the fixture's SetUp, as the motion itself is under test here. Time then moves only by
    // the steps given to the clock and the driver.
    AnimatedValue::setAnimationsEnabled(true);
    ManualAnimationDriver animations;
    ManualClock clock(QDateTime(QDate(2024, 3, 13), QTime(15, 0), Qt::UTC));
    // The current clock is global and points at a local object, so it must be reset before the
    // test returns. The inner block destroys the chart first, while clock and driver are both
    // still in place.
    Clock::setCurrent(&clock);
    {
        StatsLineChart chart;
        chart.resize(290, chart.sizeHint().height());
        const StatsChartData week{{1, 2, 3},          {"M", "T", "W"},          {"1", "2", "3"}, {"3", "1", "0", "0"},
                                  StatsTone::success, "week_0_3_tasksCompleted"};
        chart.setData(week);
        chart.show();
        EXPECT_EQ(chart.drawProgress(), 0);
        // Both time sources are stepped, after which the curve is partway. It is complete after
        // 750 ms on the driver, and the last point is fully opaque at 1000 ms.
        clock.advance(50ms);
        animations.advanceBy(350ms);
        EXPECT_GT(chart.drawProgress(), 0);
        EXPECT_LT(chart.drawProgress(), 1);
        animations.advanceBy(400ms);
        EXPECT_EQ(chart.drawProgress(), 1);
        animations.advanceBy(250ms);
        EXPECT_EQ(chart.pointOpacity(2), 1);

        // Other values, same key: the progress must stay at 1 and not fall back to 0.
        StatsChartData again = week;
        again.values = {3, 2, 1};
        chart.setData(again);
        EXPECT_EQ(chart.drawProgress(), 1) << "new values under the same key are drawn in place";

        // Same values as the first data and only another key, so the restart can come from nothing
        // but the key.
        StatsChartData other = week;
        other.animationKey = "week_-1_3_tasksCompleted";
        chart.setData(other);
        EXPECT_EQ(chart.drawProgress(), 0);
        animations.advanceBy(250ms);
        EXPECT_EQ(chart.pointOpacity(0), 1) << "the first point shows throughout";
        EXPECT_EQ(chart.pointOpacity(2), 0);
    }
    Clock::setCurrent(nullptr);
}

TEST_F(StatsWidgetsTest, everyLabelOfTheChartStandsInsideIt)
{
    StatsLineChart chart;
    chart.resize(290, chart.sizeHint().height());
    // The peak on the top line, at the first and the last point.
    StatsChartData data{{9, 0, 4, 0, 0, 3, 9},
                        {"M", "T", "W", "T", "F", "S", "S"},
                        {"9", "0", "4", "0", "0", "3", "9"},
                        {"9", "6", "3", "0"},
                        StatsTone::success,
                        "week_0_7_tasksCompleted"};
    // Puts the top of the scale at the peak, so the value 9 lies on the top line and its label has
    // the least room above it. With the peak at both ends the labels are tried against the left
    // and right edges too.
    data.scaleTop = 9;
    chart.setData(data);
    chart.show();
    const QRectF inside = QRectF(chart.rect());
    for (int i = 0; i < data.values.size(); ++i)
        EXPECT_TRUE(inside.contains(chart.valueLabelRect(i)))
            << "value " << i << " " << testing::PrintToString(chart.valueLabelRect(i));
    for (int i = 0; i < data.scaleLabels.size(); ++i)
        EXPECT_TRUE(inside.contains(chart.scaleLabelRect(i)))
            << "scale " << i << " " << testing::PrintToString(chart.scaleLabelRect(i));
    // The value over a point on the top line keeps clear of the widget's edge.
    EXPECT_GE(chart.valueLabelRect(0).top(), 2);
}

TEST_F(StatsWidgetsTest, cardFiguresRiseFromZeroThenMoveFromTheOldFigure)
{
    AnimatedValue::setAnimationsEnabled(true);
    ManualAnimationDriver animations;
    ComparisonCard card;
    card.setData({"Tasks Done", "checkmark.circle.fill", 12, 20, StatValueFormat::integer, false});
    // The rise begins with the first show, not with the data, so a card still hidden stands at
    // zero.
    EXPECT_EQ(card.valueText(), "0");
    card.show();
    animations.advanceBy(600ms);
    // A short extra step carries the driver past the 600 ms mark before the settled figure is
    // read. The pairs of steps below do the same.
    animations.advanceBy(10ms);
    EXPECT_EQ(card.valueText(), "12");
    card.setData({"Tasks Done", "checkmark.circle.fill", 20, 20, StatValueFormat::integer, false});
    animations.advanceBy(100ms);
    // Starting again from zero would put the figure below 12 early on. 12 itself is allowed, as an
    // integer figure is cut and 12.6 still reads 12.
    const int between = card.valueText().toInt();
    EXPECT_GE(between, 12);
    EXPECT_LT(between, 20);
    animations.advanceBy(300ms);
    EXPECT_EQ(card.valueText(), "20");
    card.hide();
    card.show();
    EXPECT_EQ(card.valueText(), "20") << "showing again does not replay the rise";

    PriorityCard priorities;
    priorities.setRows({{"High", 2, 3, StatsTone::warning}});
    priorities.show();
    animations.advanceBy(800ms);
    animations.advanceBy(10ms);
    EXPECT_EQ(priorities.countsShown(0), "2/3");
    EXPECT_EQ(priorities.shareShown(0), "66%");
    priorities.setRows({{"High", 5, 10, StatsTone::warning}});
    animations.advanceBy(500ms);
    animations.advanceBy(10ms);
    EXPECT_EQ(priorities.shareShown(0), "50%");

    FocusScoreCard focus;
    focus.setData({79.9, "1h", "5m"});
    // Data alone does not start the rise: the colour is still that of a score of 0, in the poor
    // band. Once risen, 79.9 stays just under the 80 of the good band and so ends in orange.
    EXPECT_EQ(focus.scoreColor(), theme::warningRed()) << "0 % before it first shows";
    focus.show();
    animations.advanceBy(800ms);
    animations.advanceBy(10ms);
    EXPECT_EQ(focus.scoreColor(), theme::systemOrange());
}

TEST_F(StatsWidgetsTest, aBestsTitleShowsWholeAndALongFigureIsCutInstead)
{
    // The figure gets what the title leaves, less 8, held between 0.35 and 0.6 of the inner width.
    // A title of 150 leaves 106, so 98. One of 40 would leave 208, over the upper limit of 153.6;
    // one of 240 would leave 8, under the lower limit of 89.6.
    const qreal inner = 256;
    const struct
    {
        qreal titleWidth;
        qreal room;
    } cases[] = {
        {150, 98}, // the title whole, the rest for the figure
        {40, 256 * 0.6}, // a short title: the figure's share as before
        {240, 256 * 0.35}, // no room for both: the figure keeps its share
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(PersonalBestsCard::valueRoom(inner, c.titleWidth), c.room) << c.titleWidth;
}

TEST_F(StatsWidgetsTest, oddNamesKeepTheirRowsOnOneLine)
{
    PersonalBestsCard card;
    const QList<PersonalBestRow> plain = {{"Biggest Task Completed", "Ship it", "45m estimated"}};
    card.setRows(plain);
    // The height with an ordinary name is the measure for the odd ones: a very long word,
    // right-to-left text, stacked accents with joined emoji, and nothing but spaces.
    const int height = card.heightForWidth(288);
    for (const QString &name :
         {QString(10000, QLatin1Char('x')), QStringLiteral("שחרור הגרסה הבאה של המוצר"),
          QStringLiteral("e\u0301\u0301\u0301 👩🏽‍💻👩🏽‍💻 🚀"), QStringLiteral("   ")}) {
        card.setRows({{"Biggest Task Completed", name, "45m estimated"}});
        EXPECT_EQ(card.heightForWidth(288), height);
        card.resize(288, height);
        QImage image(card.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Runs the painting code on each name. The pixels are not compared; it only has to get
        // through.
        card.render(&image);
    }
}

} // namespace
} // namespace wenu
