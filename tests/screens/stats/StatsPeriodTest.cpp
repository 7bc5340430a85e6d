/*
 * Checks which days a statistics period covers, how instants are assigned to local days, and the
 * rules that compare and sum up those days. A period is worked out from a range, an offset and
 * today's date, and gives the current span, the one before it and its week buckets. Spans include
 * both their first and last day. Time zones around clock changes are used because there a day is
 * not always 24 hours long.
 */
#include "StatsFixtures.h"

#include "screens/stats/logic/StatsPeriod.h"
#include "screens/stats/logic/StatsRules.h"

namespace wenu {
namespace {

using namespace statstest;

// One zone and date to run the week checks in; the name only labels failures.
struct ZoneWeek
{
    const char *name;
    QTimeZone zone;
    QDate today; // a Wednesday in the week the clocks change
};

// The seven days ending on each of these Wednesdays hold a change of the clocks.
QList<ZoneWeek> clockChangeWeeks()
{
    return {
        {"Berlin, spring", berlin(), QDate(2024, 4, 3)},
        {"Berlin, autumn", berlin(), QDate(2024, 10, 30)},
        {"Los Angeles, spring", losAngeles(), QDate(2024, 3, 13)},
        {"Los Angeles, autumn", losAngeles(), QDate(2024, 11, 6)},
        {"New York, spring", newYork(), QDate(2024, 3, 13)},
        {"New York, autumn", newYork(), QDate(2024, 11, 6)},
    };
}

TEST(StatsPeriod, everyInstantOfTwoWeeksBelongsToExactlyOneWeekWhateverTheTimeOfDay)
{
    for (const ZoneWeek &week : clockChangeWeeks()) {
        // The calendar keeps now in UTC, so these hours catch a today taken from the wrong zone:
        // 00:30 on 3 April in Berlin is still 22:30 on 2 April in UTC, and 23:30 in Los Angeles is
        // already the next day there.
        for (int nowHour : {0, 15, 23}) {
            const StatsCalendar calendar = calendarAt(week.today, nowHour, 30, week.zone);
            const StatsPeriod period = statsPeriod(StatsTimeRange::week, 0, calendar.today());
            const LocalDays days(calendar.zone);
            for (int back = 0; back < 14; ++back) {
                const QDate day = week.today.addDays(-back);
                // Every quarter hour of the day, through 23 and 25 hour days alike.
                const QDateTime end = day.addDays(1).startOfDay(week.zone);
                // addSecs counts elapsed time rather than clock time, so a 23 hour day gives 92
                // instants and a 25 hour day 100.
                for (QDateTime instant = day.startOfDay(week.zone); instant < end; instant = instant.addSecs(900)) {
                    const QDate found = days.dayOf(instant);
                    EXPECT_EQ(found, day) << week.name << " " << instant.toString(Qt::ISODate).toStdString();
                    // Days 0 to 6 back belong to the current week and 7 to 13 to the previous one,
                    // with no gap or overlap.
                    EXPECT_EQ(period.current.contains(found), back < 7) << week.name << " " << back;
                    EXPECT_EQ(period.previous.contains(found), back >= 7) << week.name << " " << back;
                }
            }
            EXPECT_EQ(period.current.dayCount(), 7);
            EXPECT_EQ(period.previous.dayCount(), 7);
        }
    }
}

TEST(StatsPeriod, localDaysAgreeWithTheZoneRulesFarFromNowToo)
{
    // Kolkata adds an offset that is not a whole number of hours, and UTC one that never changes.
    for (const QTimeZone &zone : {berlin(), losAngeles(), newYork(), QTimeZone("Asia/Kolkata"), QTimeZone::utc()}) {
        const LocalDays days(zone);
        for (const QDateTime &start :
             {QDateTime(QDate(1965, 1, 1), QTime(0, 0), Qt::UTC), QDateTime(QDate(2024, 1, 1), QTime(0, 7), Qt::UTC),
              QDateTime(QDate(2099, 6, 1), QTime(0, 0), Qt::UTC)}) {
            // A step of 7 hours and 13 seconds keeps shifting the time of day, and 400 days take
            // in a whole year of clock changes. ASSERT ends the test at the first mismatch instead
            // of reporting well over a thousand.
            for (QDateTime instant = start; instant < start.addDays(400); instant = instant.addSecs(7 * 3600 + 13))
                ASSERT_EQ(days.dayOf(instant), instant.toTimeZone(zone).date())
                    << zone.id().toStdString() << " " << instant.toString(Qt::ISODate).toStdString();
        }
        EXPECT_FALSE(days.dayOf(QDateTime()).isValid());
    }
}

// An offset of 0 means the period holding today, and negative ones go back by whole periods.
struct PeriodCase
{
    const char *name;
    StatsTimeRange range;
    int offset;
    QDate today;
    DaySpan current;
    DaySpan previous;
    QList<DaySpan> buckets;
};

TEST(StatsPeriod, boundsAreWholeDays)
{
    // A month's buckets are blocks of seven days from the 1st, four at most, the last taking what
    // is left: 22 to 29 February holds eight days and 22 to 31 December ten. The running month
    // stops at today, yet is compared with the whole month before.
    const QList<PeriodCase> cases = {
        {"this week",
         StatsTimeRange::week,
         0,
         QDate(2024, 3, 13),
         {QDate(2024, 3, 7), QDate(2024, 3, 13)},
         {QDate(2024, 2, 29), QDate(2024, 3, 6)},
         {{QDate(2024, 3, 7), QDate(2024, 3, 13)}}},
        {"the week before, seven days back",
         StatsTimeRange::week,
         -1,
         QDate(2024, 3, 13),
         {QDate(2024, 2, 29), QDate(2024, 3, 6)},
         {QDate(2024, 2, 22), QDate(2024, 2, 28)},
         {{QDate(2024, 2, 29), QDate(2024, 3, 6)}}},
        {"this month up to today",
         StatsTimeRange::month,
         0,
         QDate(2024, 3, 13),
         {QDate(2024, 3, 1), QDate(2024, 3, 13)},
         {QDate(2024, 2, 1), QDate(2024, 2, 29)},
         {{QDate(2024, 3, 1), QDate(2024, 3, 7)}, {QDate(2024, 3, 8), QDate(2024, 3, 13)}}},
        {"this month on its first day",
         StatsTimeRange::month,
         0,
         QDate(2024, 3, 1),
         {QDate(2024, 3, 1), QDate(2024, 3, 1)},
         {QDate(2024, 2, 1), QDate(2024, 2, 29)},
         {{QDate(2024, 3, 1), QDate(2024, 3, 1)}}},
        {"a past month, its last day whole",
         StatsTimeRange::month,
         -1,
         QDate(2024, 3, 13),
         {QDate(2024, 2, 1), QDate(2024, 2, 29)},
         {QDate(2024, 1, 1), QDate(2024, 1, 31)},
         {{QDate(2024, 2, 1), QDate(2024, 2, 7)},
          {QDate(2024, 2, 8), QDate(2024, 2, 14)},
          {QDate(2024, 2, 15), QDate(2024, 2, 21)},
          {QDate(2024, 2, 22), QDate(2024, 2, 29)}}},
        {"a month across the year's end",
         StatsTimeRange::month,
         -3,
         QDate(2024, 3, 31),
         {QDate(2023, 12, 1), QDate(2023, 12, 31)},
         {QDate(2023, 11, 1), QDate(2023, 11, 30)},
         {{QDate(2023, 12, 1), QDate(2023, 12, 7)},
          {QDate(2023, 12, 8), QDate(2023, 12, 14)},
          {QDate(2023, 12, 15), QDate(2023, 12, 21)},
          {QDate(2023, 12, 22), QDate(2023, 12, 31)}}},
    };
    for (const PeriodCase &c : cases) {
        const StatsPeriod period = statsPeriod(c.range, c.offset, c.today);
        EXPECT_EQ(period.current, c.current) << c.name;
        EXPECT_EQ(period.previous, c.previous) << c.name;
        EXPECT_EQ(period.weekBuckets(), c.buckets) << c.name;
        EXPECT_EQ(period.days().size(), c.current.dayCount()) << c.name;
        EXPECT_EQ(period.days().front(), c.current.first) << c.name;
        EXPECT_EQ(period.days().back(), c.current.last) << c.name;
        // Both ends of a bucket map to its index. A day just outside the period gives -1 rather
        // than the nearest bucket.
        for (qsizetype i = 0; i < c.buckets.size(); ++i) {
            EXPECT_EQ(period.bucketOf(c.buckets[i].first), i) << c.name;
            EXPECT_EQ(period.bucketOf(c.buckets[i].last), i) << c.name;
        }
        EXPECT_EQ(period.bucketOf(c.current.last.addDays(1)), -1) << c.name;
        EXPECT_EQ(period.bucketOf(c.current.first.addDays(-1)), -1) << c.name;
    }
}

TEST(StatsPeriod, captionsNameTheDaysShown)
{
    const QDate today(2024, 12, 31);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(statsPeriodLabel(StatsTimeRange::week, 0, today, us), "Dec 25 - Dec 31");
    // Seven days ending on 3 January start on 28 December, so the week before is 21 to 27
    // December.
    EXPECT_EQ(statsPeriodLabel(StatsTimeRange::week, -1, QDate(2025, 1, 3), us), "Dec 21 - Dec 27");
    EXPECT_EQ(statsPeriodLabel(StatsTimeRange::month, 0, today, us), "December 2024");
    // Going back a month from the 31st must land in February even though it has no such day.
    EXPECT_EQ(statsPeriodLabel(StatsTimeRange::month, -1, QDate(2024, 3, 31), us), "February 2024");
    EXPECT_EQ(statsPeriodLabel(StatsTimeRange::month, -1, QDate(2025, 1, 15), QLocale(QLocale::German)),
              "Dezember 2024");
}

TEST(StatsPeriod, weeksStartOnTheLocalesFirstDay)
{
    const QDate wednesday(2024, 3, 13);
    // A Sunday tells the locales apart: it ends the British week that began on 4 March but starts
    // the American one.
    const QDate sunday(2024, 3, 10);
    struct Case
    {
        const char *locale;
        QDate startOfWednesdaysWeek;
        QDate startOfSundaysWeek;
    };
    for (const Case &c : {Case{"en_GB", QDate(2024, 3, 11), QDate(2024, 3, 4)},
                          Case{"en_US", QDate(2024, 3, 10), QDate(2024, 3, 10)}}) {
        // StatsCalendar::current depends on the default locale, so that is swapped only around the
        // call and put back before the checks. The calendar must have kept its first day, since
        // startOfWeek runs after the restore.
        const QLocale previous;
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        const StatsCalendar calendar = StatsCalendar::current();
        QLocale::setDefault(previous);
        EXPECT_EQ(calendar.startOfWeek(wednesday), c.startOfWednesdaysWeek) << c.locale;
        EXPECT_EQ(calendar.startOfWeek(sunday), c.startOfSundaysWeek) << c.locale;
    }
}

TEST(StatsRules, changeAgainstThePreviousPeriod)
{
    struct Case
    {
        double current;
        double previous;
        double change;
    };
    // Normally the difference over the previous value: from 4 to 6 is 50 percent. With a previous
    // value of 0 there is nothing to divide by, so the result is 100 for a positive current value
    // and 0 otherwise.
    for (const Case &c :
         {Case{5, 0, 100}, Case{0, 0, 0}, Case{3, 4, -25}, Case{6, 4, 50}, Case{0, 4, -100}, Case{-1, 0, 0}})
        EXPECT_DOUBLE_EQ(changePercent(c.current, c.previous), c.change) << c.current << " vs " << c.previous;
}

TEST(StatsRules, runsOfConsecutiveDays)
{
    const QDate today(2024, 3, 13);
    struct Case
    {
        const char *name;
        QList<int> daysBack;
        DayRuns runs;
    };
    // The runs are the current one, then the longest. The current run may end today or yesterday,
    // so a single day two days ago gives 0 and 1. Repeated days count once. A day after today adds
    // to the longest run but not to the current one, hence 2 and 3 in the last case.
    const QList<Case> cases = {
        {"today, yesterday and three days ago", {0, 1, 3}, {2, 2}},
        {"yesterday and the day before: still current", {1, 2}, {2, 2}},
        {"two days ago only", {2}, {0, 1}},
        {"nothing", {}, {0, 0}},
        {"repeats and any order", {5, 0, 4, 1, 0, 3, 6, 2, 9}, {7, 7}},
        {"a longer run long ago", {0, 20, 21, 22, 23}, {1, 4}},
        {"a day ahead of today does not end the current run", {-1, 0, 1}, {2, 3}},
    };
    for (const Case &c : cases) {
        QList<QDate> days;
        for (int back : c.daysBack)
            days.append(today.addDays(-back));
        EXPECT_EQ(dayRuns(days, today), c.runs) << c.name;
    }
}

TEST(StatsRules, aTiedGroupKeepsTheEarlierDay)
{
    // 2 March adds up to 2 + 1 = 3 and ties with 9 March, which was added first, so the date
    // decides and not the order of adding. The invalid date has the largest amount, 9, and must be
    // left out.
    DayTotals<int> totals;
    totals.add(QDate(2024, 3, 9), 3);
    totals.add(QDate(2024, 3, 2), 2);
    totals.add(QDate(2024, 3, 2), 1);
    totals.add(QDate(2024, 3, 5), 1);
    totals.add(QDate(), 9);
    const DayTotals<int>::Best best = totals.best();
    EXPECT_EQ(best.total, 3);
    EXPECT_EQ(best.day, QDate(2024, 3, 2));
    // With nothing added there is no best day, which is an empty optional rather than an invalid
    // date.
    EXPECT_EQ(DayTotals<int>().best().day, std::nullopt);
}

} // namespace
} // namespace wenu
