/*
 * Ties each work-session struct to its table's columns: a Columns specialisation holds a
 * compile-time tuple that pairs a column name with a pointer to the member carrying it. The lists
 * of the full rows include id and created_at, while those of the insert and update bodies leave
 * them out. The compiler checks the member pointers but not the name strings, so a renamed column
 * has to be changed in its string by hand. The macro lines at the end name the row and body types
 * once all the lists are in place.
 */
#include "backend/rows/WorkSessionRows.h"

#include "backend/rows/RowCodecDetail.h"

namespace wenu {

template <>
struct Columns<WorkSessionRecord>
{
    using R = WorkSessionRecord;
    // name, end_time, duration_seconds and updated_at are optional members, so a session without
    // an end can be held as it is.
    static constexpr auto list = std::tuple{
        column("id", &R::id),
        column("user_id", &R::user_id),
        column("name", &R::name),
        column("start_time", &R::start_time),
        column("end_time", &R::end_time),
        column("duration_seconds", &R::duration_seconds),
        column("created_at", &R::created_at),
        column("updated_at", &R::updated_at),
    };
};

template <>
struct Columns<WorkSessionTaskRecord>
{
    using R = WorkSessionTaskRecord;
    static constexpr auto list = std::tuple{
        column("id", &R::id),
        column("work_session_id", &R::work_session_id),
        column("item_id", &R::item_id),
        column("duration_seconds", &R::duration_seconds),
        column("completed_at", &R::completed_at),
        column("created_at", &R::created_at),
    };
};

// Part of the joined task row below, not a row of its own, hence no macro line for it at the end.
template <>
struct Columns<ItemNameRelation>
{
    static constexpr auto list = std::tuple{column("name", &ItemNameRelation::name)};
};

template <>
struct Columns<WorkSessionTaskJoinedRecord>
{
    // The six plain columns plus items, seven in all; a column added to the plain list reaches
    // this one too. The plain list's pointers fit because a pointer to a base's member also works
    // on a derived object.
    static constexpr auto list = std::tuple_cat(Columns<WorkSessionTaskRecord>::list,
                                                std::tuple{column("items", &WorkSessionTaskJoinedRecord::items)});
};

template <>
struct Columns<WorkSessionDistractionRecord>
{
    using R = WorkSessionDistractionRecord;
    static constexpr auto list = std::tuple{
        column("id", &R::id),
        column("work_session_id", &R::work_session_id),
        column("description", &R::description),
        column("timestamp_seconds", &R::timestamp_seconds),
        column("duration_seconds", &R::duration_seconds),
        column("created_at", &R::created_at),
    };
};

template <>
struct Columns<WorkSessionNotificationRecord>
{
    using R = WorkSessionNotificationRecord;
    static constexpr auto list = std::tuple{
        column("id", &R::id),
        column("work_session_id", &R::work_session_id),
        column("message", &R::message),
        column("timestamp_seconds", &R::timestamp_seconds),
        column("created_at", &R::created_at),
    };
};

template <>
struct Columns<WorkSessionInsertPayload>
{
    using P = WorkSessionInsertPayload;
    static constexpr auto list = std::tuple{
        column("user_id", &P::user_id),
        column("name", &P::name),
        column("start_time", &P::start_time),
        column("end_time", &P::end_time),
        column("duration_seconds", &P::duration_seconds),
    };
};

template <>
struct Columns<WorkSessionUpdatePayload>
{
    using P = WorkSessionUpdatePayload;
    // user_id and start_time are not listed, so this body cannot change them. A rename sets name
    // and leaves the other two empty.
    static constexpr auto list = std::tuple{
        column("name", &P::name),
        column("end_time", &P::end_time),
        column("duration_seconds", &P::duration_seconds),
    };
};

template <>
struct Columns<WorkSessionTaskInsertPayload>
{
    using P = WorkSessionTaskInsertPayload;
    static constexpr auto list = std::tuple{
        column("work_session_id", &P::work_session_id),
        column("item_id", &P::item_id),
        column("duration_seconds", &P::duration_seconds),
        column("completed_at", &P::completed_at),
    };
};

template <>
struct Columns<WorkSessionDistractionInsertPayload>
{
    using P = WorkSessionDistractionInsertPayload;
    static constexpr auto list = std::tuple{
        column("work_session_id", &P::work_session_id),
        column("description", &P::description),
        column("timestamp_seconds", &P::timestamp_seconds),
        column("duration_seconds", &P::duration_seconds),
    };
};

template <>
struct Columns<WorkSessionDistractionUpdatePayload>
{
    // Not optional here, unlike in the insert body: closing a distraction carries a number, 0
    // unless set.
    static constexpr auto list = std::tuple{
        column("duration_seconds", &WorkSessionDistractionUpdatePayload::duration_seconds),
    };
};

template <>
struct Columns<WorkSessionNotificationInsertPayload>
{
    using P = WorkSessionNotificationInsertPayload;
    static constexpr auto list = std::tuple{
        column("work_session_id", &P::work_session_id),
        column("message", &P::message),
        column("timestamp_seconds", &P::timestamp_seconds),
    };
};

// These stay below the specialisations: C++ requires a template to be specialised before the first
// use that would instantiate it.
WENU_ROW_RECORD(WorkSessionRecord)
WENU_ROW_RECORD(WorkSessionTaskRecord)
WENU_ROW_RECORD(WorkSessionTaskJoinedRecord)
WENU_ROW_RECORD(WorkSessionDistractionRecord)
WENU_ROW_RECORD(WorkSessionNotificationRecord)
WENU_ROW_PAYLOAD(WorkSessionInsertPayload)
WENU_ROW_PAYLOAD(WorkSessionUpdatePayload)
WENU_ROW_PAYLOAD(WorkSessionTaskInsertPayload)
WENU_ROW_PAYLOAD(WorkSessionDistractionInsertPayload)
WENU_ROW_PAYLOAD(WorkSessionDistractionUpdatePayload)
WENU_ROW_PAYLOAD(WorkSessionNotificationInsertPayload)

} // namespace wenu
