#pragma once

#include "backend/rows/RowCodec.h"
#include "model/FieldEdit.h"

#include <QString>

#include <optional>

namespace wenu {

// Rows of the projects table and the bodies written to it.
// Field names are the column names; see RowCodec.h for the coding rules.

struct ProjectRecord
{
    static constexpr char select[] = "*";

    QString id;
    QString user_id;
    QString name;
    std::optional<QString> description{};
    QString status;
    bool completed = false;
    std::optional<qint64> progress{};
    std::optional<QString> pillar_id{};
    std::optional<QString> goal{};
    std::optional<QString> timeline{};
    std::optional<QString> start_date{};
    std::optional<QString> end_date{};
    std::optional<qint64> color_index{};

    bool operator==(const ProjectRecord &) const = default;
};

struct ProjectInsertPayload
{
    QString user_id;
    QString name;
    std::optional<QString> description{};
    QString status;
    qint64 progress = 0;
    std::optional<QString> pillar_id{};
    std::optional<QString> goal{};
    std::optional<QString> timeline{};
    std::optional<QString> start_date{};
    std::optional<QString> end_date{};
    std::optional<qint64> color_index{};

    bool operator==(const ProjectInsertPayload &) const = default;
};

// Absent fields keep their stored values; the clearable ones are cleared only
// when the edit says so.
struct ProjectUpdatePayload
{
    std::optional<QString> name{};
    FieldEdit<QString> description{};
    std::optional<QString> status{};
    std::optional<bool> completed{};
    FieldEdit<QString> goal{};
    FieldEdit<QString> timeline{};
    FieldEdit<QString> start_date{};
    FieldEdit<QString> end_date{};
    FieldEdit<qint64> color_index{};

    bool operator==(const ProjectUpdatePayload &) const = default;
};

} // namespace wenu
