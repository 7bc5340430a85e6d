/*
 * Checks a row-change payload field by field while copying it into a PostgresChange, and gives up
 * at the first field that does not fit. Unusable subscription ids are the exception: they are
 * skipped and the change is still returned.
 */
#include "backend/realtime/PostgresChange.h"

#include <QJsonArray>

namespace wenu {

namespace {

// A required text must be present and not empty. An optional one may be missing or null, which
// leaves out untouched, but a number or an object in its place still fails.
bool readText(const QJsonObject &object, QLatin1String key, QString &out, bool required)
{
    const QJsonValue value = object.value(key);
    if (value.isString()) {
        out = value.toString();
        return !required || !out.isEmpty();
    }
    return !required && (value.isUndefined() || value.isNull());
}

bool readObject(const QJsonObject &object, QLatin1String key, QJsonObject &out)
{
    const QJsonValue value = object.value(key);
    if (value.isObject())
        out = value.toObject();
    return value.isObject() || value.isUndefined() || value.isNull();
}

} // namespace

std::optional<PostgresChange> PostgresChange::fromPayload(const QJsonObject &payload)
{
    const QJsonValue dataValue = payload.value(QLatin1String("data"));
    if (!dataValue.isObject())
        return std::nullopt;
    const QJsonObject data = dataValue.toObject();
    PostgresChange change;
    if (!readText(data, QLatin1String("type"), change.type, true)
        || !readText(data, QLatin1String("schema"), change.schema, true)
        || !readText(data, QLatin1String("table"), change.table, true)
        || !readText(data, QLatin1String("commit_timestamp"), change.commitTimestamp, false)
        || !readObject(data, QLatin1String("record"), change.record)
        || !readObject(data, QLatin1String("old_record"), change.oldRecord)) {
        return std::nullopt;
    }
    for (const QJsonValue &id : payload.value(QLatin1String("ids")).toArray()) {
        // toInteger() gives 0 for a number that is not whole, so 1.5 compares as 1.5 against 0 and
        // is skipped, while 7 is kept.
        if (id.isDouble() && id.toDouble() == double(id.toInteger()))
            change.subscriptionIds.append(id.toInteger());
    }
    return change;
}

} // namespace wenu
