#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace wenu::devstack {

struct RealtimeChange;

// One entry of a join's config.postgres_changes: which row changes a channel wants.
struct RealtimePostgresSubscription
{
    qint64 id = 0; // stable per parameter set, as the hosted service derives it
    QJsonObject params; // what the client asked for, echoed in the join reply
    QString event; // "INSERT", "UPDATE", "DELETE" or "*"
    QString schema;
    QString table; // "*" for every table of the schema
    QString filterColumn; // empty without a filter
    QString filterValue;
    bool operator==(const RealtimePostgresSubscription &) const = default;

    // Nothing when the entry asks for something this service cannot deliver
    // (an unknown event or a filter other than "<column>=eq.<value>").
    static std::optional<RealtimePostgresSubscription> fromConfig(const QJsonObject &params);

    bool matches(const RealtimeChange &change) const;
    // The entry of the join reply: the parameters with the id.
    QJsonObject toReply() const;
    // The parameters as the hosted service names them in its refusal.
    static QString describe(const QJsonObject &params);
};

} // namespace wenu::devstack
