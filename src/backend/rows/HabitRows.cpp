/*
 * Binds the fields of the habit records and payloads to their JSON names, one Columns
 * specialization per struct, and hands the four top-level structs to the row codec macros at the
 * end. The relation embedded in a log row has a list of its own but no macro line, as it is
 * reached through the log's calendar_days field.
 */
#include "backend/rows/HabitRows.h"

#include "backend/rows/RowCodecDetail.h"

namespace wenu {

template <>
struct Columns<HabitRecord>
{
    using R = HabitRecord;
    // The member pointers follow a renamed field or fail to build, but the quoted names are plain
    // text and have to be kept equal to the columns by hand.
    static constexpr auto list = std::tuple{
        column("id", &R::id),
        column("user_id", &R::user_id),
        column("name", &R::name),
        column("description", &R::description),
        column("target_per_week", &R::target_per_week),
        column("created_at", &R::created_at),
        column("updated_at", &R::updated_at),
        column("project_id", &R::project_id),
        column("project_name", &R::project_name),
        column("consistency_days", &R::consistency_days),
        column("active", &R::active),
    };
};

template <>
struct Columns<HabitLogWithDateRecord::CalendarDayRelation>
{
    static constexpr auto list = std::tuple{column("date", &HabitLogWithDateRecord::CalendarDayRelation::date)};
};

template <>
struct Columns<HabitLogWithDateRecord>
{
    using R = HabitLogWithDateRecord;
    // calendar_day_id is the log's own column, while calendar_days is the key of the embedded
    // object that the record's select asks for.
    static constexpr auto list = std::tuple{
        column("id", &R::id),
        column("habit_id", &R::habit_id),
        column("calendar_day_id", &R::calendar_day_id),
        column("value", &R::value),
        column("created_at", &R::created_at),
        column("calendar_days", &R::calendar_days),
    };
};

template <>
struct Columns<HabitInsertPayload>
{
    using P = HabitInsertPayload;
    static constexpr auto list = std::tuple{
        column("user_id", &P::user_id),         column("name", &P::name),
        column("description", &P::description), column("target_per_week", &P::target_per_week),
        column("project_id", &P::project_id),   column("consistency_days", &P::consistency_days),
        column("active", &P::active),
    };
};

template <>
struct Columns<HabitUpdatePayload>
{
    using P = HabitUpdatePayload;
    // Unlike the insert list, this one has no user_id, so an update cannot name another owner.
    static constexpr auto list = std::tuple{
        column("name", &P::name),
        column("description", &P::description),
        column("target_per_week", &P::target_per_week),
        column("active", &P::active),
        column("project_id", &P::project_id),
        column("consistency_days", &P::consistency_days),
    };
};

// These come last because a template specialization must be declared before its first use would
// instantiate it.
WENU_ROW_RECORD(HabitRecord)
WENU_ROW_RECORD(HabitLogWithDateRecord)
WENU_ROW_PAYLOAD(HabitInsertPayload)
WENU_ROW_PAYLOAD(HabitUpdatePayload)

} // namespace wenu
