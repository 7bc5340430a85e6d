#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace wenu::devstack {

// One row change as the database trigger reports it.
struct RealtimeChange
{
    QString schema;
    QString table;
    QString type; // "INSERT", "UPDATE" or "DELETE"
    QString commitTimestamp;
    QJsonObject record; // the new row
    QJsonObject oldRecord; // the old row's primary key, as the hosted service sends for tables under RLS
    QJsonArray columns; // [{name, type}]
    bool operator==(const RealtimeChange &) const = default;

    static std::optional<RealtimeChange> fromJson(const QJsonObject &object);
    // The "data" object of a postgres_changes push.
    QJsonObject toData() const;
    // A column value as Postgres prints it, for comparing and binding.
    static QString valueText(const QJsonValue &value);
};

} // namespace wenu::devstack
