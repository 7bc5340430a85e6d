/*
 * Builds a habit input from typed text, applies an input to a stored habit, and converts habits,
 * their logs and inputs to and from JSON. Each reader repeats the key spellings of its writer,
 * mixed forms such as "userID" and "projectId" included, so a key must change on both sides
 * together. The readers fill their structs by position, which ties the order of the reads to the
 * order of the members.
 */
#include "model/Habit.h"

#include "model/InputText.h"

#include <algorithm>

namespace wenu {

HabitInput makeHabitInput(const QString &nameText, const QString &descriptionText, const QList<qint64> &chosenWeekdays,
                          bool active)
{
    QList<qint64> weekdays = chosenWeekdays;
    // std::unique removes only neighbouring duplicates, so the sort must come first. Chosen days
    // 5, 1, 5 become 1, 5, 5 and then 1, 5.
    std::sort(weekdays.begin(), weekdays.end());
    weekdays.erase(std::unique(weekdays.begin(), weekdays.end()), weekdays.end());
    const QString description = trimmedOfBlanks(descriptionText);
    return HabitInput{
        trimmedOfBlanks(nameText),
        description.isEmpty() ? std::nullopt : std::optional<QString>(description),
        weekdays.size(),
        std::nullopt,
        weekdays,
        active,
    };
}

QJsonObject toJson(const Habit &habit)
{
    QJsonObject json;
    putJson(json, "id", habit.id);
    putJson(json, "userID", habit.userId);
    putJson(json, "name", habit.name);
    putJson(json, "description", habit.description);
    putJson(json, "targetPerWeek", habit.targetPerWeek);
    putJson(json, "createdAt", habit.createdAt);
    putJson(json, "projectId", habit.projectId);
    putJson(json, "projectName", habit.projectName);
    putJson(json, "consistencyDays", habit.consistencyDays);
    putJson(json, "active", habit.active);
    return json;
}

template <>
std::optional<Habit> fromJson<Habit>(const QJsonValue &json, QString *error)
{
    JsonReader r(json, error);
    // Braced initialisation evaluates the reads from left to right in member order. Two
    // neighbouring reads of the same type, such as the project's id and name, would still compile
    // if swapped, so a new member needs its read at the matching position.
    return r.finish(Habit{
        r.text("id"),
        r.text("userID"),
        r.text("name"),
        r.optionalText("description"),
        r.integer("targetPerWeek"),
        r.dateTime("createdAt"),
        r.optionalText("projectId"),
        r.optionalText("projectName"),
        r.integerList("consistencyDays"),
        r.flag("active"),
    });
}

QJsonObject toJson(const HabitLog &log)
{
    QJsonObject json;
    putJson(json, "id", log.id);
    putJson(json, "habitID", log.habitId);
    putJson(json, "value", log.value);
    putJson(json, "loggedAt", log.loggedAt);
    putJson(json, "calendarDate", log.calendarDate);
    return json;
}

template <>
std::optional<HabitLog> fromJson<HabitLog>(const QJsonValue &json, QString *error)
{
    JsonReader r(json, error);
    return r.finish(HabitLog{
        r.text("id"),
        r.text("habitID"),
        r.integer("value"),
        r.dateTime("loggedAt"),
        r.optionalDateTime("calendarDate"),
    });
}

QJsonObject toJson(const HabitInput &input)
{
    QJsonObject json;
    putJson(json, "name", input.name);
    putJson(json, "description", input.description);
    putJson(json, "targetPerWeek", input.targetPerWeek);
    putJson(json, "projectId", input.projectId);
    putJson(json, "consistencyDays", input.consistencyDays);
    putJson(json, "active", input.active);
    return json;
}

template <>
std::optional<HabitInput> fromJson<HabitInput>(const QJsonValue &json, QString *error)
{
    JsonReader r(json, error);
    return r.finish(HabitInput{
        r.text("name"),
        r.optionalText("description"),
        r.integer("targetPerWeek"),
        r.optionalText("projectId"),
        r.integerList("consistencyDays"),
        r.flag("active"),
    });
}

Habit applyingInput(const Habit &habit, const HabitInput &input)
{
    // Starting from a copy keeps what the input doesn't carry, such as the id, owner and creation
    // time. The input's own projectId is not consulted, and an absent description clears the
    // stored one.
    Habit edited = habit;
    edited.name = input.name;
    edited.description = input.description;
    edited.targetPerWeek = input.targetPerWeek;
    edited.consistencyDays = input.consistencyDays;
    edited.active = input.active;
    return edited;
}

} // namespace wenu
