#pragma once

#include "backend/rows/RowCodec.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace wenu {

// Rows of the habit_definitions and habit_logs tables and the bodies written to
// habit_definitions. Field names are the column names; see RowCodec.h.

struct HabitRecord
{
    static constexpr char select[] = "*";

    QString id;
    QString user_id;
    QString name;
    std::optional<QString> description{};
    qint64 target_per_week = 0;
    QString created_at;
    std::optional<QString> updated_at{};
    std::optional<QString> project_id{};
    std::optional<QString> project_name{};
    std::optional<QList<qint64>> consistency_days{};
    std::optional<bool> active{};

    bool operator==(const HabitRecord &) const = default;
};

// One habit_logs row with the date of its calendar day. Unlike other records,
// created_at is read as a timestamp while decoding: a text that is none fails
// the whole response.
struct HabitLogWithDateRecord
{
    static constexpr char select[] = "*, calendar_days(date)";

    // An embedded object must carry its date; a null object reads as absent.
    struct CalendarDayRelation
    {
        QString date;

        bool operator==(const CalendarDayRelation &) const = default;
    };

    QString id;
    QString habit_id;
    QString calendar_day_id;
    qint64 value = 0;
    QDateTime created_at;
    std::optional<CalendarDayRelation> calendar_days{};

    bool operator==(const HabitLogWithDateRecord &) const = default;
};

struct HabitInsertPayload
{
    QString user_id;
    QString name;
    std::optional<QString> description{};
    qint64 target_per_week = 0;
    std::optional<QString> project_id{};
    std::optional<QList<qint64>> consistency_days{};
    std::optional<bool> active{};

    bool operator==(const HabitInsertPayload &) const = default;
};

struct HabitUpdatePayload
{
    std::optional<QString> name{};
    std::optional<QString> description{};
    std::optional<qint64> target_per_week{};
    std::optional<bool> active{};
    std::optional<QString> project_id{};
    std::optional<QList<qint64>> consistency_days{};

    bool operator==(const HabitUpdatePayload &) const = default;
};

} // namespace wenu
