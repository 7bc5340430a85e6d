#pragma once

#include "RowCodec.h"

#include <QList>
#include <QString>

#include <optional>

// Rows of the items and calendar_days tables and the bodies written to them.
// Field names are the column names; see RowCodec.h for the coding rules.

// The embedded calendar_days object of an item.
struct CalendarDayRelation
{
    std::optional<QString> date{};

    bool operator==(const CalendarDayRelation &) const = default;
};

// The embedded projects object of an item.
struct ProjectRelation
{
    std::optional<QString> name{};

    bool operator==(const ProjectRelation &) const = default;
};

// One items row as read with ItemRecord::select.
struct ItemRecord
{
    // Every items read, and every write returning its row, asks for these columns.
    static constexpr char select[] = "*, calendar_days(date), projects(name)";

    QString id;
    QString user_id;
    QString type;
    std::optional<QString> project_id{};
    std::optional<QString> calendar_day_id{};
    QString name;
    std::optional<QString> description{};
    std::optional<QString> notes{};
    bool complete = false;
    std::optional<qint64> priority{};
    std::optional<qint64> urgency_score{};
    std::optional<QString> urgency_reason{};
    std::optional<QString> due_date{};
    std::optional<qint64> sort_index{};
    std::optional<qint64> expected_time{};
    std::optional<bool> recurring{};
    std::optional<QList<qint64>> consistency_days{};
    std::optional<QString> parent_recurring_id{};
    std::optional<QString> parent_item_id{};
    QString created_at;
    std::optional<QString> updated_at{};
    std::optional<CalendarDayRelation> calendar_days{};
    std::optional<ProjectRelation> projects{};

    bool operator==(const ItemRecord &) const = default;
};

// One calendar_days row.
struct CalendarDayRecord
{
    static constexpr char select[] = "*";

    QString id;
    QString date;

    bool operator==(const CalendarDayRecord &) const = default;
};

struct ItemInsertPayload
{
    QString user_id;
    QString type;
    QString name;
    std::optional<QString> description{};
    std::optional<QString> notes{};
    bool complete = false;
    qint64 priority = 0;
    qint64 urgency_score = 0;
    std::optional<QString> urgency_reason{};
    std::optional<QString> parent_item_id{};
    std::optional<QString> calendar_day_id{};
    std::optional<QString> project_id{};
    std::optional<qint64> expected_time{};
    std::optional<qint64> sort_index{};
    bool recurring = false;
    std::optional<QList<qint64>> consistency_days{};
    std::optional<QString> parent_recurring_id{};

    bool operator==(const ItemInsertPayload &) const = default;
};

// The task editor's update: absent fields keep their stored values, so an
// update can never detach an item from its project or calendar day.
struct ItemUpdatePayload
{
    std::optional<QString> name{};
    std::optional<QString> description{};
    std::optional<QString> notes{};
    std::optional<QString> type{};
    std::optional<qint64> priority{};
    std::optional<qint64> expected_time{};
    std::optional<QString> project_id{};
    std::optional<QString> calendar_day_id{};
    std::optional<bool> recurring{};
    std::optional<QList<qint64>> consistency_days{};

    bool operator==(const ItemUpdatePayload &) const = default;
};

struct TogglePayload
{
    bool complete = false;

    bool operator==(const TogglePayload &) const = default;
};

struct SortIndexPayload
{
    qint64 sort_index = 0;

    bool operator==(const SortIndexPayload &) const = default;
};

struct CalendarDayInsertPayload
{
    QString user_id;
    QString date; // "yyyy-MM-dd", see CalendarDayFormatter

    bool operator==(const CalendarDayInsertPayload &) const = default;
};
