#pragma once

#include "model/ModelJson.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace wenu {

struct Habit
{
    QString id;
    QString userId;
    QString name;
    std::optional<QString> description;
    qint64 targetPerWeek;
    QDateTime createdAt;
    std::optional<QString> projectId;
    std::optional<QString> projectName;
    QList<qint64> consistencyDays; // 0 = Sunday ... 6 = Saturday
    bool active;

    bool operator==(const Habit &) const = default;
};

struct HabitLog
{
    QString id;
    QString habitId;
    qint64 value;
    QDateTime loggedAt;
    std::optional<QDateTime> calendarDate;

    bool operator==(const HabitLog &) const = default;
};

// What the habit drawers fill in; it has no equality.
struct HabitInput
{
    QString name;
    std::optional<QString> description;
    qint64 targetPerWeek;
    std::optional<QString> projectId;
    QList<qint64> consistencyDays;
    bool active;
};

// The habit as an edit with this input leaves it (its project stays as stored).
Habit applyingInput(const Habit &habit, const HabitInput &input);

// The habit add drawer's input: name and description trimmed of spaces and tabs (an empty
// description becomes absent), one target per chosen weekday, the weekdays ascending, no project.
HabitInput makeHabitInput(const QString &nameText, const QString &descriptionText, const QList<qint64> &chosenWeekdays,
                          bool active);

QJsonObject toJson(const Habit &habit);
QJsonObject toJson(const HabitLog &log);
QJsonObject toJson(const HabitInput &input);

template <>
std::optional<Habit> fromJson<Habit>(const QJsonValue &json, QString *error);
template <>
std::optional<HabitLog> fromJson<HabitLog>(const QJsonValue &json, QString *error);
template <>
std::optional<HabitInput> fromJson<HabitInput>(const QJsonValue &json, QString *error);

} // namespace wenu
