/*
 * Pairs the column keys of the notes table with the members of the row read from it and of the
 * bodies for inserting and updating a note.
 */
#include "backend/rows/NoteRows.h"

#include "backend/rows/RowCodecDetail.h"

namespace wenu {

template <>
struct Columns<NoteRecord>
{
    using R = NoteRecord;
    // project_name is read as a column of the note itself, not from an embedded projects object as
    // items do.
    static constexpr auto list = std::tuple{
        column("id", &R::id),
        column("user_id", &R::user_id),
        column("title", &R::title),
        column("body", &R::body),
        column("calendar_day_id", &R::calendar_day_id),
        column("project_id", &R::project_id),
        column("project_name", &R::project_name),
        column("created_at", &R::created_at),
        column("updated_at", &R::updated_at),
    };
};

template <>
struct Columns<NoteInsertPayload>
{
    using P = NoteInsertPayload;
    static constexpr auto list = std::tuple{
        column("user_id", &P::user_id),
        column("title", &P::title),
        column("body", &P::body),
        column("calendar_day_id", &P::calendar_day_id),
    };
};

template <>
struct Columns<NoteUpdatePayload>
{
    // Both members are plain optionals, not FieldEdit, so an update can tell absent from given but
    // has no separate state for clearing.
    static constexpr auto list = std::tuple{
        column("title", &NoteUpdatePayload::title),
        column("body", &NoteUpdatePayload::body),
    };
};

WENU_ROW_RECORD(NoteRecord)
WENU_ROW_PAYLOAD(NoteInsertPayload)
WENU_ROW_PAYLOAD(NoteUpdatePayload)

} // namespace wenu
