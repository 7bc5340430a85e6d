/*
 * Serves the chat and insights routes, answering each request with JSON. A handler runs inside
 * guarded, then authorizedBody checks the bearer token and parses the body, yielding both the
 * caller and the object or a ready error response. Chat messages are sorted into triggers: answer
 * sends canned text or stores a proposed plan, and a later confirm pages through that plan and has
 * m_actions write it. What a conversation remembers lives only in memory in m_conversations, so a
 * confirmation has to carry the conversationId returned with the preview.
 */
#include "devstack/assistant/AssistantApi.h"

#include "devstack/core/DevContext.h"
#include "devstack/core/RequestText.h"

#include <QDateTime>
#include <QHttpServer>
#include <QJsonDocument>
#include <QUuid>

namespace wenu::devstack {

using Status = QHttpServerResponse::StatusCode;

namespace {

QHttpServerResponse errorResponse(const QString &message, Status status)
{
    return jsonResponse(QJsonObject{{QStringLiteral("error"), message}}, status);
}

QHttpServerResponse chatReply(const QString &text, const QString &conversationId)
{
    return jsonResponse(
        QJsonObject{{QStringLiteral("response"), text}, {QStringLiteral("conversationId"), conversationId}});
}

// Names are compared without regard to case, as HTTP requires. The first match wins, and a missing
// header gives the same empty value as an empty one.
QByteArray headerValue(const QHttpServerRequest &request, const QByteArray &name)
{
    for (const auto &header : request.headers()) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}

// The request body as a JSON object; nothing when it is not one.
std::optional<QJsonObject> bodyObject(const QHttpServerRequest &request)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(request.body(), &parseError);
    // An empty body fails to parse, and an array parses but is no object. Both are refused, so a
    // request without parameters still has to send {}.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace

AssistantApi::AssistantApi(DevContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_actions(context)
    , m_insights(context)
{
    // With the conversations gone, a plan proposed before a reset can no longer be confirmed after
    // it.
    connect(&m_context, &DevContext::wasReset, this, [this] { m_conversations.clear(); });
}

void AssistantApi::registerRoutes(QHttpServer &server)
{
    // The handlers capture this, so this object has to outlive the server's use of the routes. The
    // inner lambda can hold the request by reference because guarded hands back the finished
    // response before the outer lambda returns.
    server.route(QStringLiteral("/api/chat"), QHttpServerRequest::Method::Post,
                 [this](const QHttpServerRequest &request) { return guarded([&] { return chat(request); }); });
    server.route(
        QStringLiteral("/api/insights/dynamic"), QHttpServerRequest::Method::Post,
        [this](const QHttpServerRequest &request) { return guarded([&] { return dynamicInsights(request); }); });
    server.route(QStringLiteral("/api/insights/remove"), QHttpServerRequest::Method::Post,
                 [this](const QHttpServerRequest &request) { return guarded([&] { return removeInsight(request); }); });
}

QHttpServerResponse AssistantApi::guarded(const std::function<QHttpServerResponse()> &handler)
{
    return m_context.whileDatabaseUp(handler, [] {
        return errorResponse(QStringLiteral("Service temporarily unavailable"), Status::ServiceUnavailable);
    });
}

std::optional<Caller> AssistantApi::authenticate(const QHttpServerRequest &request, QHttpServerResponse *error)
{
    const QByteArray authorization = headerValue(request, "Authorization").trimmed();
    static const QByteArray scheme = "bearer ";
    // The scheme matches in any letter case. The value is already trimmed, so a bare "Bearer" has
    // 6 characters against the 7 of the scheme with its space and is reported as a missing header,
    // not as a bad token.
    if (authorization.size() <= scheme.size() || !authorization.left(scheme.size()).toLower().startsWith(scheme)) {
        *error = errorResponse(QStringLiteral("Missing authorization header"), Status::Unauthorized);
        return std::nullopt;
    }
    const QByteArray token = authorization.mid(scheme.size()).trimmed();
    const auto claims = m_context.jwt().verify(token, QDateTime::currentSecsSinceEpoch());
    // Only a signed-in user's token will do: the service key and the anon key
    // carry no user whose rows the assistant could work on.
    const QString userId = claims ? claims->value(QLatin1String("sub")).toString().toLower() : QString();
    // The hosted server asks the auth service about the token: a deleted user
    // or a signed-out session fails as any other bad token.
    if (!claims || claims->value(QLatin1String("role")).toString() != QLatin1String("authenticated")
        || QUuid::fromString(userId).isNull() || !m_context.userExists(userId) || m_context.sessionEnded(*claims)) {
        *error = errorResponse(QStringLiteral("Invalid or expired token"), Status::Unauthorized);
        return std::nullopt;
    }
    // The user id is in lower case by now, so a user has the same key in m_conversations however
    // the token spells the UUID.
    return Caller{Caller::Role::authenticated, userId, *claims, m_context.jwt().claimsText(token)};
}

std::optional<AssistantApi::AuthorizedRequest> AssistantApi::authorizedBody(const QHttpServerRequest &request,
                                                                            QHttpServerResponse *error)
{
    // The order decides which error the client sees: a bad token gives 401 even if the body is
    // broken too.
    auto caller = authenticate(request, error);
    if (!caller)
        return std::nullopt;
    auto body = bodyObject(request);
    if (!body) {
        *error = errorResponse(QStringLiteral("Invalid JSON body"), Status::BadRequest);
        return std::nullopt;
    }
    // PostgreSQL text cannot hold a NUL character, so such input is answered here as the client's
    // mistake, with the field named, before a handler uses the body.
    if (const auto field = RequestText::fieldWithNul(*body)) {
        *error = errorResponse(QStringLiteral("%1 must not contain NUL characters").arg(*field), Status::BadRequest);
        return std::nullopt;
    }
    return AuthorizedRequest{std::move(*caller), std::move(*body)};
}

QHttpServerResponse AssistantApi::chat(const QHttpServerRequest &request)
{
    QHttpServerResponse error(Status::Unauthorized);
    const auto authorized = authorizedBody(request, &error);
    if (!authorized)
        return error;
    const Caller &caller = authorized->caller;
    const QJsonObject &body = authorized->body;
    const QJsonValue message = body.value(QLatin1String("message"));
    const QJsonValue givenId = body.value(QLatin1String("conversationId"));
    const QJsonValue flowContext = body.value(QLatin1String("flowContext"));
    if (!message.isString())
        return errorResponse(QStringLiteral("message is required"), Status::BadRequest);
    // Only an absent field counts as not given. An explicit null is neither undefined nor a
    // string, so it is refused; flowContext below follows the same rule.
    if (!givenId.isUndefined() && !givenId.isString())
        return errorResponse(QStringLiteral("conversationId must be a string"), Status::BadRequest);
    if (!flowContext.isUndefined() && !flowContext.isObject())
        return errorResponse(QStringLiteral("flowContext must be an object"), Status::BadRequest);

    // Error replies are not part of the conversation: they leave its state as it was.
    const AssistantTrigger trigger = AssistantReplies::triggerFor(message.toString());
    if (trigger == AssistantTrigger::serverError)
        return errorResponse(AssistantReplies::serverErrorText(), Status::InternalServerError);
    // This failure goes out with status 200, so a client can tell it only by the error field,
    // unlike the 500 above.
    if (trigger == AssistantTrigger::apiError)
        return errorResponse(AssistantReplies::apiErrorText(), Status::Ok);

    // An empty id starts a new conversation just as a missing one does. The reply carries the id
    // in use, which the client must send back to continue.
    const QString conversationId = givenId.isString() && !givenId.toString().isEmpty()
        ? givenId.toString()
        : QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Keyed by user as well, so nobody can continue another user's conversation.
    Conversation &conversation = m_conversations[qMakePair(caller.userId, conversationId)];
    // Echo returns without changing the conversation, so a preview that was pending can still be
    // confirmed afterwards.
    if (trigger == AssistantTrigger::echo)
        return chatReply(AssistantReplies::echoedText(message.toString()), conversationId);
    if (trigger == AssistantTrigger::confirm)
        return confirm(conversation, caller, conversationId);
    return answer(conversation, trigger, conversationId);
}

// Replies to every message that is neither an echo, a confirmation nor an error trigger. The
// conversation starts afresh each time, so an unconfirmed plan is dropped as soon as the user
// writes something else, even if the new message is unclear.
QHttpServerResponse AssistantApi::answer(Conversation &conversation, AssistantTrigger trigger,
                                         const QString &conversationId)
{
    const QDate today = QDate::currentDate();
    // Read before the reset below wipes it; moveOn needs it to choose between closing the day
    // review and the general reply. Only the message directly after a review sees it as true.
    const bool afterReview = conversation.lastWasReview;
    conversation = Conversation{};
    auto propose = [&](AssistantPlan plan) {
        // The text has to be built first, because the next line moves the plan away.
        const QString text = AssistantReplies::previewText(plan.currentPreview());
        conversation.pending = std::move(plan);
        return chatReply(text, conversationId);
    };
    switch (trigger) {
    case AssistantTrigger::dayReview:
        conversation.lastWasReview = true;
        return chatReply(AssistantReplies::reviewText(AssistantReplies::dayReview()), conversationId);
    case AssistantTrigger::milestone: return propose(AssistantReplies::milestonePlan(today));
    case AssistantTrigger::project: return propose(AssistantReplies::projectPlan(today));
    case AssistantTrigger::habit: return propose(AssistantReplies::habitPlan());
    case AssistantTrigger::note: return propose(AssistantReplies::notePlan());
    case AssistantTrigger::severalTasks: return propose(AssistantReplies::severalTasksPlan(today));
    case AssistantTrigger::oneTask: return propose(AssistantReplies::oneTaskPlan(today));
    case AssistantTrigger::moveOn:
        return chatReply(afterReview ? AssistantReplies::dayReviewDoneText() : AssistantReplies::moveOnText(),
                         conversationId);
    case AssistantTrigger::greeting: return chatReply(AssistantReplies::greetingText(), conversationId);
    // chat has dealt with the first four before calling answer, so in practice only unclear falls
    // through to the text below.
    case AssistantTrigger::confirm:
    case AssistantTrigger::echo:
    case AssistantTrigger::serverError:
    case AssistantTrigger::apiError:
    case AssistantTrigger::unclear: break;
    }
    return chatReply(AssistantReplies::unclearText(), conversationId);
}

// Each confirmation takes one step: it shows the next preview if there is one, and otherwise
// writes the whole plan. The two-part project plan therefore needs two confirmations, the first to
// see the second milestone and the second to save.
QHttpServerResponse AssistantApi::confirm(Conversation &conversation, const Caller &caller,
                                          const QString &conversationId)
{
    if (!conversation.pending) {
        // This also forgets a preceding review: after "review", "confirm", "done", the last
        // message gets the general moving-on reply.
        conversation = Conversation{};
        return chatReply(AssistantReplies::nothingToConfirmText(), conversationId);
    }
    AssistantPlan &plan = *conversation.pending;
    if (plan.hasMoreToShow()) {
        ++plan.shown;
        return chatReply(AssistantReplies::previewText(plan.currentPreview()), conversationId);
    }
    QString failure;
    const auto done = m_actions.carryOut(caller, plan, &failure);
    // A failed write keeps the preview pending, so "confirm" can be sent again.
    if (!done)
        return errorResponse(QStringLiteral("Could not save the changes: ") + failure, Status::InternalServerError);
    // Clearing the plan keeps a repeated "confirm" from writing the same rows twice. The plan
    // reference above is dangling from here on; the reply text is held separately in done.
    conversation = Conversation{};
    return chatReply(*done, conversationId);
}

QHttpServerResponse AssistantApi::dynamicInsights(const QHttpServerRequest &request)
{
    QHttpServerResponse error(Status::Unauthorized);
    const auto authorized = authorizedBody(request, &error);
    if (!authorized)
        return error;
    const Caller &caller = authorized->caller;
    const QJsonObject &body = authorized->body;
    QString failure;
    // Only a JSON true counts. A missing field, the string "true" or the number 1 all give false.
    const auto reply = m_insights.fetch(caller, body.value(QLatin1String("forceRefresh")).toBool(false), &failure);
    if (!reply)
        return errorResponse(QStringLiteral("Could not load insights: ") + failure, Status::InternalServerError);
    return jsonResponse(*reply);
}

QHttpServerResponse AssistantApi::removeInsight(const QHttpServerRequest &request)
{
    QHttpServerResponse error(Status::Unauthorized);
    const auto authorized = authorizedBody(request, &error);
    if (!authorized)
        return error;
    const Caller &caller = authorized->caller;
    const QJsonObject &body = authorized->body;
    const QJsonValue insightId = body.value(QLatin1String("insightId"));
    if (!insightId.isString() || insightId.toString().isEmpty())
        return errorResponse(QStringLiteral("insightId is required"), Status::BadRequest);
    QString failure;
    // Success means that the statement ran, not that a row was deleted, so removing the same
    // insight twice succeeds both times.
    if (!m_insights.remove(caller, insightId.toString(), &failure))
        return errorResponse(QStringLiteral("Could not remove the insight: ") + failure, Status::InternalServerError);
    return jsonResponse(QJsonObject{{QStringLiteral("success"), true}});
}

} // namespace wenu::devstack
