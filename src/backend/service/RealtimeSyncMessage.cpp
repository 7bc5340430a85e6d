#include "backend/service/RealtimeSyncMessage.h"

#include <QJsonValue>

namespace wenu {

namespace {

QJsonObject fieldsOf(const QJsonObject &message)
{
    const QJsonValue payload = message.value(QLatin1String("payload"));
    return payload.isObject() ? payload.toObject() : message;
}

std::optional<QString> stringField(const QJsonObject &fields, QLatin1String key)
{
    const QJsonValue value = fields.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// A JSON number without a fractional part that fits a qint64.
std::optional<qint64> integerField(const QJsonObject &fields, QLatin1String key)
{
    const QJsonValue value = fields.value(key);
    if (!value.isDouble())
        return std::nullopt;
    const qint64 integer = value.toInteger();
    if (double(integer) != value.toDouble())
        return std::nullopt;
    return integer;
}

} // namespace

SyncBroadcastMessage SyncBroadcastMessage::fromMessage(const QJsonObject &message)
{
    const QJsonObject fields = fieldsOf(message);
    SyncBroadcastMessage decoded;
    decoded.source = stringField(fields, QLatin1String("source"));
    decoded.table = stringField(fields, QLatin1String("table")).value_or(decoded.table);
    return decoded;
}

WorkSessionBroadcastMessage WorkSessionBroadcastMessage::fromMessage(const QJsonObject &message)
{
    const QJsonObject fields = fieldsOf(message);
    WorkSessionBroadcastMessage decoded;
    decoded.source = stringField(fields, QLatin1String("source"));
    decoded.action = stringField(fields, QLatin1String("action")).value_or(decoded.action);
    decoded.sessionId = stringField(fields, QLatin1String("sessionId")).value_or(QString());
    const QJsonValue locked = fields.value(QLatin1String("isLocked"));
    decoded.isLocked = locked.isBool() && locked.toBool();
    decoded.lockDurationSeconds = integerField(fields, QLatin1String("lockDurationSeconds"));

    CompletedSessionTask task;
    task.taskId = stringField(fields, QLatin1String("taskId")).value_or(QString());
    task.itemId = stringField(fields, QLatin1String("itemId")).value_or(QString());
    task.itemName = stringField(fields, QLatin1String("itemName")).value_or(QString());
    task.durationSeconds = integerField(fields, QLatin1String("durationSeconds")).value_or(0);
    if (!task.taskId.isEmpty() && !task.itemId.isEmpty())
        decoded.task = task;
    return decoded;
}

bool isOwnMessage(const std::optional<QString> &source)
{
    return source == QLatin1String("desktop");
}

} // namespace wenu
