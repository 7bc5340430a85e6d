#include "ItemConversion.h"

#include "CalendarDayFormatter.h"
#include "IsoTimestamp.h"

#include <Clock.h>

namespace {

// The embedded day is a plain "yyyy-MM-dd" (local midnight), but a full
// timestamp is read as the instant it names.
std::optional<QDateTime> calendarDate(const std::optional<CalendarDayRelation> &day)
{
    if (!day || !day->date)
        return std::nullopt;
    if (std::optional<QDateTime> instant = IsoTimestamp::parse(*day->date))
        return instant;
    return CalendarDayFormatter::parse(*day->date);
}

} // namespace

qint64 priorityScore(Priority priority)
{
    switch (priority) {
    case Priority::low:
        return 3;
    case Priority::medium:
        return 5;
    case Priority::high:
        return 8;
    }
    return 5;
}

Priority priorityFromScore(std::optional<qint64> score)
{
    if (!score)
        return Priority::medium;
    if (*score <= 3)
        return Priority::low;
    if (*score <= 6)
        return Priority::medium;
    return Priority::high;
}

Item makeItem(const ItemRecord &record)
{
    return makeItem(ItemRecord(record));
}

Item makeItem(ItemRecord &&record)
{
    std::optional<QDateTime> createdAt = IsoTimestamp::parse(record.created_at);
    return Item{
        .id = std::move(record.id),
        .userID = std::move(record.user_id),
        .name = std::move(record.name),
        .description = std::move(record.description),
        .type = fromRawValue<ItemType>(record.type).value_or(ItemType::task),
        .projectName = record.projects ? std::move(record.projects->name) : std::nullopt,
        .projectId = std::move(record.project_id),
        .expectedMinutes = record.expected_time,
        .complete = record.complete,
        .createdAt = createdAt ? *std::move(createdAt) : Clock::current().now(),
        .calendarDate = calendarDate(record.calendar_days),
        .priority = priorityFromScore(record.priority),
        .sortIndex = record.sort_index,
        .recurring = record.recurring.value_or(false),
        .consistencyDays = std::move(record.consistency_days).value_or(QList<qint64>{}),
        .parentRecurringId = std::move(record.parent_recurring_id),
        .parentItemId = std::move(record.parent_item_id),
        .parentTaskName = std::nullopt,
    };
}
