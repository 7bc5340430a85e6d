#pragma once

#include "devstack/assistant/AssistantActions.h"
#include "devstack/assistant/AssistantInsights.h"
#include "devstack/assistant/AssistantReplies.h"
#include "devstack/core/DevContext.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPair>

#include <functional>
#include <optional>

class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponse;

namespace wenu::devstack {

class DevContext;

// The stand-in of the assistant server: /api/chat with canned replies (see
// AssistantReplies) whose confirmations really write the user's rows, and the
// insights endpoints over assistant.insights. Unlike the backend, these routes
// take no apikey: only the user's bearer token.
class AssistantApi : public QObject
{
    Q_OBJECT
public:
    explicit AssistantApi(DevContext &context, QObject *parent = nullptr);
    void registerRoutes(QHttpServer &server);

private:
    // What a conversation remembers between messages.
    struct Conversation
    {
        std::optional<AssistantPlan> pending; // set while the last reply was a preview
        bool lastWasReview = false;
    };

    std::optional<Caller> authenticate(const QHttpServerRequest &request, QHttpServerResponse *error);
    // The caller and the JSON object body of a request, or the error response to send.
    struct AuthorizedRequest
    {
        Caller caller;
        QJsonObject body;
    };
    std::optional<AuthorizedRequest> authorizedBody(const QHttpServerRequest &request, QHttpServerResponse *error);
    // Answers 503 instead while the database is down.
    QHttpServerResponse guarded(const std::function<QHttpServerResponse()> &handler);
    QHttpServerResponse chat(const QHttpServerRequest &request);
    QHttpServerResponse dynamicInsights(const QHttpServerRequest &request);
    QHttpServerResponse removeInsight(const QHttpServerRequest &request);

    QHttpServerResponse answer(Conversation &conversation, AssistantTrigger trigger, const QString &conversationId);
    QHttpServerResponse confirm(Conversation &conversation, const Caller &caller, const QString &conversationId);

    DevContext &m_context;
    AssistantActions m_actions;
    AssistantInsights m_insights;
    QHash<QPair<QString, QString>, Conversation> m_conversations; // by (user id, conversation id)
};

} // namespace wenu::devstack
