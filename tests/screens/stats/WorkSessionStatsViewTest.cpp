/*
 * Drives a WorkSessionStatsView against a fake source that records its reads and can hold or fail
 * them. Loading asks for the newest hundred sessions and reads the shown period by date, together
 * with the one before it. Moving to a period not yet read starts another dated read, and the
 * figures change when its answer is in. The tests control when answers arrive and check the counts
 * before and after. The clock stands at 13 March 2024, 15:00 in New York.
 */
#include "StatsFixtures.h"

#include "screens/stats/fake/FakeStatsSource.h"
#include "screens/stats/logic/WorkSessionStatsView.h"
#include "support/AwaitTask.h"

#include <memory>

namespace wenu {
namespace {

using namespace statstest;

class WorkSessionStatsViewTest : public ::testing::Test
{
protected:
    const QTimeZone zone = newYork();
    // Wednesday 13 March 2024, 15:00.
    const StatsCalendar calendar = calendarAt(QDate(2024, 3, 13), 15, 0, zone);
    const QDate today = QDate(2024, 3, 13);
    FakeStatsSource source;
    // Declared after the source and the calendar, so it is destroyed before both.
    std::unique_ptr<WorkSessionStatsView> view =
        std::make_unique<WorkSessionStatsView>(source, [this] { return calendar; });

    // count sessions of `seconds` on the day `back` days ago, newest first.
    QList<WorkSessionWithDetails> sessionsOn(int back, int count, qint64 seconds = 600)
    {
        QList<WorkSessionWithDetails> made;
        // Counting down puts the latest start first. Starts are a minute apart from 8:01, so even
        // 120 of them stay within the morning, the last at 10:00.
        for (int i = count; i > 0; --i)
            made.append(session(at(today.addDays(-back), 8, 0, zone).addSecs(i * 60), seconds));
        return made;
    }

    // Serves failing loads as well: the view reaches content whether or not its reads succeed.
    void open()
    {
        awaitTask(view->loadStats());
        ASSERT_EQ(view->screenState(), StatsScreenState::content);
    }
};

TEST_F(WorkSessionStatsViewTest, countsEveryShownSessionBeyondTheNewestHundred)
{
    // 120 sessions today and 10 a week ago: the newest hundred hold none of the
    // week before and not all of this one.
    source.storedSessions = sessionsOn(0, 120) + sessionsOn(7, 10);
    open();
    EXPECT_EQ(source.recentLoads, QList<qint64>({100}));
    ASSERT_EQ(source.datedReads.size(), 1);
    // Two weeks are read in one go, the shown one and the one it is compared with. The range ends
    // at the start of tomorrow, which takes in all of today.
    EXPECT_EQ(source.datedReads[0].first, QDate(2024, 2, 29).startOfDay(zone));
    EXPECT_EQ(source.datedReads[0].second, QDate(2024, 3, 14).startOfDay(zone));
    EXPECT_EQ(view->stats()->currentPeriodSessions, 120);
    // From 10 sessions to 120 is a rise of 110 on 10, or 1100 percent.
    EXPECT_DOUBLE_EQ(view->stats()->sessionsChangePercent, 1100);
    // The newest hundred come back in the dated read as well; a total of 130 shows that they are
    // counted once.
    EXPECT_EQ(view->countedSessions().size(), 130);
}

// Forty days before 13 March is 2 February, so the two hour-long sessions belong to February and
// the three short ones to March.
TEST_F(WorkSessionStatsViewTest, aPeriodIsReadOnceByDateAndCountedWhole)
{
    source.storedSessions = sessionsOn(0, 3) + sessionsOn(40, 2, 3600);
    open();
    view->selectTimeRange(StatsTimeRange::month);
    ASSERT_TRUE(waitUntil([&] { return source.datedReads.size() == 2; }));
    // The wait above ends as soon as the source has recorded the read; draining the events gives
    // the answer time to reach the view.
    drainEvents();
    view->goToPreviousPeriod(); // February, whose sessions the first reads did not reach
    ASSERT_TRUE(waitUntil([&] { return view->stats()->currentPeriodSessions == 2; }));
    EXPECT_DOUBLE_EQ(view->stats()->currentPeriodHours, 2);
    EXPECT_EQ(view->periodLabel(), "February 2024");
    view->goToNextPeriod();
    EXPECT_EQ(view->stats()->currentPeriodSessions, 3) << "a period read before is counted at once";
    // The three reads are for the opening week, March and February; returning to March added none.
    EXPECT_EQ(source.datedReads.size(), 3);
    // The bests look at every session held.
    EXPECT_EQ(view->stats()->longestSessionSeconds, 3600);
}

// Going back from last week, the weeks hold 1, 2 and 4 sessions. Both reads are held and the newer
// one is answered first; the late answer for offset -1 must not replace the 2 with its own 1.
TEST_F(WorkSessionStatsViewTest, anOlderAnswerNeverOverwritesTheNewerPeriod)
{
    source.storedSessions = sessionsOn(7, 1) + sessionsOn(14, 2) + sessionsOn(21, 4);
    open();
    source.holdsLoads = true;
    view->goToPreviousPeriod();
    view->goToPreviousPeriod();
    ASSERT_EQ(source.heldLoads(), 2);
    EXPECT_EQ(view->periodOffset(), -2);
    // Until its sessions are in, the figures shown stay.
    EXPECT_EQ(view->stats()->currentPeriodSessions, 0);
    source.release(1);
    ASSERT_TRUE(waitUntil([&] { return view->stats()->currentPeriodSessions == 2; }));
    source.release(0);
    drainEvents();
    EXPECT_EQ(view->stats()->currentPeriodSessions, 2);
    // 2 sessions against 4 in the week before.
    EXPECT_EQ(view->stats()->sessionsChangePercent, -50);
}

// With both loads failed there is nothing to count, so the figures are those of an empty list. A
// failed read does not mark its period as read, which is why coming back to it asks the source
// again.
TEST_F(WorkSessionStatsViewTest, failedLoadsCountWhatIsHeld)
{
    source.storedSessions = sessionsOn(1, 2);
    source.failsLoads = true;
    open();
    EXPECT_EQ(view->stats()->currentPeriodSessions, 0);
    EXPECT_EQ(view->stats()->focusScore, 100);
    view->goToPreviousPeriod();
    drainEvents();
    EXPECT_EQ(view->periodOffset(), -1);
    source.failsLoads = false;
    view->goToNextPeriod();
    ASSERT_TRUE(waitUntil([&] { return view->stats()->currentPeriodSessions == 2; }))
        << "a period whose read failed is read again";
}

// holdsLoads stays on after the first release, so a read begun once that answer is in gets held in
// turn, and the view is destroyed while it waits. The second release then answers with the view
// gone.
TEST_F(WorkSessionStatsViewTest, theViewGoneWhileReadingIsLeftAlone)
{
    source.holdsLoads = true;
    view->loadStats();
    source.release();
    drainEvents();
    view.reset();
    source.release();
    drainEvents();
    SUCCEED();
}

// One session of 3900 seconds (1h 5m) with 90 of them distracted leaves 3810 focused. The texts
// beside the score drop the seconds, 1h 3m and 1m, while the cards keep them, 1m 30s.
TEST_F(WorkSessionStatsViewTest, cardsFocusAndBests)
{
    WorkSessionWithDetails worked = session(at(QDate(2024, 3, 12), 21, 30, zone), 3900, 1, {90});
    source.storedSessions = {worked};
    open();
    QStringList cards;
    for (const ComparisonCardData &card : view->comparisonCards())
        cards.append(card.title + " " + card.icon + " " + formatStatValue(card.format, card.value) + " "
                     + (card.invertColors ? "inverted" : "plain"));
    EXPECT_EQ(
        cards,
        QStringList({"Hours Worked clock.fill 1h 5m plain", "Distractions exclamationmark.triangle.fill 1 inverted",
                     "Tasks Done checkmark.circle.fill 1 plain", "Sessions play.circle.fill 1 plain",
                     "Time Distracted hourglass 1m 30s inverted", "Avg Distracted chart.bar.fill 1m 30s inverted"}));
    // The card's value is in minutes, 90 / 60; its format turns that back into 1m 30s.
    EXPECT_DOUBLE_EQ(view->comparisonCards()[4].value, 1.5);
    EXPECT_EQ(view->focusScore(), (FocusScoreData{100.0 * 3810 / 3900, "1h 3m", "1m"}));
    EXPECT_EQ(view->personalBests(),
              QList<PersonalBestRow>({{"Longest Session", "1h 5m", "Mar 12"},
                                      {"Most Productive Day", "1h 5m", "Mar 12"},
                                      {"Most Tasks (Single Session)", "1 tasks", "Mar 12"},
                                      {"Best Week", "1h 5m", "Week of Mar 11"}}));

    const StatsChartData hours = *view->chart();
    EXPECT_EQ(hours.tone, StatsTone::highlight);
    // Index 5 is 12 March, the day before today.
    EXPECT_EQ(hours.valueLabels.at(5), "1h5m");
    // A peak of 1h 5m: twenty-five minutes a line.
    EXPECT_EQ(hours.scaleLabels, QStringList({"75m", "50m", "25m", "0m"}));
    // The scale is in hours, so the top line of 75 minutes is 1.25.
    EXPECT_DOUBLE_EQ(hours.scaleTop, 1.25);
    view->selectMetric(SessionChartMetric::distractions);
    const StatsChartData distractions = *view->chart();
    EXPECT_EQ(distractions.tone, StatsTone::warning);
    EXPECT_EQ(distractions.values.at(5), 1);
    EXPECT_EQ(distractions.scaleLabels, QStringList({"3", "2", "1", "0"}));
}

// With nothing to measure, the bests show zeros in their own units and no date, and the focus
// score stays at its full 100.
TEST_F(WorkSessionStatsViewTest, bestsOfNoSessions)
{
    open();
    EXPECT_EQ(view->personalBests(),
              QList<PersonalBestRow>({{"Longest Session", "0s", ""},
                                      {"Most Productive Day", "0m", ""},
                                      {"Most Tasks (Single Session)", "0 tasks", ""},
                                      {"Best Week", "0m", ""}}));
    EXPECT_EQ(view->focusScore(), (FocusScoreData{100, "0s", "0s"}));
}

} // namespace
} // namespace wenu
