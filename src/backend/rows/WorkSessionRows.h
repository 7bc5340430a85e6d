#pragma once

#include "backend/rows/RowCodec.h"

#include <QString>

#include <optional>

namespace wenu {

// Rows of work_sessions and its child tables (tasks, distractions, milestone
// notifications) and the bodies written to them. Field names are the column
// names; see RowCodec.h. Timestamps are text here: the conversions parse them,
// and written ones come from isoDateTimeText().

struct WorkSessionRecord
{
    static constexpr char select[] = "*";

    QString id;
    QString user_id;
    std::optional<QString> name{};
    QString start_time;
    std::optional<QString> end_time{};
    std::optional<qint64> duration_seconds{};
    QString created_at;
    std::optional<QString> updated_at{};

    bool operator==(const WorkSessionRecord &) const = default;
};

// A work_session_tasks row as its insert returns it.
struct WorkSessionTaskRecord
{
    static constexpr char select[] = "*";

    QString id;
    QString work_session_id;
    QString item_id;
    qint64 duration_seconds = 0;
    QString completed_at;
    QString created_at;

    bool operator==(const WorkSessionTaskRecord &) const = default;
};

// The embedded items object of a session task.
struct ItemNameRelation
{
    std::optional<QString> name{};

    bool operator==(const ItemNameRelation &) const = default;
};

// A work_session_tasks row read with the name of its item: the plain row's
// columns and the embedded item.
struct WorkSessionTaskJoinedRecord : WorkSessionTaskRecord
{
    static constexpr char select[] = "*, items(name)";

    std::optional<ItemNameRelation> items{};

    bool operator==(const WorkSessionTaskJoinedRecord &) const = default;
};

struct WorkSessionDistractionRecord
{
    static constexpr char select[] = "*";

    QString id;
    QString work_session_id;
    QString description;
    qint64 timestamp_seconds = 0;
    std::optional<qint64> duration_seconds{};
    QString created_at;

    bool operator==(const WorkSessionDistractionRecord &) const = default;
};

struct WorkSessionNotificationRecord
{
    static constexpr char select[] = "*";

    QString id;
    QString work_session_id;
    QString message;
    qint64 timestamp_seconds = 0;
    QString created_at;

    bool operator==(const WorkSessionNotificationRecord &) const = default;
};

struct WorkSessionInsertPayload
{
    QString user_id;
    std::optional<QString> name{};
    QString start_time;
    std::optional<QString> end_time{};
    std::optional<qint64> duration_seconds{};

    bool operator==(const WorkSessionInsertPayload &) const = default;
};

// Renaming or ending a session: absent fields keep their stored values.
struct WorkSessionUpdatePayload
{
    std::optional<QString> name{};
    std::optional<QString> end_time{};
    std::optional<qint64> duration_seconds{};

    bool operator==(const WorkSessionUpdatePayload &) const = default;
};

struct WorkSessionTaskInsertPayload
{
    QString work_session_id;
    QString item_id;
    qint64 duration_seconds = 0;
    QString completed_at;

    bool operator==(const WorkSessionTaskInsertPayload &) const = default;
};

struct WorkSessionDistractionInsertPayload
{
    QString work_session_id;
    QString description;
    qint64 timestamp_seconds = 0;
    std::optional<qint64> duration_seconds{};

    bool operator==(const WorkSessionDistractionInsertPayload &) const = default;
};

// Closes a distraction.
struct WorkSessionDistractionUpdatePayload
{
    qint64 duration_seconds = 0;

    bool operator==(const WorkSessionDistractionUpdatePayload &) const = default;
};

struct WorkSessionNotificationInsertPayload
{
    QString work_session_id;
    QString message;
    qint64 timestamp_seconds = 0;

    bool operator==(const WorkSessionNotificationInsertPayload &) const = default;
};

} // namespace wenu
