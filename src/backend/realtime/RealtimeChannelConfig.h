#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

namespace wenu {

// One kind of row change a channel asks the realtime service for.
struct PostgresChangeFilter
{
    QString event = QStringLiteral("*"); // "INSERT", "UPDATE", "DELETE" or "*"
    QString schema = QStringLiteral("public");
    QString table; // empty: every table of the schema
    QString filter; // "<column>=eq.<value>"; empty: every row
    bool operator==(const PostgresChangeFilter &) const = default;

    // The entry of a join's config.postgres_changes.
    QJsonObject toJson() const;
    // Whether the service's answer to a join names this filter.
    bool matchesReply(const QJsonObject &entry) const;
};

// How a channel joins: delivery of broadcasts and which row changes it wants.
struct RealtimeChannelConfig
{
    bool broadcastSelf = false; // receive one's own broadcasts
    bool broadcastAck = false; // the service confirms each broadcast
    bool isPrivate = false; // a private topic, open only to those the service authorises
    QList<PostgresChangeFilter> postgresChanges;
    bool operator==(const RealtimeChannelConfig &) const = default;

    // The "config" object of the join.
    QJsonObject toJson() const;
};

} // namespace wenu
