/*
 * Checks the wording of durations, warnings and clock times, then the order and look of a
 * session's timeline. The timeline merges notifications, distractions and completed tasks into one
 * list between a start and an end marker, and timelineLook() turns each event into a title, a
 * detail, a tone and an icon. titlesAt() flattens such a list to "time title" strings so that
 * order and timestamps are compared together.
 */
#include "screens/worksession/SessionTexts.h"
#include "screens/sessiontimeline/SessionTimeline.h"

#include <gtest/gtest.h>

namespace wenu {
namespace {

TEST(SessionTexts, CompactDurationsWithUnits)
{
    // Seconds disappear as soon as there is a full minute, and a zero part is left out: 7230 is 2h
    // 0m 30s and reads "2h lost". The word "lost" follows the last unit alone, as in "1h 5m lost".
    // Negative values are cut towards zero, so -61 gives -1 minute.
    const QList<std::pair<qint64, QString>> lost = {
        {45, "45s lost"},  {300, "5m lost"},  {3900, "1h 5m lost"}, {7200, "2h lost"},
        {7230, "2h lost"}, {3659, "1h lost"}, {-59, "-59s lost"},   {-61, "-1m lost"},
    };
    for (const auto &[seconds, text] : lost)
        EXPECT_EQ(formatCompactDurationWithUnits(seconds, "h lost", "m lost", "s lost"), text) << seconds;
    EXPECT_EQ(formatCompactDurationWithUnits(3725, "h", "m", "s"), "1h 2m");
    EXPECT_EQ(timeLostText(45), QString("45s lost"));
    // No lost time yields no text at all, so a caller can leave the line out.
    EXPECT_FALSE(timeLostText(0));
}

TEST(SessionTexts, AWarningCountsDownThenTellsWhetherTheRowIsStored)
{
    struct Case
    {
        qint64 countdown;
        bool logged;
        QString text;
        WarningStatus status;
    };
    // While the countdown is above zero it decides alone, even if the row is already stored. At
    // zero or below, the stored flag chooses between the pending and the final text.
    const QList<Case> cases = {
        {5, false, "Logging distraction in 5s...", WarningStatus::countingDown},
        {1, false, "Logging distraction in 1s...", WarningStatus::countingDown},
        {3, true, "Logging distraction in 3s...", WarningStatus::countingDown},
        {0, false, "Logged", WarningStatus::loggedPending},
        {0, true, "Distraction Logged", WarningStatus::logged},
        {-1, true, "Distraction Logged", WarningStatus::logged},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(warningStatusText(c.countdown, c.logged), c.text) << c.countdown << c.logged;
        EXPECT_EQ(warningStatus(c.countdown, c.logged), c.status) << c.countdown << c.logged;
    }
}

TEST(SessionTexts, TimesOfDayOnTheTwelveHourClock)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // Berlin is two hours ahead of UTC in May.
    EXPECT_EQ(clockTimeText(QDateTime(QDate(2024, 5, 15), QTime(7, 5), Qt::UTC), english), "9:05 AM");
    // 22:40 UTC is 00:40 the next day in Berlin, and midnight's hour is written as 12.
    EXPECT_EQ(clockTimeText(QDateTime(QDate(2024, 5, 15), QTime(22, 40), Qt::UTC), english), "12:40 AM");
    EXPECT_EQ(clockTimeText(QDateTime(QDate(2024, 5, 15), QTime(11, 0), Qt::UTC), english), "1:00 PM");
}

// The one string serves as both id and source name, so it reappears as the event's title.
WorkSessionDistraction distraction(const QString &what, qint64 at, std::optional<qint64> length)
{
    return WorkSessionDistraction{what, "s1", what, at, length, {}};
}

QStringList titlesAt(const QList<TimelineEvent> &events)
{
    QStringList result;
    for (const TimelineEvent &event : events)
        result << QString("%1 %2").arg(event.timestamp).arg(timelineLook(event).title);
    return result;
}

TEST(SessionTimeline, EventsInTimeOrderWithTiesInKindOrder)
{
    // Three kinds of event meet at 600: the notification comes first, then the distractions in the
    // order given, then the task. The three tasks of 600 seconds each are placed at 600, 1200 and
    // 1800, and the one at 1800 still precedes the end marker.
    const QList<TimelineEvent> events =
        timelineEvents(1800, {{"n1", 60, "First minute"}, {"n2", 600, "Second"}},
                       {distraction("Spotify", 600, 30), distraction("Idle", 600, std::nullopt)},
                       {{"t1", "Write", 600}, {"t2", "Call", 600}, {"t3", "Plan", 600}});
    EXPECT_EQ(titlesAt(events),
              QStringList({"0 Session Started", "60 First minute", "600 Second", "600 Spotify", "600 Idle", "600 Write",
                           "1200 Call", "1800 Plan", "1800 Session Ended"}));
}

TEST(SessionTimeline, NothingElapsedPutsEverythingAtZeroAndLaterEventsAfterTheEnd)
{
    // A distraction at 90 lies beyond an end at 0. It keeps its own time and sorts after the end
    // marker instead of being pulled back to it.
    const QList<TimelineEvent> events =
        timelineEvents(0, {{"n1", 0, "Hello"}}, {distraction("Late", 90, 5)}, {{"t1", "Task", 0}});
    EXPECT_EQ(titlesAt(events), QStringList({"0 Session Started", "0 Hello", "0 Task", "0 Session Ended", "90 Late"}));
    // Both markers are there even when nothing happened.
    EXPECT_EQ(titlesAt(timelineEvents(0, {}, {}, {})), QStringList({"0 Session Started", "0 Session Ended"}));
}

TEST(SessionTimeline, HowEachEventReads)
{
    struct Case
    {
        TimelineEvent event;
        TimelineLook look;
    };
    // Tasks use the compact form, so 3725 seconds reads "1h 2m". Distractions use minutes and
    // seconds, so 65 reads "1:05", and one of unknown length has no detail.
    const QList<Case> cases = {
        {{3725, SessionCompletedTask{"t", "Report", 3725}}, {"Report", "1h 2m", TimelineTone::task, "checkmark"}},
        {{7200, SessionCompletedTask{"t", "Long", 7200}}, {"Long", "2h", TimelineTone::task, "checkmark"}},
        {{45, SessionCompletedTask{"t", "Quick", 45}}, {"Quick", "45s", TimelineTone::task, "checkmark"}},
        {{60, SessionNotification{"n", 60, "Milestone"}},
         {"Milestone", std::nullopt, TimelineTone::milestone, "star.fill"}},
        {{10, distraction("Discord", 10, 65)},
         {"Discord", "Distracted for 1:05", TimelineTone::distraction, "exclamationmark.triangle.fill"}},
        {{10, distraction("Discord", 10, std::nullopt)},
         {"Discord", std::nullopt, TimelineTone::distraction, "exclamationmark.triangle.fill"}},
        {{0, TimelineStart{}}, {"Session Started", std::nullopt, TimelineTone::session, "play.fill"}},
        {{9, TimelineEnd{}}, {"Session Ended", std::nullopt, TimelineTone::session, "stop.fill"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(timelineLook(c.event), c.look) << c.look.title.toStdString();
}

TEST(SessionTimeline, PositionsAlongTheBar)
{
    EXPECT_DOUBLE_EQ(timelineFraction(30, 60), 0.5);
    EXPECT_DOUBLE_EQ(timelineFraction(1, 1), 1.0);
    // A total of zero must not divide: the result is 1.0, not infinity.
    EXPECT_DOUBLE_EQ(timelineFraction(1, 0), 1.0);
    // The fraction is not limited to 1, so an event after the end lands beyond the bar.
    EXPECT_DOUBLE_EQ(timelineFraction(90, 60), 1.5);
}

} // namespace
} // namespace wenu
