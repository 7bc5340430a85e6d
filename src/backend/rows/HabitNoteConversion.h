#pragma once

#include "backend/rows/HabitRows.h"
#include "backend/rows/NoteRows.h"

#include "model/Habit.h"
#include "model/Note.h"

#include <optional>

namespace wenu {

// The readers of habit, habit-log and note rows. Timestamps that do not parse
// fall back to the current time (created_at) or to absent (updated_at).

// consistency_days null is every weekday (0–6); active null is true.
Habit makeHabit(const HabitRecord &record);
// Absent when the log has no calendar day or its date is no "yyyy-MM-dd" day.
std::optional<HabitLog> makeHabitLog(const HabitLogWithDateRecord &record);
// A null title or body is the empty text.
Note makeNote(const NoteRecord &record);

} // namespace wenu
