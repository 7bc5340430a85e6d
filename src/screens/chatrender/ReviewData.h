#pragma once

#include "model/ModelJson.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace wenu {

// One task of a day review.
struct ReviewTaskItem
{
    QString name;
    std::optional<QString> project;

    bool operator==(const ReviewTaskItem &) const = default;
};

// The day review the assistant sends back; every field is required.
struct ReviewData
{
    QString encouragement;
    QList<ReviewTaskItem> completedTasks;
    QList<ReviewTaskItem> remainingTasks;
    double focusHours = 0;
    qint64 sessionCount = 0;
    qint64 distractionCount = 0;
    QStringList projects;
    // No keys of the block: how many of each list were past what a card shows.
    qint64 completedTasksLeftOut = 0;
    qint64 remainingTasksLeftOut = 0;
    qint64 projectsLeftOut = 0;

    bool operator==(const ReviewData &) const = default;
};

QJsonObject toJson(const ReviewTaskItem &task);
QJsonObject toJson(const ReviewData &review);

template <>
std::optional<ReviewTaskItem> fromJson<ReviewTaskItem>(const QJsonValue &json, QString *error);
template <>
std::optional<ReviewData> fromJson<ReviewData>(const QJsonValue &json, QString *error);

} // namespace wenu
