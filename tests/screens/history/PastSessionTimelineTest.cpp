/*
 * Turns one stored session into a timeline and compares the whole list with expected text. A test
 * builds the session with sessionWith, passes it to buildPastSessionEvents and flattens the result
 * with rows, so a wrong order, time, title or subtitle shows up in a single comparison. The cases
 * cover ties at one second, tasks placed by summing durations, missing names and a missing
 * duration.
 */
#include "HistoryFixture.h"

#include "screens/history/PastSessionTimeline.h"

#include <gtest/gtest.h>

using namespace wenu;
using namespace wenu::test;

namespace {

// Each event as "offset title", in the order built.
QStringList rows(const QList<TimelineEvent> &events)
{
    QStringList out;
    for (const TimelineEvent &event : events) {
        // Title and subtitle come from timelineLook, so these tests check the wording along with
        // the order. The brackets appear only when there is a subtitle.
        const TimelineLook look = timelineLook(event);
        out << QString::number(event.timestamp) + QLatin1Char(' ') + look.title
                + (look.subtitle ? QStringLiteral(" (") + *look.subtitle + QLatin1Char(')') : QString());
    }
    return out;
}

WorkSessionWithDetails sessionWith(std::optional<qint64> duration, QList<WorkSessionTask> tasks,
                                   QList<WorkSessionDistraction> distractions,
                                   QList<WorkSessionNotification> notifications)
{
    // storedSession gets 0 for a missing duration. The next line puts the optional back, so that
    // "no duration" stays distinct from "0 seconds".
    WorkSession base = storedSession("s1", at(2026, 3, 4, 9, 0), duration.value_or(0)).base;
    base.durationSeconds = duration;
    return makeWorkSessionWithDetails(base, std::move(tasks), std::move(distractions), std::move(notifications));
}

WorkSessionTask task(qint64 seconds, std::optional<QString> name)
{
    // The id is built from the seconds, so two tasks of equal length in one session would share an
    // id.
    return {"t" + QString::number(seconds), "s1", "i1", seconds, {}, {}, std::move(name)};
}

TEST(PastSessionTimeline, EqualTimesListDistractionsBeforeMilestones)
{
    // Everything at 600 s: the order is start, distractions, milestones, tasks, end.
    const WorkSessionWithDetails session =
        sessionWith(600, {task(600, QStringLiteral("Report"))},
                    {{"d1", "s1", "Slack", 600, 30, {}}, {"d2", "s1", "Idle", 600, std::nullopt, {}}},
                    {{"n1", "s1", "10 minutes in", 600, {}}});
    EXPECT_EQ(rows(buildPastSessionEvents(session)),
              QStringList({"0 Session Started", "600 Slack (Distracted for 0:30)", "600 Idle", "600 10 minutes in",
                           "600 Report (10m)", "600 Session Ended"}));
}

TEST(PastSessionTimeline, TasksSitAtTheRunningSumOfTheirDurations)
{
    const WorkSessionWithDetails session =
        sessionWith(7200, {task(600, QStringLiteral("A")), task(3725, std::nullopt), task(45, QStringLiteral("C"))},
                    {{"d1", "s1", "YouTube", 900, 120, {}}}, {{"n1", "s1", "1 hour!", 3600, {}}});
    // Tasks carry no start time of their own: 600, then 600 + 3725 = 4325, then 4325 + 45 = 4370.
    // The 3725 s read "1h 2m", as seconds are dropped once there are hours.
    EXPECT_EQ(rows(buildPastSessionEvents(session)),
              QStringList({"0 Session Started", "600 A (10m)", "900 YouTube (Distracted for 2:00)", "3600 1 hour!",
                           "4325 Task (1h 2m)", "4370 C (45s)", "7200 Session Ended"}));
}

// A name of blanks would leave a line of the timeline without a title.
TEST(PastSessionTimeline, ATaskNamedOnlyInBlanksReadsUntitled)
{
    const WorkSessionWithDetails session =
        sessionWith(120, {task(60, QStringLiteral("  ")), task(30, std::nullopt), task(20, QString())}, {}, {});
    // No name at all gives "Task", while a name that is present but null or blank gives
    // "Untitled".
    EXPECT_EQ(rows(buildPastSessionEvents(session)),
              QStringList({"0 Session Started", "60 Untitled (1m)", "90 Task (30s)", "110 Untitled (20s)",
                           "120 Session Ended"}));
}

TEST(PastSessionTimeline, WithoutADurationTheEndComesRightAfterTheStart)
{
    const WorkSessionWithDetails session =
        sessionWith(std::nullopt, {}, {{"d1", "s1", "Slack", 0, 5, {}}, {"d2", "s1", "Mail", 30, 5, {}}}, {});
    // The end falls at 0 here. The distraction at 0 still comes before it, but the one at 30 sorts
    // after it.
    EXPECT_EQ(rows(buildPastSessionEvents(session)),
              QStringList({"0 Session Started", "0 Slack (Distracted for 0:05)", "0 Session Ended",
                           "30 Mail (Distracted for 0:05)"}));
    EXPECT_EQ(rows(buildPastSessionEvents(sessionWith(0, {}, {}, {}))),
              QStringList({"0 Session Started", "0 Session Ended"}));
}

} // namespace
