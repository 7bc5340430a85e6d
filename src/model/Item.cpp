/*
 * Checks and builds subtask inputs, predicts an item after an edit, and converts items and item
 * inputs to and from JSON. An item input's clearable fields travel as edits that say keep, set or
 * clear, and they are resolved against the stored item only when the input is applied. Writers and
 * readers must agree on every key, and the readers fill their structs by position, so a new member
 * needs a matching change in the struct, the writer and the reader.
 */
#include "model/Item.h"

#include "model/InputText.h"

namespace wenu {

std::optional<SubtaskInput> makeSubtaskInput(const Item &parent, const QString &nameText, const QDateTime &dueDate,
                                             const QDateTime &parentDueDate, const QString &estimateText,
                                             Priority priority, const std::optional<QString> &chosenProjectId)
{
    const QString name = trimmedOfBlanks(nameText);
    // A due date equal to the parent's passes; only a later one is refused. The name is tested
    // after trimming, so one made of blanks alone counts as empty.
    if (name.isEmpty() || dueDate > parentDueDate)
        return std::nullopt;
    // The estimate is required: empty text, "1.5" or "30 min" gives no subtask at all, while "30"
    // gives 30.
    const std::optional<qint64> estimate = parseWholeNumber(estimateText);
    if (!estimate)
        return std::nullopt;
    return SubtaskInput{
        name,
        parent.id,
        dueDate,
        *estimate,
        std::nullopt,
        priority,
        chosenProjectId ? chosenProjectId : parent.projectId,
    };
}

QJsonObject toJson(const Item &item)
{
    QJsonObject json;
    putJson(json, "id", item.id);
    putJson(json, "userID", item.userId);
    putJson(json, "name", item.name);
    putJson(json, "description", item.description);
    putJson(json, "type", item.type);
    putJson(json, "projectName", item.projectName);
    putJson(json, "projectId", item.projectId);
    putJson(json, "expectedMinutes", item.expectedMinutes);
    putJson(json, "complete", item.complete);
    putJson(json, "createdAt", item.createdAt);
    putJson(json, "calendarDate", item.calendarDate);
    putJson(json, "priority", item.priority);
    putJson(json, "sortIndex", item.sortIndex);
    putJson(json, "recurring", item.recurring);
    putJson(json, "consistencyDays", item.consistencyDays);
    putJson(json, "parentRecurringId", item.parentRecurringId);
    putJson(json, "parentItemId", item.parentItemId);
    putJson(json, "parentTaskName", item.parentTaskName);
    return json;
}

template <>
std::optional<Item> fromJson<Item>(const QJsonValue &json, QString *error)
{
    JsonReader r(json, error);
    // Braced initialisation reads the keys in declared order, so the first failure is reported.
    return r.finish(Item{
        r.text("id"),
        r.text("userID"),
        r.text("name"),
        r.optionalText("description"),
        r.enumeration<ItemType>("type"),
        r.optionalText("projectName"),
        r.optionalText("projectId"),
        r.optionalInteger("expectedMinutes"),
        r.flag("complete"),
        r.dateTime("createdAt"),
        r.optionalDateTime("calendarDate"),
        r.enumeration<Priority>("priority"),
        r.optionalInteger("sortIndex"),
        r.flag("recurring"),
        r.integerList("consistencyDays"),
        r.optionalText("parentRecurringId"),
        r.optionalText("parentItemId"),
        r.optionalText("parentTaskName"),
    });
}

QJsonObject toJson(const ItemInput &input)
{
    QJsonObject json;
    putJson(json, "name", input.name);
    putJson(json, "description", input.description);
    putJson(json, "type", input.type);
    putJson(json, "projectName", input.projectName);
    putJson(json, "projectId", input.projectId);
    putJson(json, "expectedMinutes", input.expectedMinutes);
    putJson(json, "priority", input.priority);
    putJson(json, "calendarDate", input.calendarDate);
    putJson(json, "recurring", input.recurring);
    putJson(json, "consistencyDays", input.consistencyDays);
    putJson(json, "parentItemId", input.parentItemId);
    return json;
}

template <>
std::optional<ItemInput> fromJson<ItemInput>(const QJsonValue &json, QString *error)
{
    JsonReader r(json, error);
    // The clearable fields go through edit, which is handed the reader for the plain value,
    // whereas calendarDate and parentItemId are ordinary optionals and can't express clearing.
    return r.finish(ItemInput{
        r.text("name"),
        r.edit("description", &JsonReader::optionalText),
        r.enumeration<ItemType>("type"),
        r.edit("projectName", &JsonReader::optionalText),
        r.edit("projectId", &JsonReader::optionalText),
        r.edit("expectedMinutes", &JsonReader::optionalInteger),
        r.enumeration<Priority>("priority"),
        r.optionalDateTime("calendarDate"),
        r.flag("recurring"),
        r.integerList("consistencyDays"),
        r.optionalText("parentItemId"),
    });
}

Item applyingInput(const Item &item, const ItemInput &input)
{
    // The copy carries over whatever the input has no say in, such as id, owner, completion,
    // creation time, sort index and parentRecurringId.
    Item edited = item;
    edited.name = input.name;
    // With 30 stored minutes, for example, keep leaves 30, set to 45 gives 45, and clear leaves
    // none; the description and project name follow the same rule.
    edited.description = input.description.appliedTo(item.description);
    edited.projectName = input.projectName.appliedTo(item.projectName);
    edited.expectedMinutes = input.expectedMinutes.appliedTo(item.expectedMinutes);
    edited.priority = input.priority;
    edited.recurring = input.recurring;
    edited.consistencyDays = input.consistencyDays;
    // The recurring flag outranks the input's type: a task input with the flag set becomes a
    // recurring item.
    edited.type = input.recurring ? ItemType::recurring : input.type;
    // For an item that doesn't recur, an absent day means "unchanged", so this edit can move a day
    // but not remove it.
    edited.calendarDate =
        input.recurring ? std::nullopt : (input.calendarDate ? input.calendarDate : item.calendarDate);
    // Emptied even when the input names a project or parent, so the result may show a new project
    // name with no project id beside it.
    edited.projectId = std::nullopt;
    edited.parentItemId = std::nullopt;
    edited.parentTaskName = std::nullopt;
    return edited;
}

} // namespace wenu
