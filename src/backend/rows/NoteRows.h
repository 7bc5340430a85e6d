#pragma once

#include "backend/rows/RowCodec.h"

#include <QString>

#include <optional>

namespace wenu {

// Rows of the notes table and the bodies written to it.
// Field names are the column names; see RowCodec.h for the coding rules.

struct NoteRecord
{
    static constexpr char select[] = "*";

    QString id;
    QString user_id;
    std::optional<QString> title{};
    std::optional<QString> body{};
    std::optional<QString> calendar_day_id{};
    std::optional<QString> project_id{};
    std::optional<QString> project_name{};
    QString created_at;
    std::optional<QString> updated_at{};

    bool operator==(const NoteRecord &) const = default;
};

struct NoteInsertPayload
{
    QString user_id;
    QString title;
    QString body;
    std::optional<QString> calendar_day_id{};

    bool operator==(const NoteInsertPayload &) const = default;
};

struct NoteUpdatePayload
{
    std::optional<QString> title{};
    std::optional<QString> body{};

    bool operator==(const NoteUpdatePayload &) const = default;
};

} // namespace wenu
