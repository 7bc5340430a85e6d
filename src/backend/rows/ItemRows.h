#pragma once

#include "backend/rows/RowCodec.h"
#include "model/FieldEdit.h"

#include <QList>
#include <QString>

#include <optional>
#include <string_view>

namespace wenu {

// Rows of the items and calendar_days tables and the bodies written to them.
// Field names are the column names; see RowCodec.h for the coding rules.
//
// The item row is written once over its text type: QString for the records
// callers keep, std::string_view for the rows decodeItems() turns into items
// while the response is decoded, so the columns an Item drops never become
// QStrings.

// The embedded calendar_days object of an item.
template <typename Text>
struct BasicCalendarDayRelation
{
    std::optional<Text> date{};

    bool operator==(const BasicCalendarDayRelation &) const = default;
};

// The embedded projects object of an item.
template <typename Text>
struct BasicProjectRelation
{
    std::optional<Text> name{};

    bool operator==(const BasicProjectRelation &) const = default;
};

// One items row as read with ItemRecord::select.
template <typename Text>
struct BasicItemRecord
{
    // Every items read, and every write returning its row, asks for these columns.
    static constexpr char select[] = "*, calendar_days(date), projects(name)";

    Text id;
    Text user_id;
    Text type;
    std::optional<Text> project_id{};
    std::optional<Text> calendar_day_id{};
    Text name;
    std::optional<Text> description{};
    std::optional<Text> notes{};
    bool complete = false;
    std::optional<qint64> priority{};
    std::optional<qint64> urgency_score{};
    std::optional<Text> urgency_reason{};
    std::optional<Text> due_date{};
    std::optional<qint64> sort_index{};
    std::optional<qint64> expected_time{};
    std::optional<bool> recurring{};
    std::optional<QList<qint64>> consistency_days{};
    std::optional<Text> parent_recurring_id{};
    std::optional<Text> parent_item_id{};
    Text created_at;
    std::optional<Text> updated_at{};
    std::optional<BasicCalendarDayRelation<Text>> calendar_days{};
    std::optional<BasicProjectRelation<Text>> projects{};

    bool operator==(const BasicItemRecord &) const = default;
};

using CalendarDayRelation = BasicCalendarDayRelation<QString>;
using ProjectRelation = BasicProjectRelation<QString>;
using ItemRecord = BasicItemRecord<QString>;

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

// The task editor's update: absent fields keep their stored values; the
// clearable ones are cleared only when the edit says so.
struct ItemUpdatePayload
{
    std::optional<QString> name{};
    FieldEdit<QString> description{};
    FieldEdit<QString> notes{};
    std::optional<QString> type{};
    std::optional<qint64> priority{};
    FieldEdit<qint64> expected_time{};
    FieldEdit<QString> project_id{};
    FieldEdit<QString> calendar_day_id{};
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

// A stored item's sort index, as one row of an upsert on id. Postgres checks
// the NOT NULL columns of an upsert's rows before it finds the stored row, so
// each carries user_id, type and name as they were read.
struct SortIndexUpsertPayload
{
    QString id;
    QString user_id;
    QString type;
    QString name;
    qint64 sort_index = 0;

    bool operator==(const SortIndexUpsertPayload &) const = default;
};

struct CalendarDayInsertPayload
{
    QString user_id;
    QString date; // "yyyy-MM-dd", see CalendarDayFormatter

    bool operator==(const CalendarDayInsertPayload &) const = default;
};

} // namespace wenu
