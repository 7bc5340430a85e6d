/*
 * Covers the way from backend rows to items: priority scores, single records through makeItem(),
 * and whole JSON responses through decodeItems(). The single-record tests establish the column
 * mapping, the defaults and the date handling. The response tests then use makeItem() as the
 * yardstick for the direct decoder, so a change to one path has to be made in the other as well. A
 * manual clock stands in for the current time, which makes the fallback for unreadable creation
 * times an exact value.
 */
#include "backend/rows/ItemConversion.h"
#include "backend/rows/RowCodec.h"
#include "base/ManualClock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>

using namespace wenu;

namespace {

// A score as the column may hold it, with nullopt for an absent one, and the priority it must read
// as.
struct PriorityCase
{
    std::optional<qint64> score;
    Priority expected;
};

class PriorityReading : public testing::TestWithParam<PriorityCase>
{
};

// Scores up to 3 are low, 4 to 6 medium and 7 upwards high; no score means medium. Both sides of
// each boundary are listed, and the extremes of qint64 show that out-of-range numbers fall into
// the outer bands instead of being refused.
TEST_P(PriorityReading, readsBackByRanges)
{
    EXPECT_EQ(priorityFromScore(GetParam().score), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Scores, PriorityReading,
                         testing::Values(PriorityCase{std::nullopt, Priority::medium},
                                         PriorityCase{std::numeric_limits<qint64>::min(), Priority::low},
                                         PriorityCase{0, Priority::low}, PriorityCase{3, Priority::low},
                                         PriorityCase{4, Priority::medium}, PriorityCase{5, Priority::medium},
                                         PriorityCase{6, Priority::medium}, PriorityCase{7, Priority::high},
                                         PriorityCase{8, Priority::high}, PriorityCase{10, Priority::high},
                                         PriorityCase{std::numeric_limits<qint64>::max(), Priority::high}));

// The written scores 3, 5 and 8 each lie inside the band that reads back as the same priority. The
// reverse does not hold: a stored 10 reads as high and would be written as 8. A changed score has
// to stay within its band.
TEST(PriorityWriting, writesThreeFiveEightAndReadsThemBack)
{
    EXPECT_EQ(priorityScore(Priority::low), 3);
    EXPECT_EQ(priorityScore(Priority::medium), 5);
    EXPECT_EQ(priorityScore(Priority::high), 8);
    for (const Priority priority : allCases<Priority>())
        EXPECT_EQ(priorityFromScore(priorityScore(priority)), priority);
}

// Installs the manual clock for each test. TearDown() takes it out again while the member still
// exists, so no pointer to a destroyed clock stays behind.
class MakeItem : public testing::Test
{
protected:
    void SetUp() override { Clock::setCurrent(&clock); }
    void TearDown() override { Clock::setCurrent(nullptr); }

    // Holds just the columns the tests treat as present in every row; the rest keep their empty
    // defaults. Tests copy it and change the one column they are about.
    static ItemRecord minimalRecord()
    {
        return ItemRecord{.id = "i1",
                          .user_id = "u1",
                          .type = "task",
                          .name = "Call Ann",
                          .complete = false,
                          .created_at = "2026-03-03T09:30:00.123456+00:00"};
    }

    // Declared before the clock because members are initialized in declaration order and the clock
    // starts from this value.
    const QDateTime now{QDate(2026, 3, 5), QTime(12, 0), Qt::UTC};
    ManualClock clock{now};
};

// Every column is filled, so a mapping that gets lost or swapped shows up in the comparison.
// Columns holding "ignored" have no counterpart in the item, and that text in due_date also shows
// that the column is not parsed.
TEST_F(MakeItem, carriesEveryReadColumn)
{
    const ItemRecord record{
        .id = "i1",
        .user_id = "u1",
        .type = "recurring",
        .project_id = "p1",
        .calendar_day_id = "d1",
        .name = "Stretch",
        .description = "Ten minutes",
        .notes = "ignored",
        .complete = true,
        .priority = 8,
        .urgency_score = 3,
        .urgency_reason = "ignored",
        .due_date = "ignored",
        .sort_index = 20000,
        .expected_time = 10,
        .recurring = true,
        .consistency_days = QList<qint64>{1, 3, 5},
        .parent_recurring_id = "r1",
        .parent_item_id = "i0",
        .created_at = "2026-03-03T09:30:00.123456+00:00",
        .updated_at = "2026-03-04T09:30:00+00:00",
        .calendar_days = CalendarDayRelation{.date = "2026-03-01"},
        .projects = ProjectRelation{.name = "Health"},
    };
    // Derived values: score 8 becomes high, .123456 seconds become 123 ms, and the related day
    // becomes local midnight. The parent's id is carried over while its name stays empty.
    const Item expected{
        .id = "i1",
        .userId = "u1",
        .name = "Stretch",
        .description = "Ten minutes",
        .type = ItemType::recurring,
        .projectName = "Health",
        .projectId = "p1",
        .expectedMinutes = 10,
        .complete = true,
        .createdAt = QDateTime(QDate(2026, 3, 3), QTime(9, 30, 0, 123), Qt::UTC),
        .calendarDate = QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::LocalTime),
        .priority = Priority::high,
        .sortIndex = 20000,
        .recurring = true,
        .consistencyDays = {1, 3, 5},
        .parentRecurringId = "r1",
        .parentItemId = "i0",
        .parentTaskName = std::nullopt,
    };
    EXPECT_EQ(makeItem(record), expected);
}

TEST_F(MakeItem, suppliesTheDefaultsOfAbsentColumns)
{
    const Item item = makeItem(minimalRecord());
    EXPECT_EQ(item.type, ItemType::task);
    EXPECT_EQ(item.priority, Priority::medium);
    EXPECT_FALSE(item.recurring);
    EXPECT_TRUE(item.consistencyDays.isEmpty());
    EXPECT_EQ(item.projectName, std::nullopt);
    EXPECT_EQ(item.calendarDate, std::nullopt);
    EXPECT_EQ(item.sortIndex, std::nullopt);

    // Type texts without a match become plain tasks instead of failing the row. The event check
    // afterwards shows that the column is really read and the default is not simply returned each
    // time.
    for (const char *type : {"note", "Task", ""}) {
        ItemRecord record = minimalRecord();
        record.type = QString::fromLatin1(type);
        EXPECT_EQ(makeItem(record).type, ItemType::task) << type;
    }
    ItemRecord event = minimalRecord();
    event.type = "event";
    EXPECT_EQ(makeItem(event).type, ItemType::event);
}

TEST_F(MakeItem, readsCreatedAtInEveryPostgresFormAndFallsBackToNow)
{
    struct Case
    {
        const char *createdAt;
        QDateTime expected;
    };
    // Offsets are applied before comparing: 10:30:00.5+01:00 is 09:30:00.500 UTC. Unreadable and
    // empty texts give the clock's time, so an item has a creation time in either case.
    const Case cases[] = {
        // Whole seconds carry no fraction; they must not read as "now".
        {"2026-03-03T09:30:00+00:00", QDateTime(QDate(2026, 3, 3), QTime(9, 30), Qt::UTC)},
        {"2026-03-03T09:30:00Z", QDateTime(QDate(2026, 3, 3), QTime(9, 30), Qt::UTC)},
        {"2026-03-03T10:30:00.5+01:00", QDateTime(QDate(2026, 3, 3), QTime(9, 30, 0, 500), Qt::UTC)},
        {"not a timestamp", now},
        {"", now},
    };
    for (const Case &c : cases) {
        ItemRecord record = minimalRecord();
        record.created_at = QString::fromLatin1(c.createdAt);
        EXPECT_EQ(makeItem(record).createdAt, c.expected) << c.createdAt;
    }
}

// A plain date becomes local midnight, while a full timestamp in the same column is taken as the
// instant it names. Unlike the creation time, an unreadable or missing day stays empty: falling
// back to now would put the item on a day nobody chose.
TEST_F(MakeItem, readsTheCalendarDayAsALocalDate)
{
    struct Case
    {
        std::optional<CalendarDayRelation> day;
        std::optional<QDateTime> expected;
    };
    const Case cases[] = {
        {CalendarDayRelation{.date = "2026-03-01"}, QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::LocalTime)},
        // The last Sunday of March: midnight exists, the clocks change at 02:00.
        {CalendarDayRelation{.date = "2026-03-29"}, QDateTime(QDate(2026, 3, 29), QTime(0, 0), Qt::LocalTime)},
        {CalendarDayRelation{.date = "2026-03-01T09:30:00Z"}, QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC)},
        {CalendarDayRelation{.date = "March 1st"}, std::nullopt},
        {CalendarDayRelation{.date = std::nullopt}, std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        ItemRecord record = minimalRecord();
        record.calendar_days = c.day;
        EXPECT_EQ(makeItem(record).calendarDate, c.expected);
    }
}

// decodeItems() turns rows into items without records in between; every
// column and default must come out as makeItem() gives them from the records.
TEST_F(MakeItem, decodeItemsGivesWhatMakeItemGivesFromTheRecords)
{
    // The raw string hands the backslash escapes to the JSON decoder untouched. The rows vary what
    // a decoder could trip over: key order, an unknown nested key, integers written as 5.0 and
    // 1e1, a surrogate pair, and relations that are null, empty or hold a null field. 1e1 is 10
    // and so reads as high.
    const QByteArray json = R"([
        {"id":"i1","user_id":"u1","type":"recurring","project_id":"p1","calendar_day_id":"d1",
         "name":"Stretch","description":"Ten minutes","notes":"n","complete":true,"priority":8,
         "urgency_score":3,"urgency_reason":"r","due_date":"2026-03-04","sort_index":20000,
         "expected_time":10,"recurring":true,"consistency_days":[1,3,5],"parent_recurring_id":"r1",
         "parent_item_id":"i0","created_at":"2026-03-03T09:30:00.123456+00:00",
         "updated_at":"2026-03-04T09:30:00+00:00","calendar_days":{"date":"2026-03-01"},
         "projects":{"name":"Health"}},
        {"created_at":"2026-03-03 10:30:00+01","complete":false,"name":"Caf\u00e9 \"Q2\" \\ \ud83d\ude00 \n",
         "type":"event","user_id":"u1","id":"i2","description":"\u00fcber","priority":5.0,
         "calendar_days":{"date":"2026-03-29"},"projects":{"name":null},"energy":{"a":[1,"b",null]}},
        {"id":"i3","user_id":"u2","type":"note","name":"","complete":false,"created_at":"yesterday",
         "recurring":null,"consistency_days":null,"calendar_days":{"date":"2026-03-01T09:30:00Z"},
         "projects":{},"project_id":"p1"},
        {"id":"i4","user_id":"u1","type":"Task","name":"x","complete":false,"created_at":"",
         "priority":2,"calendar_days":{"date":"March 1st"},"projects":{"name":"Health"},"project_id":"p1"},
        {"id":"i5","user_id":"u1","type":"task","name":"y","complete":false,"created_at":"2026-03-03T09:30:00Z",
         "calendar_days":{},"priority":1e1},
        {"id":"i6","user_id":"u1","type":"task","name":"z","complete":false,"created_at":"2026-03-03T09:30:00Z",
         "calendar_days":{"date":null},"projects":null,"calendar_day_id":null}
    ])";
    // The reference path: if the records did not decode, there would be nothing valid to compare
    // with, so the test stops here.
    const Decoded<QList<ItemRecord>> records = decodeRows<ItemRecord>(json);
    ASSERT_TRUE(records.ok()) << records.error().message.toStdString();
    QList<Item> expected;
    for (const ItemRecord &record : records.value())
        expected.append(makeItem(record));

    const Decoded<QList<Item>> items = decodeItems(json);
    ASSERT_TRUE(items.ok()) << items.error().message.toStdString();
    EXPECT_EQ(items.value(), expected);
    // Comparing the two paths cannot reveal a mistake they share, so the unescaped name is also
    // checked against a literal.
    EXPECT_EQ(items.value()[1].name, QStringLiteral("Café \"Q2\" \\ \U0001F600 \n"));
    EXPECT_EQ(items.value()[2].createdAt, now);
}

// The user and project texts repeat from row to row and are made once per
// response; many different ones, in an order that revisits them, must each
// still land on their own items.
TEST_F(MakeItem, decodeItemsKeepsEveryRepeatedTextApart)
{
    QJsonArray rows;
    // The multipliers share no factor with the prime moduli, so all 97 users and 151 projects
    // occur and come back in a scattered order. User 0, for example, appears in rows 0, 97 and
    // 194, with other users in between.
    for (int i = 0; i < 600; ++i) {
        const int user = (i * 7) % 97;
        const int project = (i * 13) % 151;
        // Ids and names are made to disagree on purpose. Projects 3 and 6 have different ids but
        // share the name "P", project 5 has a null id with a name of its own, and project 15
        // combines both. Texts matched by the wrong column or taken from a neighbouring row would
        // therefore show.
        rows.append(QJsonObject{
            {"id", QStringLiteral("i%1").arg(i)},
            {"user_id", QStringLiteral("00000000-0000-4000-8000-%1").arg(user, 12, 10, QLatin1Char('0'))},
            {"type", "task"},
            {"name", "n"},
            {"complete", false},
            {"created_at", "2026-03-03T09:30:00Z"},
            {"project_id", project % 5 == 0 ? QJsonValue::Null : QJsonValue(QStringLiteral("p%1").arg(project))},
            {"projects",
             QJsonObject{{"name", project % 3 == 0 ? QStringLiteral("P") : QStringLiteral("Project %1").arg(project)}}},
        });
    }
    const QByteArray json = QJsonDocument(rows).toJson(QJsonDocument::Compact);
    const Decoded<QList<Item>> items = decodeItems(json);
    ASSERT_TRUE(items.ok()) << items.error().message.toStdString();
    // Must stop the test on a mismatch, since the loop below indexes the items by row number.
    ASSERT_EQ(items.value().size(), rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonObject row = rows[i].toObject();
        const Item &item = items.value()[i];
        EXPECT_EQ(item.userId, row["user_id"].toString()) << i;
        // A null id has to arrive as nullopt; an empty string would not compare equal to it.
        EXPECT_EQ(item.projectId,
                  row["project_id"].isNull() ? std::nullopt : std::optional<QString>(row["project_id"].toString()))
            << i;
        EXPECT_EQ(item.projectName, row["projects"].toObject()["name"].toString()) << i;
    }
}

} // namespace
