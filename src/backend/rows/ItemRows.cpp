/*
 * Pairs the column keys of the items and calendar_days tables with struct members, one constexpr
 * list per struct, for reading rows and writing bodies. The macro lines at the end name the
 * structs used as whole rows or bodies; they come last because a specialization must be declared
 * before the first use that would instantiate it. A pointer to a missing member fails to compile,
 * but a misspelled key string does not, so keys have to be checked against the table.
 */
#include "backend/rows/ItemRows.h"

#include "backend/rows/RowCodecDetail.h"

namespace wenu {

// Partial over Text, so the QString and std::string_view item rows share one list. It has no macro
// line below, being reached through the item's calendar_days member.
template <typename Text>
struct Columns<BasicCalendarDayRelation<Text>>
{
    static constexpr auto list = std::tuple{column("date", &BasicCalendarDayRelation<Text>::date)};
};

template <typename Text>
struct Columns<BasicProjectRelation<Text>>
{
    static constexpr auto list = std::tuple{column("name", &BasicProjectRelation<Text>::name)};
};

template <typename Text>
struct Columns<BasicItemRecord<Text>>
{
    using R = BasicItemRecord<Text>;
    // Plain columns arrive through the * in BasicItemRecord::select; calendar_days and projects
    // arrive because it embeds those tables. Another embedded table needs a select entry, a member
    // and an entry here.
    static constexpr auto list = std::tuple{
        column("id", &R::id),
        column("user_id", &R::user_id),
        column("type", &R::type),
        column("project_id", &R::project_id),
        column("calendar_day_id", &R::calendar_day_id),
        column("name", &R::name),
        column("description", &R::description),
        column("notes", &R::notes),
        column("complete", &R::complete),
        column("priority", &R::priority),
        column("urgency_score", &R::urgency_score),
        column("urgency_reason", &R::urgency_reason),
        column("due_date", &R::due_date),
        column("sort_index", &R::sort_index),
        column("expected_time", &R::expected_time),
        column("recurring", &R::recurring),
        column("consistency_days", &R::consistency_days),
        column("parent_recurring_id", &R::parent_recurring_id),
        column("parent_item_id", &R::parent_item_id),
        column("created_at", &R::created_at),
        column("updated_at", &R::updated_at),
        column("calendar_days", &R::calendar_days),
        column("projects", &R::projects),
    };
};

template <>
struct Columns<CalendarDayRecord>
{
    // user_id, which CalendarDayInsertPayload writes to the same table, has no entry, so no member
    // receives it although the select is *.
    static constexpr auto list = std::tuple{
        column("id", &CalendarDayRecord::id),
        column("date", &CalendarDayRecord::date),
    };
};

template <>
struct Columns<ItemInsertPayload>
{
    using P = ItemInsertPayload;
    // The row's id, created_at and updated_at have no entry, so an insert body cannot set them.
    static constexpr auto list = std::tuple{
        column("user_id", &P::user_id),
        column("type", &P::type),
        column("name", &P::name),
        column("description", &P::description),
        column("notes", &P::notes),
        column("complete", &P::complete),
        column("priority", &P::priority),
        column("urgency_score", &P::urgency_score),
        column("urgency_reason", &P::urgency_reason),
        column("parent_item_id", &P::parent_item_id),
        column("calendar_day_id", &P::calendar_day_id),
        column("project_id", &P::project_id),
        column("expected_time", &P::expected_time),
        column("sort_index", &P::sort_index),
        column("recurring", &P::recurring),
        column("consistency_days", &P::consistency_days),
        column("parent_recurring_id", &P::parent_recurring_id),
    };
};

template <>
struct Columns<ItemUpdatePayload>
{
    using P = ItemUpdatePayload;
    // complete and sort_index are left out and have payloads of their own below, so an edit cannot
    // carry an outdated completion state or position.
    static constexpr auto list = std::tuple{
        column("name", &P::name),
        column("description", &P::description),
        column("notes", &P::notes),
        column("type", &P::type),
        column("priority", &P::priority),
        column("expected_time", &P::expected_time),
        column("project_id", &P::project_id),
        column("calendar_day_id", &P::calendar_day_id),
        column("recurring", &P::recurring),
        column("consistency_days", &P::consistency_days),
    };
};

template <>
struct Columns<TogglePayload>
{
    static constexpr auto list = std::tuple{column("complete", &TogglePayload::complete)};
};

template <>
struct Columns<SortIndexPayload>
{
    static constexpr auto list = std::tuple{column("sort_index", &SortIndexPayload::sort_index)};
};

template <>
struct Columns<SortIndexUpsertPayload>
{
    using P = SortIndexUpsertPayload;
    // Unlike SortIndexPayload, the body itself says which row it means, through id.
    static constexpr auto list = std::tuple{
        column("id", &P::id),     column("user_id", &P::user_id),       column("type", &P::type),
        column("name", &P::name), column("sort_index", &P::sort_index),
    };
};

template <>
struct Columns<CalendarDayInsertPayload>
{
    static constexpr auto list = std::tuple{
        column("user_id", &CalendarDayInsertPayload::user_id),
        column("date", &CalendarDayInsertPayload::date),
    };
};

// The view row's std::string_view fields own no text: they are valid only while the bytes they
// point into stay alive and unchanged.
WENU_ROW_RECORD(ItemRecord)
WENU_ROW_VIEW(BasicItemRecord<std::string_view>)
WENU_ROW_RECORD(CalendarDayRecord)
WENU_ROW_PAYLOAD(ItemInsertPayload)
WENU_ROW_PAYLOAD(ItemUpdatePayload)
WENU_ROW_PAYLOAD(TogglePayload)
WENU_ROW_PAYLOAD(SortIndexPayload)
WENU_ROW_PAYLOAD(SortIndexUpsertPayload)
WENU_ROW_PAYLOAD(CalendarDayInsertPayload)

} // namespace wenu
