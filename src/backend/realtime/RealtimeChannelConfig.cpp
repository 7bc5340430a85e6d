/*
 * Builds the configuration a channel sends with its join and compares the service's answer with
 * it. RealtimeChannel sends toJson() and later checks each filter against the answer's entry at
 * the same position with matchesReply().
 */
#include "backend/realtime/RealtimeChannelConfig.h"

#include <QJsonArray>

namespace wenu {

namespace {

QString textOf(const QJsonObject &object, QLatin1String key)
{
    return object.value(key).toString();
}

} // namespace

QJsonObject PostgresChangeFilter::toJson() const
{
    QJsonObject entry{{QLatin1String("event"), event}, {QLatin1String("schema"), schema}};
    if (!table.isEmpty())
        entry.insert(QLatin1String("table"), table);
    if (!filter.isEmpty())
        entry.insert(QLatin1String("filter"), filter);
    return entry;
}

// A missing key reads as empty text, so an entry without table or filter matches a filter whose
// toJson() left them out. Only the event ignores case. The id must be a number, as the channel
// recognises its changes by it.
bool PostgresChangeFilter::matchesReply(const QJsonObject &entry) const
{
    return textOf(entry, QLatin1String("event")).compare(event, Qt::CaseInsensitive) == 0
        && textOf(entry, QLatin1String("schema")) == schema && textOf(entry, QLatin1String("table")) == table
        && textOf(entry, QLatin1String("filter")) == filter && entry.value(QLatin1String("id")).isDouble();
}

QJsonObject RealtimeChannelConfig::toJson() const
{
    QJsonArray changes;
    for (const PostgresChangeFilter &change : postgresChanges)
        changes.append(change.toJson());
    return QJsonObject{
        {QLatin1String("broadcast"),
         QJsonObject{{QLatin1String("self"), broadcastSelf}, {QLatin1String("ack"), broadcastAck}}},
        {QLatin1String("presence"), QJsonObject{{QLatin1String("key"), QString()}}},
        {QLatin1String("postgres_changes"), changes},
        {QLatin1String("private"), isPrivate},
    };
}

} // namespace wenu
