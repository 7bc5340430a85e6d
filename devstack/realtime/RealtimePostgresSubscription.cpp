/*
 * Turns one entry of a client's change request into a subscription, and tests database changes
 * against it. fromConfig() validates the entry, splits its filter into column and value and
 * derives the id; matches() then checks event, schema, table and filter in that order. The
 * original parameters are kept beside the parsed fields, so toReply() can echo them unchanged
 * apart from the id.
 */
#include "devstack/realtime/RealtimePostgresSubscription.h"

#include "devstack/realtime/RealtimeChange.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QUuid>

namespace wenu::devstack {

namespace {

// Values compare as their column type would: uuids regardless of letter case.
bool sameValue(const QString &left, const QString &right)
{
    if (left == right)
        return true;
    const QUuid leftUuid = QUuid::fromString(left);
    // Two strings that are no uuids both parse to the null uuid, so without the null check any two
    // such values would count as equal.
    return !leftUuid.isNull() && leftUuid == QUuid::fromString(right);
}

} // namespace

std::optional<RealtimePostgresSubscription> RealtimePostgresSubscription::fromConfig(const QJsonObject &params)
{
    RealtimePostgresSubscription subscription;
    subscription.params = params;
    // Lower-case events are accepted. A missing event becomes an empty string, which the list
    // below rejects.
    subscription.event = params.value(QLatin1String("event")).toString().toUpper();
    subscription.schema = params.value(QLatin1String("schema")).toString();
    subscription.table = params.value(QLatin1String("table")).toString(QStringLiteral("*"));
    static const QStringList events{QStringLiteral("*"), QStringLiteral("INSERT"), QStringLiteral("UPDATE"),
                                    QStringLiteral("DELETE")};
    if (!events.contains(subscription.event) || subscription.schema.isEmpty())
        return std::nullopt;

    const QString filter = params.value(QLatin1String("filter")).toString();
    if (!filter.isEmpty()) {
        const qsizetype equals = filter.indexOf(QLatin1Char('='));
        // This turns down a filter without "=" as well as one with no column before it.
        if (equals <= 0 || filter.mid(equals + 1, 3) != QLatin1String("eq."))
            return std::nullopt;
        subscription.filterColumn = filter.left(equals);
        // In "room_id=eq.5" the "=" is at 7, "eq." fills 8 to 10 and the value "5" starts at 11.
        // The value may be empty or contain further "=" signs.
        subscription.filterValue = filter.mid(equals + 4);
    }

    // A stable id for the same parameters, so a rejoin gets the id it had.
    const QByteArray canonical = QJsonDocument(params).toJson(QJsonDocument::Compact);
    // QJsonObject keeps its keys sorted and compact output has no spacing, so neither affects the
    // id.
    const QByteArray digest = QCryptographicHash::hash(canonical, QCryptographicHash::Sha1);
    // The first four bytes are read big-endian and cut to 27 bits: FF 12 34 56 becomes 0x7123456.
    // The quint8 casts keep a negative char from spreading its sign over the higher bits.
    subscription.id = ((quint32(quint8(digest[0])) << 24 | quint32(quint8(digest[1])) << 16
                        | quint32(quint8(digest[2])) << 8 | quint32(quint8(digest[3])))
                       & 0x7FFFFFF);
    return subscription;
}

bool RealtimePostgresSubscription::matches(const RealtimeChange &change) const
{
    if (event != QLatin1String("*") && event != change.type)
        return false;
    if (schema != change.schema || (table != QLatin1String("*") && table != change.table))
        return false;
    if (filterColumn.isEmpty())
        return true;
    // A deleted row has no new version, so its filter is tested on the old one.
    const QJsonObject &row = change.type == QLatin1String("DELETE") ? change.oldRecord : change.record;
    const QJsonValue value = row.value(filterColumn);
    // A column missing from the row never matches, not even against an empty filter value.
    return !value.isUndefined() && sameValue(RealtimeChange::valueText(value), filterValue);
}

QJsonObject RealtimePostgresSubscription::toReply() const
{
    QJsonObject reply = params;
    reply.insert(QLatin1String("id"), id);
    return reply;
}

QString RealtimePostgresSubscription::describe(const QJsonObject &params)
{
    QStringList parts;
    // Keys come out in sorted order, not in the order the client sent them; no parameters give
    // "[]".
    for (auto it = params.begin(); it != params.end(); ++it)
        parts << it.key() + QStringLiteral(": ") + RealtimeChange::valueText(it.value());
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace wenu::devstack
