#include <ItemConversion.h>
#include <ManualClock.h>

#include <gtest/gtest.h>

#include <limits>

namespace {

struct PriorityCase
{
    std::optional<qint64> score;
    Priority expected;
};

class PriorityReading : public testing::TestWithParam<PriorityCase>
{
};

TEST_P(PriorityReading, readsBackByRanges)
{
    EXPECT_EQ(priorityFromScore(GetParam().score), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Scores, PriorityReading,
    testing::Values(PriorityCase{std::nullopt, Priority::medium},
                    PriorityCase{std::numeric_limits<qint64>::min(), Priority::low}, PriorityCase{0, Priority::low},
                    PriorityCase{3, Priority::low}, PriorityCase{4, Priority::medium},
                    PriorityCase{5, Priority::medium}, PriorityCase{6, Priority::medium},
                    PriorityCase{7, Priority::high}, PriorityCase{8, Priority::high},
                    PriorityCase{10, Priority::high},
                    PriorityCase{std::numeric_limits<qint64>::max(), Priority::high}));

TEST(PriorityWriting, writesThreeFiveEightAndReadsThemBack)
{
    EXPECT_EQ(priorityScore(Priority::low), 3);
    EXPECT_EQ(priorityScore(Priority::medium), 5);
    EXPECT_EQ(priorityScore(Priority::high), 8);
    for (const Priority priority : allCases<Priority>())
        EXPECT_EQ(priorityFromScore(priorityScore(priority)), priority);
}

class MakeItem : public testing::Test
{
protected:
    void SetUp() override { Clock::setCurrent(&clock); }
    void TearDown() override { Clock::setCurrent(nullptr); }

    static ItemRecord minimalRecord()
    {
        return ItemRecord{.id = "i1",
                          .user_id = "u1",
                          .type = "task",
                          .name = "Call Ann",
                          .complete = false,
                          .created_at = "2026-03-03T09:30:00.123456+00:00"};
    }

    const QDateTime now{QDate(2026, 3, 5), QTime(12, 0), Qt::UTC};
    ManualClock clock{now};
};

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
    const Item expected{
        .id = "i1",
        .userID = "u1",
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

} // namespace
