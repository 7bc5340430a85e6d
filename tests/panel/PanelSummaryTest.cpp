#include "panel/format/PanelSummary.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace wenu;

namespace {

TEST(PanelSummary, greetingByHour)
{
    const QTimeZone zone("Europe/Berlin");
    const struct
    {
        int hour, minute;
        const char *greeting;
    } cases[] = {
        {4, 59, "Good Evening"},    {5, 0, "Good Morning"},  {11, 59, "Good Morning"}, {12, 0, "Good Afternoon"},
        {16, 59, "Good Afternoon"}, {17, 0, "Good Evening"}, {23, 59, "Good Evening"}, {0, 0, "Good Evening"},
    };
    for (const auto &c : cases) {
        const QDateTime now(QDate(2024, 6, 3), QTime(c.hour, c.minute), zone);
        EXPECT_EQ(greetingLine(now.toUTC(), zone, "Ada"), QString::fromUtf8(c.greeting) + ", Ada")
            << c.hour << ":" << c.minute;
    }
    // The hour is read in the user's zone, not UTC: 09:30 UTC is evening in Tokyo.
    const QDateTime utc(QDate(2024, 6, 3), QTime(9, 30), Qt::UTC);
    EXPECT_EQ(greetingLine(utc, QTimeZone("Asia/Tokyo"), ""), "Good Evening, ");
    EXPECT_EQ(greetingLine(utc, QTimeZone("America/New_York"), ""), "Good Morning, ");
}

Item task(const QString &id, bool complete, std::optional<QDateTime> date)
{
    Item item{};
    item.id = id;
    item.name = id;
    item.complete = complete;
    item.calendarDate = date;
    return item;
}

// A task due 23:30 Berlin time on 3 June is 21:30 UTC: the same instant is
// "today" in Berlin only until midnight, and already the next day in Tokyo.
TEST(PanelSummary, tasksLeftAroundMidnightInTwoZones)
{
    const QTimeZone berlin("Europe/Berlin");
    const QTimeZone tokyo("Asia/Tokyo");
    const QDateTime lateOn3June(QDate(2024, 6, 3), QTime(23, 30), berlin);
    const QDateTime earlyOn4June(QDate(2024, 6, 4), QTime(0, 30), berlin);
    const QList<Item> tasks = {
        task("undated", false, std::nullopt), task("done", true, std::nullopt),     task("late3", false, lateOn3June),
        task("early4", false, earlyOn4June),  task("doneToday", true, lateOn3June),
    };
    const struct
    {
        QDateTime now;
        QTimeZone zone;
        int left;
    } cases[] = {
        // Berlin just before midnight on 3 June: undated and late3.
        {QDateTime(QDate(2024, 6, 3), QTime(23, 59), berlin), berlin, 2},
        // Berlin just after midnight: undated and early4.
        {QDateTime(QDate(2024, 6, 4), QTime(0, 0), berlin), berlin, 2},
        // Same instants read in Tokyo (already 4 June, 06:59 and 07:00): both dated tasks fall on 4 June.
        {QDateTime(QDate(2024, 6, 3), QTime(23, 59), berlin), tokyo, 3},
        {QDateTime(QDate(2024, 6, 4), QTime(0, 0), berlin), tokyo, 3},
        // Tokyo on 3 June: neither dated task is today.
        {QDateTime(QDate(2024, 6, 3), QTime(23, 59), tokyo), tokyo, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(countTasksLeft(tasks, c.now, c.zone), c.left)
            << c.now.toString(Qt::ISODate).toStdString() << " " << c.zone.id().toStdString();

    EXPECT_EQ(countTasksLeft({}, lateOn3June, berlin), 0);
    EXPECT_EQ(countTasksLeft({task("a", true, std::nullopt)}, lateOn3June, berlin), 0);
}

// The count is kept between asks; any other list, day or zone counts again.
TEST(PanelSummary, tasksLeftCountedAgainWhenTheListDayOrZoneChanges)
{
    const QTimeZone berlin("Europe/Berlin");
    const QTimeZone tokyo("Asia/Tokyo");
    const QDateTime evening(QDate(2024, 6, 3), QTime(20, 0), berlin);
    const QDateTime morning(QDate(2024, 6, 3), QTime(8, 0), berlin);
    const QList<Item> tasks = {task("undated", false, std::nullopt), task("today", false, morning)};
    TasksLeftCount count;
    EXPECT_EQ(count(tasks, evening, berlin), 2);
    EXPECT_EQ(count(tasks, evening.addSecs(3600), berlin), 2);

    QList<Item> edited = tasks; // shares the data until written
    EXPECT_EQ(count(edited, evening, berlin), 2);
    edited[0].complete = true;
    EXPECT_EQ(count(edited, evening, berlin), 1);
    EXPECT_EQ(count(tasks, evening, berlin), 2);

    EXPECT_EQ(count(tasks, evening.addDays(1), berlin), 1); // the dated one was yesterday's
    EXPECT_EQ(count(tasks, evening, tokyo), 1); // already 4 June in Tokyo
    EXPECT_EQ(count({}, evening, berlin), 0);
}

TEST(PanelSummary, summaryTexts)
{
    EXPECT_EQ(tasksLeftText(1), "1 tasks left");
    EXPECT_EQ(tasksLeftText(0), "0 tasks left");
    const struct
    {
        double seconds;
        const char *text;
    } cases[] = {
        {59, "0m worked today"},
        {3600, "1h worked today"},
        {5430, "1h 30m worked today"},
        {-30, "0m worked today"},
        {std::numeric_limits<double>::quiet_NaN(), "0m worked today"},
        {std::numeric_limits<double>::infinity(), "0m worked today"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(workedTodayText(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
}

} // namespace
