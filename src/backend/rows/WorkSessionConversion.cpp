/*
 * Builds work session values from decoded records, field by field, parsing the timestamp texts on
 * the way. A timestamp that does not parse never fails a conversion: a required one becomes the
 * current time, an optional one absent. The joined task form is reduced to the plain one, so both
 * share one conversion.
 */
#include "backend/rows/WorkSessionConversion.h"

#include "backend/rows/RowTimestamps.h"

namespace wenu {

WorkSession makeWorkSession(const WorkSessionRecord &record)
{
    // An end_time that does not parse gives the same result as a missing one.
    return WorkSession{
        .id = record.id,
        .userId = record.user_id,
        .name = record.name,
        .startTime = timestampOrNow(record.start_time),
        .endTime = timestampOrAbsent(record.end_time),
        .durationSeconds = record.duration_seconds,
        .createdAt = timestampOrNow(record.created_at),
        .updatedAt = timestampOrAbsent(record.updated_at),
    };
}

// The record holds no item name, so the caller supplies it, or nothing.
WorkSessionTask makeWorkSessionTask(const WorkSessionTaskRecord &record, std::optional<QString> itemName)
{
    return WorkSessionTask{
        .id = record.id,
        .workSessionId = record.work_session_id,
        .itemId = record.item_id,
        .durationSeconds = record.duration_seconds,
        .completedAt = timestampOrNow(record.completed_at),
        .createdAt = timestampOrNow(record.created_at),
        .itemName = std::move(itemName),
    };
}

WorkSessionTask makeWorkSessionTaskWithItemName(const WorkSessionTaskJoinedRecord &record)
{
    // Filled by position: the order must follow WorkSessionTaskRecord's fields, as two of the same
    // type swapped would still compile.
    const WorkSessionTaskRecord task{record.id,           record.work_session_id,
                                     record.item_id,      record.duration_seconds,
                                     record.completed_at, record.created_at};
    // The name is absent both without a joined item and when that item has no name.
    return makeWorkSessionTask(task, record.items ? record.items->name : std::nullopt);
}

WorkSessionDistraction makeWorkSessionDistraction(const WorkSessionDistractionRecord &record)
{
    // timestamp_seconds is passed on as it is; only created_at is a text to parse.
    return WorkSessionDistraction{
        .id = record.id,
        .workSessionId = record.work_session_id,
        .description = record.description,
        .timestampSeconds = record.timestamp_seconds,
        .durationSeconds = record.duration_seconds,
        .createdAt = timestampOrNow(record.created_at),
    };
}

WorkSessionNotification makeWorkSessionNotification(const WorkSessionNotificationRecord &record)
{
    return WorkSessionNotification{
        .id = record.id,
        .workSessionId = record.work_session_id,
        .message = record.message,
        .timestampSeconds = record.timestamp_seconds,
        .createdAt = timestampOrNow(record.created_at),
    };
}

} // namespace wenu
