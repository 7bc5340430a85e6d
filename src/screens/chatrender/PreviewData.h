#pragma once

#include "model/ModelJson.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace wenu {

// One proposed task, event, habit or note of a preview block. The fields carry
// the names of their JSON keys.
struct PreviewItem
{
    QString name;
    std::optional<QString> type;
    std::optional<QString> date; // "yyyy-MM-dd" by convention, not checked
    std::optional<QString> description;
    std::optional<QString> priority;
    std::optional<qint64> target_per_week;
    std::optional<QString> body;
    std::optional<QString> title;
    std::optional<qint64> expected_minutes;
    std::optional<QString> project_id;
    std::optional<QString> project_name;

    // The name directly followed by the date (nothing when there is none).
    QString id() const;

    bool operator==(const PreviewItem &) const = default;
};

// What the assistant proposes for the user to confirm: "items" (tasks and
// events), "project", "habit" or "note".
struct PreviewData
{
    QString type;
    std::optional<QString> projectName;
    std::optional<QString> projectDescription;
    std::optional<QString> timeline;
    std::optional<QString> milestoneName;
    std::optional<QString> milestoneDuration;
    std::optional<QList<PreviewItem>> items;
    std::optional<PreviewItem> item;
    // No key of the block: how many of its items were past what a card shows.
    qint64 itemsLeftOut = 0;

    bool operator==(const PreviewData &) const = default;
};

QJsonObject toJson(const PreviewItem &item);
QJsonObject toJson(const PreviewData &preview);

template <>
std::optional<PreviewItem> fromJson<PreviewItem>(const QJsonValue &json, QString *error);
template <>
std::optional<PreviewData> fromJson<PreviewData>(const QJsonValue &json, QString *error);

} // namespace wenu
