/*
 * Turns a described row change into a struct and back into the JSON data sent on. fromJson()
 * insists on schema, table and type and lets the rest be empty; toData() chooses the row images by
 * type. valueText() is separate from both and gives a single JSON value as plain text.
 */
#include "devstack/realtime/RealtimeChange.h"

#include <QJsonDocument>

namespace wenu::devstack {

std::optional<RealtimeChange> RealtimeChange::fromJson(const QJsonObject &object)
{
    RealtimeChange change;
    change.schema = object.value(QLatin1String("schema")).toString();
    change.table = object.value(QLatin1String("table")).toString();
    change.type = object.value(QLatin1String("type")).toString();
    // A value that is not a string also reads as empty, so it is refused like a missing one.
    if (change.schema.isEmpty() || change.table.isEmpty() || change.type.isEmpty())
        return std::nullopt;
    change.commitTimestamp = object.value(QLatin1String("commit_timestamp")).toString();
    change.record = object.value(QLatin1String("record")).toObject();
    change.oldRecord = object.value(QLatin1String("old_record")).toObject();
    change.columns = object.value(QLatin1String("columns")).toArray();
    return change;
}

QJsonObject RealtimeChange::toData() const
{
    QJsonObject data{
        {QLatin1String("schema"), schema},
        {QLatin1String("table"), table},
        {QLatin1String("commit_timestamp"), commitTimestamp},
        {QLatin1String("type"), type},
        {QLatin1String("columns"), columns},
        {QLatin1String("errors"), QJsonValue::Null},
    };
    // A DELETE carries only old_record and an INSERT only record; any other type, such as UPDATE,
    // carries both.
    if (type != QLatin1String("DELETE"))
        data.insert(QLatin1String("record"), record);
    if (type != QLatin1String("INSERT"))
        data.insert(QLatin1String("old_record"), oldRecord);
    return data;
}

QString RealtimeChange::valueText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String: return value.toString();
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // Whole numbers are written without exponent or fraction, so 42.0 gives "42".
        if (number == double(qint64(number)))
            return QString::number(qint64(number));
        // 17 significant digits are enough to read the same double back; 0.1 becomes
        // "0.10000000000000001".
        return QString::number(number, 'g', 17);
    }
    case QJsonValue::Array: return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object: return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    // JSON null gives the word null, while an undefined value falls through to an empty string.
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Undefined: break;
    }
    return {};
}

} // namespace wenu::devstack
