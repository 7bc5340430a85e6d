/*
 * Turns decoded habit, habit-log and note rows into model values, copying plain fields and
 * settling nulls on the way. Habits and notes always convert, while a log without a usable day
 * yields nothing, so its caller must expect fewer logs than rows.
 */
#include "backend/rows/HabitNoteConversion.h"

#include "backend/rows/CalendarDayFormatter.h"

#include "backend/rows/RowTimestamps.h"

namespace wenu {

Habit makeHabit(const HabitRecord &record)
{
    // Only null gets the default week: a list that is present but empty stays empty. The row's
    // updated_at is not carried over.
    return Habit{
        .id = record.id,
        .userId = record.user_id,
        .name = record.name,
        .description = record.description,
        .targetPerWeek = record.target_per_week,
        .createdAt = timestampOrNow(record.created_at),
        .projectId = record.project_id,
        .projectName = record.project_name,
        .consistencyDays = record.consistency_days.value_or(QList<qint64>{0, 1, 2, 3, 4, 5, 6}),
        .active = record.active.value_or(true),
    };
}

std::optional<HabitLog> makeHabitLog(const HabitLogWithDateRecord &record)
{
    if (!record.calendar_days)
        return std::nullopt;
    // The local day becomes a UTC instant: at UTC+2, "2024-03-05" gives 2024-03-04 22:00 UTC.
    std::optional<QDateTime> day = CalendarDayFormatter::parse(record.calendar_days->date);
    if (!day)
        return std::nullopt;
    return HabitLog{
        .id = record.id,
        .habitId = record.habit_id,
        .value = record.value,
        .loggedAt = record.created_at,
        .calendarDate = std::move(day),
    };
}

Note makeNote(const NoteRecord &record)
{
    return Note{
        .id = record.id,
        .userId = record.user_id,
        .title = record.title.value_or(QString()),
        .body = record.body.value_or(QString()),
        .createdAt = timestampOrNow(record.created_at),
        .updatedAt = timestampOrAbsent(record.updated_at),
        .projectId = record.project_id,
        .projectName = record.project_name,
    };
}

} // namespace wenu
