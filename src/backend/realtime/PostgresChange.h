#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace wenu {

// A row change the realtime service pushed to a channel.
struct PostgresChange
{
    QString type; // "INSERT", "UPDATE" or "DELETE"
    QString schema;
    QString table;
    QString commitTimestamp;
    QJsonObject record; // the new row; empty for a DELETE
    QJsonObject oldRecord; // the old row (only its key for tables under row-level security)
    QList<qint64> subscriptionIds; // the channel's filters it matched, as the service numbers them
    bool operator==(const PostgresChange &) const = default;

    // From the payload of a "postgres_changes" push ({data, ids}); nothing when
    // it lacks the change's type, schema or table or has a field of another JSON type.
    static std::optional<PostgresChange> fromPayload(const QJsonObject &payload);
};

} // namespace wenu
