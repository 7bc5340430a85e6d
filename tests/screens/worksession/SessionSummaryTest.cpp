/*
 * Checks the figures shown for a work session and how its name is stored or discarded. The source
 * is a fake that holds whatever a test sets and notes the requests made to it in its calls list.
 * The figures are computed afresh from that source at each call, while the name tests compare the
 * order of the noted requests.
 */
#include "screens/worksession/fake/FakeSessionSource.h"

#include "screens/worksession/SessionSummary.h"

#include <gtest/gtest.h>

namespace wenu {

// GoogleTest finds this printer through the namespace of its argument, so it has to be in wenu and
// not in the unnamed namespace below.
void PrintTo(const SessionFigures &f, std::ostream *out)
{
    *out << f.duration.toStdString() << " " << f.startedAt.toStdString() << "–" << f.endedAt.toStdString() << " "
         << f.tasks << "/" << f.distractions << "/" << f.milestones << " " << f.timeLost.value_or("-").toStdString();
}

namespace {

const QLocale english(QLocale::English, QLocale::UnitedStates);
// 10:00 in Berlin.
const QDateTime now(QDate(2024, 5, 15), QTime(8, 0), Qt::UTC);

// No seconds means a distraction whose length is not known; the second argument is its start
// within the session.
WorkSessionDistraction lasting(std::optional<qint64> seconds, qint64 at = 0)
{
    return WorkSessionDistraction{"d", "s1", "Spotify", at, seconds, {}};
}

// Starts 3725 seconds, or 1:02:05, before now: at 8:57:55 in Berlin, which is shown as 8:57 AM.
WorkSession session(std::optional<QDateTime> end)
{
    return WorkSession{"s1", "u", std::nullopt, now.addSecs(-3725), end, std::nullopt, now, std::nullopt};
}

TEST(SessionSummary, FiguresOfTheEndedSession)
{
    FakeSessionSource source;
    SessionFigures figures = summaryFigures(source, now, english);
    // With no session set, both times fall back to now.
    EXPECT_EQ(figures, (SessionFigures{"0:00", "10:00 AM", "10:00 AM", 0, 0, 0, std::nullopt}));

    source.setElapsed(3725);
    source.setSession(session(std::nullopt));
    source.setCompleted({{"t", "Write", 60}});
    source.addNotification("Congrats");
    // The third distraction has no length: it raises the count to 3 but adds nothing to the 20 +
    // 25 seconds lost.
    source.setDistractions({lasting(20, 10), lasting(25, 40), lasting(std::nullopt, 70)});
    figures = summaryFigures(source, now, english);
    EXPECT_EQ(figures, (SessionFigures{"1:02:05", "8:57 AM", "10:00 AM", 1, 3, 1, QString("45s lost")}));

    source.setSession(session(now.addSecs(-60)));
    EXPECT_EQ(summaryFigures(source, now, english).endedAt, "9:59 AM");

    // Lost time is the union of the intervals, not their sum. In the first idle case 10 to 100
    // lies inside 0 to 145, so 145 seconds are lost and read "2m"; the sum of 235 would read "3m".
    const QList<std::pair<QList<WorkSessionDistraction>, std::optional<QString>>> lost = {
        {{lasting(250), lasting(50, 250)}, "5m lost"},
        {{lasting(3600), lasting(300, 3600)}, "1h 5m lost"},
        // Idle during an app's distraction: the same seconds are lost once.
        {{lasting(90, 10), WorkSessionDistraction{"i", "s1", "Idle", 0, 145, {}}}, "2m lost"},
        {{lasting(40, 10), WorkSessionDistraction{"i", "s1", "Idle", 20, 30, {}}}, "40s lost"},
        {{lasting(std::nullopt)}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto &[distractions, text] : lost) {
        source.setDistractions(distractions);
        EXPECT_EQ(summaryFigures(source, now, english).timeLost, text);
    }
}

TEST(SessionSummary, ReturnStoresTheTrimmedNameAndGoingBackDiscardsAnUnstoredOne)
{
    FakeSessionSource source;
    source.setWorkSessionName("  Deep\twork \t");
    // Emptied so that the list holds nothing but what commit() causes.
    source.calls.clear();
    SessionNameCommits commits(source);
    commits.commit();
    // Trimming removes the outer white space and keeps the inner tab. The trimmed name is set
    // first, then saved.
    EXPECT_EQ(source.calls, QStringList({"name:Deep\twork", "save:Deep\twork"}));

    source.setWorkSessionName("");
    source.calls.clear();
    commits.commit();
    EXPECT_EQ(source.calls, QStringList({"save:"})) << "Return with an empty name still stores";

    source.setWorkSessionName("Typed, never committed");
    source.calls.clear();
    int backs = 0;
    // Going back resets the name without saving it and runs the callback once.
    commits.goBack([&] { ++backs; });
    EXPECT_EQ(source.calls, QStringList({"reset"}));
    EXPECT_EQ(backs, 1);
}

} // namespace
} // namespace wenu
