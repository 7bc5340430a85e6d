/*
 * Holds a note as a plain aggregate, with its conversions to and from JSON.
 */
#pragma once

#include "model/ModelJson.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace wenu {

struct Note
{
    QString id;
    QString userId;
    QString title;
    QString body;
    QDateTime createdAt;
    std::optional<QDateTime> updatedAt; // absent on a note never changed
    std::optional<QString> projectId;
    std::optional<QString> projectName;

    bool operator==(const Note &) const = default;
};

QJsonObject toJson(const Note &note);

// Must be declared before any use of fromJson<Note>, or the primary template would be chosen and
// its static_assert would fail.
template <>
std::optional<Note> fromJson<Note>(const QJsonValue &json, QString *error);

} // namespace wenu
