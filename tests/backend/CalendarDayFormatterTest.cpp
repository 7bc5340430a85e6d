#include "backend/rows/CalendarDayFormatter.h"

#include "model/IsoDateTime.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace wenu;

namespace {

TEST(CalendarDays, areLocalDates)
{
    // Tests run with TZ=Europe/Berlin: local midnight is 23:00 UTC the day before.
    const std::optional<QDateTime> day = CalendarDayFormatter::parse(u"2025-03-14");
    ASSERT_TRUE(day.has_value());
    EXPECT_EQ(*day, QDateTime(QDate(2025, 3, 14), QTime(0, 0), Qt::LocalTime));
    EXPECT_EQ(isoDateTimeText(*day), QStringLiteral("2025-03-13T23:00:00.000Z"));
    EXPECT_EQ(CalendarDayFormatter::parse(std::string_view("2025-03-14")), day);

    // Writing takes the local date of an instant, not its UTC date.
    EXPECT_EQ(CalendarDayFormatter::format(QDateTime(QDate(2025, 3, 13), QTime(23, 30), Qt::UTC)),
              QStringLiteral("2025-03-14"));
    EXPECT_EQ(CalendarDayFormatter::format(QDate(2026, 1, 2)), QStringLiteral("2026-01-02"));

    for (const char *bad : {"2025-3-14", "2025-02-30", "2025-03-14T00:00:00Z", "14.03.2025", ""}) {
        EXPECT_FALSE(CalendarDayFormatter::parse(QString::fromLatin1(bad)).has_value()) << bad;
        EXPECT_FALSE(CalendarDayFormatter::parse(std::string_view(bad)).has_value()) << bad;
    }
}

} // namespace

namespace {

// Sets the process's zone for one test and puts the old one back.
class ZoneOverride
{
public:
    explicit ZoneOverride(const char *zone)
        : m_old(qgetenv("TZ"))
    {
        set(zone);
    }
    ~ZoneOverride() { set(m_old.constData()); }

private:
    static void set(const char *zone)
    {
        qputenv("TZ", zone);
        tzset();
    }
    QByteArray m_old;
};

TEST(CalendarDays, followTheSystemZoneWhenItChanges)
{
    const QDateTime lateEvening(QDate(2025, 3, 14), QTime(22, 30), Qt::UTC);
    // Read and written once in Berlin, so that the first zone is cached.
    EXPECT_EQ(isoDateTimeText(*CalendarDayFormatter::parse(u"2025-03-14")), "2025-03-13T23:00:00.000Z");
    EXPECT_EQ(CalendarDayFormatter::format(lateEvening), "2025-03-14");
    {
        const ZoneOverride newYork("America/New_York");
        EXPECT_EQ(isoDateTimeText(*CalendarDayFormatter::parse(u"2025-03-14")), "2025-03-14T04:00:00.000Z");
        EXPECT_EQ(isoDateTimeText(*CalendarDayFormatter::parse(std::string_view("2025-03-14"))),
                  "2025-03-14T04:00:00.000Z");
        EXPECT_EQ(CalendarDayFormatter::format(lateEvening), "2025-03-14");
        EXPECT_EQ(CalendarDayFormatter::format(QDateTime(QDate(2025, 3, 15), QTime(2, 0), Qt::UTC)), "2025-03-14");
    }
    EXPECT_EQ(isoDateTimeText(*CalendarDayFormatter::parse(u"2025-03-14")), "2025-03-13T23:00:00.000Z");
    EXPECT_EQ(CalendarDayFormatter::format(QDateTime(QDate(2025, 3, 15), QTime(2, 0), Qt::UTC)), "2025-03-15");
}

TEST(CalendarDays, keepTheirZoneWhileHeldAndFollowItAfter)
{
    const auto berlinMidnight = "2025-03-13T23:00:00.000Z";
    const auto newYorkMidnight = "2025-03-14T04:00:00.000Z";
    const ZoneOverride newYork("America/New_York");
    {
        const CalendarDayFormatter::ZoneHold outer;
        EXPECT_EQ(isoDateTimeText(*CalendarDayFormatter::parse(u"2025-03-14")), newYorkMidnight);
        {
            // The zone changes while a response is read: its days stay in one zone.
            const ZoneOverride berlin("Europe/Berlin");
            const CalendarDayFormatter::ZoneHold inner;
            EXPECT_EQ(isoDateTimeText(*CalendarDayFormatter::parse(std::string_view("2025-03-14"))), newYorkMidnight);
            EXPECT_EQ(CalendarDayFormatter::format(QDateTime(QDate(2025, 3, 15), QTime(2, 0), Qt::UTC)), "2025-03-14");
        }
        EXPECT_EQ(isoDateTimeText(*CalendarDayFormatter::parse(u"2025-03-14")), newYorkMidnight);
    }
    {
        // Once every hold has ended the zone is looked up again.
        const ZoneOverride berlin("Europe/Berlin");
        EXPECT_EQ(isoDateTimeText(*CalendarDayFormatter::parse(u"2025-03-14")), berlinMidnight);
        const CalendarDayFormatter::ZoneHold hold;
        EXPECT_EQ(isoDateTimeText(*CalendarDayFormatter::parse(u"2025-03-14")), berlinMidnight);
    }
    // A new hold looks the zone up again at its first day.
    const CalendarDayFormatter::ZoneHold hold;
    EXPECT_EQ(isoDateTimeText(*CalendarDayFormatter::parse(u"2025-03-14")), newYorkMidnight);
}

} // namespace
