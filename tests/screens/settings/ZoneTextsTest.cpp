#include "base/ManualClock.h"
#include "screens/settings/logic/TimeAgoText.h"
#include "screens/settings/logic/TimezonePicker.h"
#include "screens/settings/logic/ZoneClock.h"

namespace wenu {
namespace {

// A winter and a summer moment, so daylight saving time shows.
const QDateTime winter(QDate(2026, 1, 14), QTime(15, 7, 30), Qt::UTC);
const QDateTime summer(QDate(2026, 7, 14), QTime(15, 7, 30), Qt::UTC);

QTimeZone zone(const char *id)
{
    return QTimeZone(QByteArray(id));
}

TEST(ZoneTexts, OffsetPillUsesWholeHoursTowardZero)
{
    struct Case
    {
        const char *zone;
        QDateTime at;
        const char *pill;
    } cases[] = {
        {"Asia/Kolkata", winter, "UTC+5"},
        {"America/St_Johns", winter, "UTC-3"},
        {"UTC", winter, "UTC+0"},
        {"America/New_York", winter, "UTC-5"},
        {"America/New_York", summer, "UTC-4"},
        {"Pacific/Kiritimati", winter, "UTC+14"},
        {"Australia/Adelaide", winter, "UTC+10"},
        {"Asia/Kathmandu", winter, "UTC+5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zone);
        EXPECT_EQ(utcOffsetText(wholeHourOffset(zone(c.zone), c.at)), QString::fromLatin1(c.pill));
    }
    // Half an hour west of UTC reads as +0: the sign follows the whole hours.
    EXPECT_EQ(utcOffsetText(wholeHourOffset(QTimeZone(-1800), winter)), QStringLiteral("UTC+0"));
}

TEST(ZoneTexts, CityNameIsTheLastPieceWithSpaces)
{
    const std::pair<const char *, const char *> cases[] = {
        {"America/New_York", "New York"},
        {"America/Argentina/Buenos_Aires", "Buenos Aires"},
        {"UTC", "UTC"},
        {"America/St_Johns", "St Johns"},
        {"/", "/"}, // no piece: the whole text
    };
    for (const auto &[id, city] : cases)
        EXPECT_EQ(zoneCityName(QByteArray(id)), QString::fromUtf8(city)) << id;
}

TEST(ZoneTexts, ClockShowsTheMomentInTheZone)
{
    EXPECT_EQ(zoneClockTexts(winter, zone("Asia/Kolkata")),
              (ZoneClockTexts{"8:37", "PM", "Wed, Jan 14", "Wednesday, Jan 14"}));
    EXPECT_EQ(zoneClockTexts(winter, zone("Pacific/Kiritimati")),
              (ZoneClockTexts{"5:07", "AM", "Thu, Jan 15", "Thursday, Jan 15"}));
    const QDateTime midnight(QDate(2026, 1, 14), QTime(0, 5), Qt::UTC);
    EXPECT_EQ(zoneClockTexts(midnight, zone("UTC")).time, QStringLiteral("12:05"));
    EXPECT_EQ(zoneClockTexts(midnight, zone("UTC")).dayPeriod, QStringLiteral("AM"));
}

TEST(ZoneTexts, ZoneForAnOffsetPrefersRegionsThenListOrder)
{
    // Europe/ comes first in this list, America/ still wins.
    const QList<QByteArray> ids{"Europe/Lisbon", "Africa/Abidjan", "America/Danmarkshavn", "Not/AZone"};
    EXPECT_EQ(zoneForHourOffset(0, winter, ids).id(), QByteArray("America/Danmarkshavn"));
    EXPECT_EQ(zoneForHourOffset(0, winter, {"Africa/Abidjan", "Etc/UTC"}).id(), QByteArray("Africa/Abidjan"));
    // Only a Pacific zone is at +14.
    EXPECT_TRUE(zoneForHourOffset(14, winter).id().startsWith("Pacific/"));
    // Nothing in the list: a fixed offset of that many hours.
    const QTimeZone fixed = zoneForHourOffset(-12, winter, {"Europe/Berlin"});
    EXPECT_EQ(fixed.offsetFromUtc(winter), -12 * 3600);
    // Offsets are those of the moment of saving.
    EXPECT_EQ(zoneForHourOffset(-4, summer).offsetFromUtc(summer), -4 * 3600);
}

// Before the zone most people at the offset live in: the zone already
// selected, then the system's own, when it has the chosen offset at that
// moment. A zone with summer time is kept only while it has the offset (New
// York at -5 in winter, -4 in summer).
TEST(ZoneTexts, ZoneForAnOffsetPrefersTheSelectedThenTheSystemsZone)
{
    const struct
    {
        const char *name;
        QTimeZone selected, system;
        QDateTime at;
        int hours;
        const char *expected;
    } cases[] = {
        {"New York at -5 in winter", zone("America/New_York"), zone("UTC"), winter, -5, "America/New_York"},
        {"New York at -4 in summer", zone("America/New_York"), zone("UTC"), summer, -4, "America/New_York"},
        {"New York's winter offset in summer", zone("America/New_York"), zone("UTC"), summer, -5, "America/Chicago"},
        {"the system's zone", zone("Asia/Kolkata"), zone("America/New_York"), summer, -4, "America/New_York"},
        {"the selected before the system's", zone("America/Toronto"), zone("America/New_York"), winter, -5,
         "America/Toronto"},
        {"St John's half hour is not -3", zone("America/St_Johns"), zone("UTC"), winter, -3, "America/Sao_Paulo"},
        {"Kolkata's half hour is not +5", zone("Asia/Kolkata"), zone("Asia/Kolkata"), winter, 5, "Asia/Karachi"},
        {"UTC selected", zone("UTC"), zone("Europe/Berlin"), winter, 0, "UTC"},
        {"London in winter", zone("America/New_York"), zone("Europe/London"), winter, 0, "Europe/London"},
        {"London in summer", zone("America/New_York"), zone("Europe/London"), summer, 1, "Europe/London"},
        {"London's winter offset in summer", zone("America/New_York"), zone("Europe/London"), summer, 0,
         "Africa/Abidjan"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QTimeZone chosen = zoneForHourOffset(c.hours, c.at, c.selected, c.system);
        EXPECT_EQ(chosen.offsetFromUtc(c.at), c.hours * 3600);
        EXPECT_EQ(chosen.id(), QByteArray(c.expected));
    }
    // A system zone that no identifier of the list names is not stored.
    EXPECT_EQ(
        zoneForHourOffset(-5, winter, zone("UTC"), zone("America/New_York"), {"Asia/Tokyo", "America/Panama"}).id(),
        QByteArray("America/Panama"));
}

// From a Berlin desktop, every chip of the picker in winter and in summer:
// the zone most people at that offset live in at that date, with its summer
// time, never the first zone of the list that happens to have the offset.
TEST(TimezonePickerTest, AChosenOffsetStoresTheZoneMostPeopleAtItLiveIn)
{
    const struct
    {
        int hours;
        const char *january;
        const char *july; // null: as in January
    } cases[] = {
        {-11, "Pacific/Pago_Pago", nullptr},
        {-10, "Pacific/Honolulu", nullptr},
        {-9, "America/Anchorage", "Pacific/Gambier"},
        {-8, "America/Los_Angeles", "America/Anchorage"},
        {-7, "America/Denver", "America/Los_Angeles"},
        {-6, "America/Chicago", "America/Mexico_City"},
        {-5, "America/New_York", "America/Chicago"},
        {-4, "America/Caracas", "America/New_York"},
        {-3, "America/Sao_Paulo", nullptr},
        {-2, "America/Noronha", nullptr},
        {-1, "Atlantic/Cape_Verde", nullptr},
        {0, "Europe/London", "Africa/Abidjan"},
        {1, "Europe/Berlin", "Africa/Lagos"},
        {2, "Africa/Cairo", "Europe/Berlin"},
        {3, "Africa/Nairobi", nullptr},
        {4, "Asia/Dubai", nullptr},
        {5, "Asia/Karachi", nullptr},
        {6, "Asia/Dhaka", nullptr},
        {7, "Asia/Jakarta", nullptr},
        {8, "Asia/Shanghai", nullptr},
        {9, "Asia/Tokyo", nullptr},
        {10, "Pacific/Port_Moresby", "Australia/Sydney"},
        {11, "Australia/Sydney", "Pacific/Guadalcanal"},
        {12, "Pacific/Fiji", "Pacific/Auckland"},
        {13, "Pacific/Auckland", "Pacific/Apia"},
        {14, "Pacific/Kiritimati", nullptr},
    };
    ManualClock january(winter);
    ManualClock july(summer);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hours);
        for (ManualClock *clock : {&january, &july}) {
            const QByteArray expected = clock == &july && c.july ? c.july : c.january;
            TimezonePicker picker(zone("Europe/Berlin"), *clock, zone("Europe/Berlin"));
            picker.select(c.hours);
            EXPECT_EQ(picker.zoneToSave().id(), expected) << (clock == &july ? "July" : "January");
        }
    }
    // Half hours and quarters have their zones too.
    EXPECT_EQ(mostPopulousZone(5 * 3600 + 1800, winter)->id(), QByteArray("Asia/Kolkata"));
    EXPECT_EQ(mostPopulousZone(5 * 3600 + 2700, summer)->id(), QByteArray("Asia/Kathmandu"));
    EXPECT_EQ(mostPopulousZone(9 * 3600 + 1800, winter)->id(), QByteArray("Australia/Darwin"));
    EXPECT_EQ(mostPopulousZone(9 * 3600 + 1800, summer)->id(), QByteArray("Australia/Adelaide"));
    EXPECT_EQ(mostPopulousZone(-(3 * 3600 + 1800), winter)->id(), QByteArray("America/St_Johns"));
    // Nobody lives at -12: the list rule has the last word.
    EXPECT_FALSE(mostPopulousZone(-12 * 3600, winter));
    TimezonePicker west(zone("Europe/Berlin"), january, zone("Europe/Berlin"));
    west.select(-12);
    EXPECT_EQ(west.zoneToSave(), zoneForHourOffset(-12, winter));
    // A zone the platform does not know is passed over.
    EXPECT_EQ(mostPopulousZone(-5 * 3600, summer, {"America/Panama", "America/Chicago"})->id(),
              QByteArray("America/Chicago"));
}

TEST(TimezonePickerTest, OpensOnTheZonesWholeHoursAndOffersAllOffsets)
{
    ManualClock clock(winter);
    EXPECT_EQ(TimezonePicker::hourOffsets().size(), 27);
    EXPECT_EQ(TimezonePicker::hourOffsets().first(), -12);
    EXPECT_EQ(TimezonePicker::hourOffsets().last(), 14);

    TimezonePicker picker(zone("America/St_Johns"), clock);
    EXPECT_EQ(picker.selectedHourOffset(), -3);
    EXPECT_EQ(picker.utcOffsetString(), QStringLiteral("UTC-3"));
    picker.select(2);
    EXPECT_EQ(picker.clockTexts().time, QStringLiteral("5:07"));
    EXPECT_EQ(picker.clockTexts().dayPeriod, QStringLiteral("PM"));
}

TEST(TimezonePickerTest, AnUnchangedSaveKeepsTheZoneAndAChangedOneTakesTheRule)
{
    ManualClock clock(winter);
    for (const char *id : {"Asia/Kolkata", "America/St_Johns", "Europe/Berlin", "Australia/Adelaide"}) {
        SCOPED_TRACE(id);
        TimezonePicker picker(zone(id), clock);
        EXPECT_EQ(picker.zoneToSave().id(), QByteArray(id));
        // Chips tapped and put back count as unchanged.
        picker.select(picker.selectedHourOffset() + 1);
        picker.select(picker.selectedHourOffset() - 1);
        EXPECT_EQ(picker.zoneToSave().id(), QByteArray(id));
    }
    TimezonePicker picker(zone("Asia/Kolkata"), clock, zone("UTC"));
    picker.select(9);
    EXPECT_EQ(picker.zoneToSave().offsetFromUtc(winter), 9 * 3600);
    EXPECT_TRUE(picker.zoneToSave().id().startsWith("Asia/"));

    // In summer a New York user moving to -5 and back to -4 keeps New York.
    ManualClock july(summer);
    TimezonePicker newYork(zone("America/New_York"), july, zone("Europe/Berlin"));
    newYork.select(-5);
    EXPECT_NE(newYork.zoneToSave().id(), QByteArray("America/New_York"));
    newYork.select(-4);
    EXPECT_EQ(newYork.zoneToSave().id(), QByteArray("America/New_York"));
    // Opened on UTC by a user whose machine is in New York.
    TimezonePicker fromUtc(zone("UTC"), july, zone("America/New_York"));
    fromUtc.select(-4);
    EXPECT_EQ(fromUtc.zoneToSave().id(), QByteArray("America/New_York"));
}

TEST(TimeAgo, MinutesUnderAnHourThenTheTimeOfDay)
{
    const QDateTime now(QDate(2026, 3, 4), QTime(15, 45), Qt::UTC);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const std::pair<qint64, const char *> cases[] = {
        {-30, "Just now"},     {0, "Just now"},        {59, "Just now"},         {60, "1 minute ago"},
        {119, "1 minute ago"}, {120, "2 minutes ago"}, {3599, "59 minutes ago"},
    };
    for (const auto &[secondsAgo, text] : cases)
        EXPECT_EQ(timeAgoText(now.addSecs(-secondsAgo), now, english), QString::fromUtf8(text)) << secondsAgo;
    // From an hour on, only the time of day in local time (Berlin in the tests), whatever the day.
    const QString hourAgo = timeAgoText(now.addSecs(-3600), now, english);
    EXPECT_TRUE(hourAgo.startsWith(QStringLiteral("3:45"))) << hourAgo.toStdString();
    const QString daysAgo = timeAgoText(now.addDays(-3), now, english);
    EXPECT_TRUE(daysAgo.startsWith(QStringLiteral("4:45"))) << daysAgo.toStdString();
}

} // namespace
} // namespace wenu
