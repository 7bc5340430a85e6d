/*
 * Turns the JSON of a sync channel message into a typed struct or a reason for rejecting it. Both
 * fromMessage functions work alike: a FieldReader picks the object to read from, each field is
 * read with its default, and range and id checks add their objections to the same reader. Reading
 * goes on after a misfit, and the verdict is taken once at the end, so a half-filled struct never
 * leaves these functions. The first objection wins, which makes the order of reads and checks
 * decide the reported reason. No state outlives a call.
 */
#include "backend/service/RealtimeSyncMessage.h"

#include <QJsonValue>
#include <QUuid>

#include <functional>

namespace wenu {

namespace {

// Reads typed fields and keeps the first reason to reject the message.
class FieldReader
{
public:
    // A "payload" that is not an object is passed over, not rejected: {"payload": "x", "table":
    // "notes"} is read from the top level and gives "notes".
    explicit FieldReader(const QJsonObject &message)
    {
        const QJsonValue payload = message.value(QLatin1String("payload"));
        m_fields = payload.isObject() ? payload.toObject() : message;
    }

    std::optional<QString> string(QLatin1String key)
    {
        const auto value = typed(key, &QJsonValue::isString, QLatin1String("is not a string"));
        return value ? std::optional<QString>(value->toString()) : std::nullopt;
    }

    std::optional<bool> boolean(QLatin1String key)
    {
        const auto value = typed(key, &QJsonValue::isBool, QLatin1String("is not a boolean"));
        return value ? std::optional<bool>(value->toBool()) : std::nullopt;
    }

    // A JSON number without a fractional part that fits a qint64.
    std::optional<qint64> integer(QLatin1String key)
    {
        const auto value = typed(key, &isInteger, QLatin1String("is not an integer"));
        return value ? std::optional<qint64>(value->toInteger()) : std::nullopt;
    }

    // Later reasons are dropped. Since the fields are read before their ranges are checked, a
    // wrong type is reported ahead of a value out of range.
    void reject(QLatin1String key, QLatin1String why)
    {
        if (!m_rejection)
            m_rejection = QStringLiteral("\"%1\" %2").arg(key, why);
    }

    const std::optional<RejectedMessage> &rejection() const { return m_rejection; }

private:
    static bool isInteger(const QJsonValue &value)
    {
        // toInteger gives 0 for a number that is not a whole qint64, so comparing back exposes it:
        // 90.0 gives 90 and passes, 2.5 gives 0 and fails, and a true 0 still equals itself.
        return value.isDouble() && double(value.toInteger()) == value.toDouble();
    }

    // The value when it is present and fits; missing and null give nothing, a
    // misfit gives nothing and rejects the message.
    template <typename Fits>
    std::optional<QJsonValue> typed(QLatin1String key, Fits fits, QLatin1String why)
    {
        const QJsonValue value = present(key);
        // Tested before the fit, because an undefined value is neither a string, a boolean nor a
        // number and would otherwise reject a message for leaving out an optional field.
        if (value.isUndefined())
            return std::nullopt;
        // std::invoke lets one template take both member functions such as QJsonValue::isString
        // and the static isInteger.
        if (!std::invoke(fits, value)) {
            reject(key, why);
            return std::nullopt;
        }
        return value;
    }

    // Undefined when the key is missing or null: both take the default.
    QJsonValue present(QLatin1String key) const
    {
        const QJsonValue value = m_fields.value(key);
        return value.isNull() ? QJsonValue(QJsonValue::Undefined) : value;
    }

    QJsonObject m_fields;
    std::optional<RejectedMessage> m_rejection;
};

// The 36-character form with hyphens, as the backend writes ids.
bool isUuid(const QString &text)
{
    // The length rules out the form in braces, which QUuid also parses but which has 38
    // characters. Text that does not parse gives a null id, so the all-zero id is refused too.
    return text.size() == 36 && !QUuid::fromString(text).isNull();
}

// Counts a surrogate pair once by skipping its second half: a letter followed by one emoji outside
// the basic plane has size 3 but counts as 2.
qsizetype characterCount(const QString &text)
{
    qsizetype count = 0;
    for (const QChar c : text)
        count += c.isLowSurrogate() ? 0 : 1;
    return count;
}

} // namespace

Outcome<SyncBroadcastMessage, RejectedMessage> SyncBroadcastMessage::fromMessage(const QJsonObject &message)
{
    FieldReader fields(message);
    SyncBroadcastMessage decoded;
    decoded.source = fields.string(QLatin1String("source"));
    // A missing table keeps the struct's own default, "unknown", which then passes the length
    // check below.
    decoded.table = fields.string(QLatin1String("table")).value_or(decoded.table);
    if (decoded.table.size() > maxTableNameLength)
        fields.reject(QLatin1String("table"), QLatin1String("is longer than 63 characters"));
    if (fields.rejection())
        return *fields.rejection();
    return decoded;
}

Outcome<WorkSessionBroadcastMessage, RejectedMessage>
WorkSessionBroadcastMessage::fromMessage(const QJsonObject &message)
{
    FieldReader fields(message);
    WorkSessionBroadcastMessage decoded;
    decoded.source = fields.string(QLatin1String("source"));
    decoded.action = fields.string(QLatin1String("action")).value_or(decoded.action);
    decoded.sessionId = fields.string(QLatin1String("sessionId")).value_or(QString());
    decoded.isLocked = fields.boolean(QLatin1String("isLocked")).value_or(false);
    decoded.lockDurationSeconds = fields.integer(QLatin1String("lockDurationSeconds"));

    // Collected apart from the result, because whether the message has a task at all is known only
    // once both ids are read and checked.
    CompletedSessionTask task;
    task.taskId = fields.string(QLatin1String("taskId")).value_or(QString());
    task.itemId = fields.string(QLatin1String("itemId")).value_or(QString());
    task.itemName = fields.string(QLatin1String("itemName")).value_or(QString());
    task.durationSeconds = fields.integer(QLatin1String("durationSeconds")).value_or(0);

    // A missing session id stays empty; one that is given must be an id.
    if (!decoded.sessionId.isEmpty() && !isUuid(decoded.sessionId))
        fields.reject(QLatin1String("sessionId"), QLatin1String("is not a UUID"));
    // Each id is checked on its own and an empty one is skipped, so a start or end message without
    // them stays valid.
    for (const auto &[key, id] :
         {std::pair{QLatin1String("taskId"), task.taskId}, std::pair{QLatin1String("itemId"), task.itemId}}) {
        if (!id.isEmpty() && !isUuid(id))
            fields.reject(key, QLatin1String("is not a UUID"));
    }
    // Applies whatever the action is: a start message with a negative "durationSeconds" is
    // rejected as well. The default 0 is in range.
    if (task.durationSeconds < 0 || task.durationSeconds > maxTaskDurationSeconds)
        fields.reject(QLatin1String("durationSeconds"), QLatin1String("is outside what a session task can last"));
    // Both ends are allowed: 86400 passes, 86401 does not. Without a duration there is nothing to
    // check.
    if (decoded.lockDurationSeconds
        && (*decoded.lockDurationSeconds < 0 || *decoded.lockDurationSeconds > maxLockDurationSeconds))
        fields.reject(QLatin1String("lockDurationSeconds"), QLatin1String("is outside 0 to 24 hours"));
    // Counted in characters, not in UTF-16 units, so 1000 emoji pass although their size() is
    // 2000.
    if (characterCount(task.itemName) > maxItemNameLength)
        fields.reject(QLatin1String("itemName"), QLatin1String("is longer than 1000 characters"));
    if (fields.rejection())
        return *fields.rejection();

    // With one id missing the message is still accepted, just without a task; the handler of
    // "task_completed" then does nothing further.
    if (!task.taskId.isEmpty() && !task.itemId.isEmpty())
        decoded.task = task;
    return decoded;
}

// A message without a source compares unequal and so counts as coming from another device.
bool isOwnMessage(const std::optional<QString> &source)
{
    return source == QLatin1String("desktop");
}

} // namespace wenu
