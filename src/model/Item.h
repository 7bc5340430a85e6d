#pragma once

#include "model/EnumTraits.h"
#include "model/FieldEdit.h"
#include "model/ModelJson.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace wenu {

enum class ItemType { task, event, recurring };

template <>
struct EnumTraits<ItemType>
{
    static constexpr std::array<EnumCase<ItemType>, 3> cases{{
        {ItemType::task, u"task"},
        {ItemType::event, u"event"},
        {ItemType::recurring, u"recurring"},
    }};
};

inline size_t qHash(ItemType value, size_t seed = 0)
{
    return qHashRawValue(value, seed);
}

enum class Priority { low, medium, high };

template <>
struct EnumTraits<Priority>
{
    static constexpr std::array<EnumCase<Priority>, 3> cases{{
        {Priority::low, u"low"},
        {Priority::medium, u"medium"},
        {Priority::high, u"high"},
    }};
};

inline size_t qHash(Priority value, size_t seed = 0)
{
    return qHashRawValue(value, seed);
}

// A task, an event, a recurring-task definition, one day's completion of a recurring task,
// or a subtask. Identified by `id`; a temporary item carries userId "local".
struct Item
{
    QString id;
    QString userId;
    QString name;
    std::optional<QString> description;
    ItemType type;
    std::optional<QString> projectName;
    std::optional<QString> projectId;
    std::optional<qint64> expectedMinutes;
    bool complete;
    QDateTime createdAt;
    std::optional<QDateTime> calendarDate;
    Priority priority;
    std::optional<qint64> sortIndex;
    bool recurring;
    QList<qint64> consistencyDays; // 0 = Sunday ... 6 = Saturday
    std::optional<QString> parentRecurringId;
    std::optional<QString> parentItemId;
    std::optional<QString> parentTaskName;

    bool operator==(const Item &) const = default;
};
// Every member (Qt's shared types, optionals of them, plain values) holds no
// pointer into itself, so a list of items may move them as bytes.
} // namespace wenu

Q_DECLARE_TYPEINFO(wenu::Item, Q_RELOCATABLE_TYPE);

namespace wenu {

// What the task editor fills in for a new or changed item. The clearable fields
// say whether an update keeps, sets or clears them; a new item starts with the
// set ones only.
struct ItemInput
{
    QString name;
    FieldEdit<QString> description;
    ItemType type;
    FieldEdit<QString> projectName;
    FieldEdit<QString> projectId;
    FieldEdit<qint64> expectedMinutes;
    Priority priority;
    std::optional<QDateTime> calendarDate;
    bool recurring;
    QList<qint64> consistencyDays;
    std::optional<QString> parentItemId;

    bool operator==(const ItemInput &) const = default;
};

// The item as an edit with this input leaves it, before the backend's answer:
// kept fields stay, a recurring input drops the calendar day, an absent day
// keeps the item's own, and the fields only a reload knows (project id,
// parent) are emptied.
Item applyingInput(const Item &item, const ItemInput &input);

// What the task editor fills in for a new subtask; it has no JSON form.
struct SubtaskInput
{
    QString name;
    QString parentItemId;
    QDateTime dueDate;
    qint64 expectedMinutes;
    std::optional<QString> notes;
    Priority priority;
    std::optional<QString> projectId;

    bool operator==(const SubtaskInput &) const = default;
};

// The task editor's rule for adding a subtask to `parent`: nothing unless the name, trimmed of
// spaces and tabs, is not empty, `dueDate` is not later than `parentDueDate` (the editor's due
// date, compared as instants) and `estimateText` is a whole number (optional sign, decimal
// digits). The project is the chosen one, else the parent's.
std::optional<SubtaskInput> makeSubtaskInput(const Item &parent, const QString &nameText, const QDateTime &dueDate,
                                             const QDateTime &parentDueDate, const QString &estimateText,
                                             Priority priority, const std::optional<QString> &chosenProjectId);

QJsonObject toJson(const Item &item);
QJsonObject toJson(const ItemInput &input);

template <>
std::optional<Item> fromJson<Item>(const QJsonValue &json, QString *error);
template <>
std::optional<ItemInput> fromJson<ItemInput>(const QJsonValue &json, QString *error);

} // namespace wenu
