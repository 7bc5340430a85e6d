/*
 * Takes a batch of broadcasts over HTTP and hands them to the hub. handle() authenticates the
 * caller, checks the body, then works in two passes: the first turns each entry into an Outgoing
 * and returns at the first refusal, the second delivers. Nothing reaches the hub's channels until
 * the whole batch has passed. Private topics and payload sizes are judged by the hub's own checks.
 */
#include "devstack/realtime/RealtimeBroadcastApi.h"

#include "devstack/core/DevContext.h"
#include "devstack/realtime/RealtimeChannel.h"
#include "devstack/realtime/RealtimeHub.h"

#include <QHttpServer>
#include <QJsonArray>
#include <QJsonDocument>

namespace wenu::devstack {

namespace {

const QString topicPrefix = QStringLiteral("realtime:");
// More messages than any client batches; beyond it the request is refused whole.
constexpr qsizetype maximumMessages = 1000;

QHttpServerResponse failure(QHttpServerResponse::StatusCode status, const QString &message)
{
    return jsonResponse(QJsonObject{{QLatin1String("message"), message}}, status);
}

struct Outgoing
{
    // Kept without the "realtime:" prefix, the form privateTopicRefusal() compares; the prefix is
    // put back on delivery.
    QString name;
    bool isPrivate = false;
    RealtimeBroadcast broadcast;
};

} // namespace

RealtimeBroadcastApi::RealtimeBroadcastApi(DevContext &context, RealtimeHub &hub)
    : m_context(context)
    , m_hub(hub)
{ }

void RealtimeBroadcastApi::registerRoutes(QHttpServer &server)
{
    // The handler keeps a pointer to this object, which must therefore live as long as the server
    // can still call the route.
    server.route(QStringLiteral("/realtime/v1/api/broadcast"), QHttpServerRequest::Method::Post,
                 [this](const QHttpServerRequest &request) {
                     return m_context.whileDatabaseUp([&] { return handle(request); },
                                                      [] {
                                                          return failure(
                                                              QHttpServerResponse::StatusCode::ServiceUnavailable,
                                                              QStringLiteral("Service temporarily unavailable"));
                                                      });
                 });
}

QHttpServerResponse RealtimeBroadcastApi::handle(const QHttpServerRequest &request)
{
    using Status = QHttpServerResponse::StatusCode;
    // Starts as 401, so that is the answer unless authenticate() puts another response in its
    // place.
    QHttpServerResponse authError(Status::Unauthorized);
    const auto caller = m_context.authenticate(request, &authError);
    if (!caller)
        return authError;

    const QJsonDocument document = QJsonDocument::fromJson(request.body());
    // Reading before the checks is harmless: object() of anything but an object is empty, which
    // leaves messages undefined and refused below.
    const QJsonValue messages = document.object().value(QLatin1String("messages"));
    if (!document.isObject() || !messages.isArray() || messages.toArray().isEmpty())
        return failure(Status::BadRequest,
                       QStringLiteral("The body must be {\"messages\": [{topic, event, payload}]}"));
    if (messages.toArray().size() > maximumMessages)
        return failure(Status::BadRequest, QStringLiteral("At most %1 messages per request").arg(maximumMessages));

    QList<Outgoing> outgoing;
    for (const QJsonValue &entry : messages.toArray()) {
        // An entry that is not an object becomes an empty one and fails the topic check below.
        const QJsonObject message = entry.toObject();
        Outgoing next;
        next.name = message.value(QLatin1String("topic")).toString();
        // "realtime:room" and "room" thus name the same topic, while "realtime:" alone becomes
        // empty and is refused.
        if (next.name.startsWith(topicPrefix))
            next.name = next.name.mid(topicPrefix.size());
        const QJsonValue event = message.value(QLatin1String("event"));
        const QJsonValue isPrivate = message.value(QLatin1String("private"));
        if (next.name.isEmpty() || !event.isString() || event.toString().isEmpty()
            || !(isPrivate.isUndefined() || isPrivate.isBool()))
            return failure(
                Status::BadRequest,
                QStringLiteral("Every message needs a topic and an event (and private, if given, a boolean)"));
        // A missing "private" reads as false, so such a message skips the topic check.
        next.isPrivate = isPrivate.toBool();
        if (next.isPrivate) {
            const QString refusal = m_hub.access().privateTopicRefusal(*caller, next.name);
            if (!refusal.isEmpty())
                return failure(Status::Forbidden, refusal);
        }
        // Only a missing payload is replaced by {}; an explicit null stays null.
        const QJsonValue payload = message.value(QLatin1String("payload"));
        next.broadcast.message =
            QJsonObject{{QLatin1String("type"), QStringLiteral("broadcast")},
                        {QLatin1String("event"), event},
                        {QLatin1String("payload"), payload.isUndefined() ? QJsonObject() : payload}};
        // An empty refusal means the size is accepted. The check needs the finished broadcast, so
        // it comes after the message is built.
        if (const QString refusal = m_hub.payloadRefusal(next.broadcast); !refusal.isEmpty())
            return failure(Status::PayloadTooLarge, refusal);
        outgoing.append(next);
    }

    // Reached only when no entry was refused; delivering inside the first loop would leave a batch
    // half sent. Messages go out in the order of the request.
    for (const Outgoing &next : std::as_const(outgoing)) {
        // A temporary channel with just its name and privacy set, made to ask routeKey() for the
        // key to deliver under.
        RealtimeChannel route;
        route.name = next.name;
        route.isPrivate = next.isPrivate;
        m_hub.deliverBroadcast(route.routeKey(), topicPrefix + next.name, next.broadcast);
    }
    return QHttpServerResponse(Status::Accepted);
}

} // namespace wenu::devstack
