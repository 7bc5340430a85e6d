/*
 * Pairs the column keys of the projects table with the members of the row read from it and of the
 * insert and update bodies. The three lists differ on purpose in which columns they cover, so a
 * new column has to be placed in each one that should carry it.
 */
#include "backend/rows/ProjectRows.h"

#include "backend/rows/RowCodecDetail.h"

namespace wenu {

template <>
struct Columns<ProjectRecord>
{
    using R = ProjectRecord;
    static constexpr auto list = std::tuple{
        column("id", &R::id),
        column("user_id", &R::user_id),
        column("name", &R::name),
        column("description", &R::description),
        column("status", &R::status),
        column("completed", &R::completed),
        column("progress", &R::progress),
        column("pillar_id", &R::pillar_id),
        column("goal", &R::goal),
        column("timeline", &R::timeline),
        column("start_date", &R::start_date),
        column("end_date", &R::end_date),
        column("color_index", &R::color_index),
    };
};

template <>
struct Columns<ProjectInsertPayload>
{
    using P = ProjectInsertPayload;
    // completed has no entry, so an insert body says nothing about it; completion can be sent with
    // an update.
    static constexpr auto list = std::tuple{
        column("user_id", &P::user_id),
        column("name", &P::name),
        column("description", &P::description),
        column("status", &P::status),
        column("progress", &P::progress),
        column("pillar_id", &P::pillar_id),
        column("goal", &P::goal),
        column("timeline", &P::timeline),
        column("start_date", &P::start_date),
        column("end_date", &P::end_date),
        column("color_index", &P::color_index),
    };
};

template <>
struct Columns<ProjectUpdatePayload>
{
    using P = ProjectUpdatePayload;
    // progress and pillar_id can be set on insert but have no entry here. name, status and
    // completed are plain optionals and can be replaced but not cleared, while the FieldEdit
    // members can also be cleared.
    static constexpr auto list = std::tuple{
        column("name", &P::name),
        column("description", &P::description),
        column("status", &P::status),
        column("completed", &P::completed),
        column("goal", &P::goal),
        column("timeline", &P::timeline),
        column("start_date", &P::start_date),
        column("end_date", &P::end_date),
        column("color_index", &P::color_index),
    };
};

WENU_ROW_RECORD(ProjectRecord)
WENU_ROW_PAYLOAD(ProjectInsertPayload)
WENU_ROW_PAYLOAD(ProjectUpdatePayload)

} // namespace wenu
