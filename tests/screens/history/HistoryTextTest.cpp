/*
 * Checks the functions behind the history texts: session names, time ranges, durations, time lost,
 * and which sessions belong to the chosen days. The current time, zone and locale are passed in
 * where a function needs them, which keeps the expected strings fixed. Many cases sit on a
 * boundary such as noon, midnight or a clock change, because a mix-up of UTC and the user's zone
 * can go unnoticed in the middle of a day.
 */
#include "HistoryFixture.h"

#include "screens/history/HistoryText.h"

#include <gtest/gtest.h>

using namespace wenu;
using namespace wenu::test;

namespace {

// Keeps the order of the list, so a comparison checks order as well as membership.
QStringList idsOf(const QList<WorkSessionWithDetails> &sessions)
{
    QStringList ids;
    for (const WorkSessionWithDetails &session : sessions)
        ids << session.id;
    return ids;
}

// The name changes at 12:00 and at 17:00; the minute before each still belongs to the earlier part
// of the day.
TEST(SessionNames, DefaultNameFollowsTheLocalStartHour)
{
    struct Case
    {
        QDateTime start;
        QString name;
    };
    const QList<Case> cases{
        {at(2026, 3, 4, 0, 0), "Morning Session"},
        {at(2026, 3, 4, 11, 59), "Morning Session"},
        {at(2026, 3, 4, 12, 0), "Afternoon Session"},
        {at(2026, 3, 4, 16, 59), "Afternoon Session"},
        {at(2026, 3, 4, 17, 0), "Evening Session"},
        {at(2026, 3, 4, 23, 59), "Evening Session"},
        // The hour is the user's, not UTC's: 10:30 UTC is 11:30 in Berlin, 11:30 UTC is 12:30.
        {QDateTime(QDate(2026, 3, 4), QTime(10, 30), Qt::UTC), "Morning Session"},
        {QDateTime(QDate(2026, 3, 4), QTime(11, 30), Qt::UTC), "Afternoon Session"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(defaultSessionName(c.start, berlin), c.name) << c.start.toString(Qt::ISODate).toStdString();
}

// A missing name and an empty one both fall back to the default, which for 17:00 is the evening
// one.
TEST(SessionNames, AStoredNameWinsUnlessItIsEmpty)
{
    WorkSession session = storedSession("s1", at(2026, 3, 4, 17, 0)).base;
    EXPECT_EQ(sessionDisplayName(session, berlin), "Evening Session");
    session.name = QString();
    EXPECT_EQ(sessionDisplayName(session, berlin), "Evening Session");
    session.name = QStringLiteral("Deep work");
    EXPECT_EQ(sessionDisplayName(session, berlin), "Deep work");
}

// 5100 seconds are 1 h 25 min, so a start at 9:05 ends at 10:30. Once the end is reset, now
// (13:00) takes its place.
TEST(SessionTexts, TimeRangeEndsNowWhileASessionHasNoEnd)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    WorkSession session = storedSession("s1", at(2026, 3, 4, 9, 5), 5100).base;
    const QDateTime now = at(2026, 3, 4, 13, 0);
    EXPECT_EQ(timeRangeText(session, now, berlin, english), "9:05 AM - 10:30 AM");
    session.endTime.reset();
    EXPECT_EQ(timeRangeText(session, now, berlin, english), "9:05 AM - 1:00 PM");
}

// Smaller units are cut off, not rounded, and a zero part after the hours is left out: 3599 gives
// 59m, 3659 gives 1h, 3725 gives 1h 2m. Seconds appear only below one minute. A negative value is
// cut towards zero and keeps its sign, so -61 gives -1m.
TEST(SessionTexts, CompactDurationsWithUnits)
{
    struct Case
    {
        qint64 seconds;
        QString lost;
        QString plain;
    };
    const QList<Case> cases{
        {0, "0s lost", "0s"},    {45, "45s lost", "45s"},       {60, "1m lost", "1m"},
        {300, "5m lost", "5m"},  {3599, "59m lost", "59m"},     {3600, "1h lost", "1h"},
        {3659, "1h lost", "1h"}, {3725, "1h 2m lost", "1h 2m"}, {3900, "1h 5m lost", "1h 5m"},
        {7200, "2h lost", "2h"}, {-59, "-59s lost", "-59s"},    {-61, "-1m lost", "-1m"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(formatCompactDurationWithUnits(c.seconds, "h lost", "m lost", "s lost"), c.lost) << c.seconds;
        EXPECT_EQ(formatCompactDurationWithUnits(c.seconds, "h", "m", "s"), c.plain) << c.seconds;
    }
}

TEST(SessionTexts, TimeLostAddsDistractionsAMissingDurationCountingNothing)
{
    WorkSessionWithDetails session = storedSession("s1", at(2026, 3, 4, 9, 0));
    EXPECT_EQ(timeLostSeconds(session), 0);
    session.distractions = {{"d1", "s1", "Slack", 10, 3000, {}},
                            {"d2", "s1", "Idle", 3010, std::nullopt, {}},
                            {"d3", "s1", "YouTube", 3020, 900, {}}};
    EXPECT_EQ(timeLostSeconds(session), 3900);
    // Stored rows of an idle stretch during a distraction count its seconds once.
    session.distractions = {{"d1", "s1", "Switched to Spotify", 6, 60, {}}, {"d2", "s1", "Idle", 0, 100, {}}};
    // A plain sum would give 160. The 60 seconds that begin at 6 lie inside the 100 that begin at
    // 0, so they add nothing.
    EXPECT_EQ(timeLostSeconds(session), 100);
}

// Sessions around the midnights of 3 and 4 March in Berlin (UTC+1).
const QList<WorkSessionWithDetails> aroundMidnight{
    storedSession("before", at(2026, 3, 2, 23, 59)),
    storedSession("first", at(2026, 3, 3, 0, 0)),
    storedSession("late", at(2026, 3, 3, 23, 50)),
    storedSession("next", at(2026, 3, 4, 0, 0)),
    storedSession("after", at(2026, 3, 5, 0, 0)),
    // 23:30 UTC on the 3rd is already the 4th in Berlin.
    storedSession("utc", QDateTime(QDate(2026, 3, 3), QTime(23, 30), Qt::UTC)),
};

// The start alone decides: "late" begins at 23:50 on the 3rd and runs until 00:20, yet it is
// listed for the 3rd and not for the 4th.
TEST(SessionDays, ADayKeepsTheSessionsThatStartedOnItInLocalTime)
{
    const RangeCalendarDates third{at(2026, 3, 3, 15, 0), std::nullopt, at(2026, 3, 3, 15, 0)};
    EXPECT_EQ(idsOf(sessionsOnDays(aroundMidnight, third, berlin)), QStringList({"first", "late"}));
    const RangeCalendarDates fourth{at(2026, 3, 4, 0, 0), std::nullopt, at(2026, 3, 4, 0, 0)};
    EXPECT_EQ(idsOf(sessionsOnDays(aroundMidnight, fourth, berlin)), QStringList({"next", "utc"}));
}

// The two ranges cover the same days with their ends swapped, so both must give the same sessions
// and the same bounds.
TEST(SessionDays, ARangeIncludesBothEndDaysWhicheverWasPickedFirst)
{
    const QDateTime third = at(2026, 3, 3, 0, 0);
    const QDateTime fourth = at(2026, 3, 4, 0, 0);
    for (const RangeCalendarDates &dates :
         {RangeCalendarDates{third, fourth, third}, RangeCalendarDates{fourth, third, third}}) {
        EXPECT_EQ(idsOf(sessionsOnDays(aroundMidnight, dates, berlin)), QStringList({"first", "late", "next", "utc"}));
        // The read asks for exactly those days: 00:00 of the first up to 00:00 after the last.
        EXPECT_EQ(dayBoundsOf(dates, berlin), (DayBounds{third, at(2026, 3, 5, 0, 0)}));
    }
}

TEST(SessionDays, DayBoundsFollowTheLocalDayAcrossAClockChange)
{
    // Berlin moves its clocks forward on 29 March 2026: that day has 23 hours.
    const RangeCalendarDates dates{at(2026, 3, 29, 12, 0), std::nullopt, at(2026, 3, 29, 12, 0)};
    const DayBounds bounds = dayBoundsOf(dates, berlin);
    // The day begins at UTC+1, so its midnight is 23:00 UTC on the 28th, and ends at UTC+2, so the
    // next midnight is 22:00 UTC on the 29th. Adding 24 hours to the start would take in an hour
    // of the following day.
    EXPECT_EQ(bounds.from, QDateTime(QDate(2026, 3, 28), QTime(23, 0), Qt::UTC));
    EXPECT_EQ(bounds.to, QDateTime(QDate(2026, 3, 29), QTime(22, 0), Qt::UTC));
}

TEST(SessionDays, EmptyTextInvitesToStartOnlyForToday)
{
    const QDateTime now = at(2026, 3, 4, 9, 0);
    const QString today = "No work sessions today. Start a session to begin tracking!";
    const QString other = "No work sessions on this day.";
    EXPECT_EQ(emptyHistoryText({at(2026, 3, 4, 0, 0), std::nullopt, now}, now, berlin), today);
    EXPECT_EQ(emptyHistoryText({at(2026, 3, 3, 0, 0), std::nullopt, now}, now, berlin), other);
    // With a range the selected day decides.
    EXPECT_EQ(emptyHistoryText({at(2026, 3, 4, 0, 0), at(2026, 3, 1, 0, 0), now}, now, berlin), today);
    // The range reaches up to today, but its selected day, the first date, is 1 March, so the text
    // for another day is used.
    EXPECT_EQ(emptyHistoryText({at(2026, 3, 1, 0, 0), at(2026, 3, 4, 0, 0), now}, now, berlin), other);
}

} // namespace
