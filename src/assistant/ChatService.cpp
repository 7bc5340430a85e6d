/*
 * Runs the chat with the assistant server: sendMessage() queues a message behind the running
 * exchange of its conversation, performChatRequest() posts it and reads the reply, and the
 * conversation id from the reply goes into the next request body. The counter m_conversation ties
 * this together. Every send remembers the number it started with, and after a wait compares it to
 * see whether its conversation has been replaced. Because the service itself may be destroyed
 * during a wait, a guarded pointer is checked first.
 */
#include "assistant/ChatService.h"

#include "assistant/AgentService.h"
#include "assistant/AssistantServer.h"
#include "assistant/LogText.h"
#include "base/DecodeAway.h"
#include "base/Log.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QUrl>

#include <QCoro/QCoroSignal>

namespace wenu {

ChatService::ChatService(const QString &serverUrl, AccessTokenSource &tokens, QObject *parent)
    : QObject(parent)
    , m_server(new AssistantServer(serverUrl, tokens, this))
{ }

QString ChatService::serverURL() const
{
    return m_server->baseUrl();
}

void ChatService::setError(const std::optional<QString> &error)
{
    m_error = error;
    Q_EMIT errorChanged();
}

// Unlike the other conversation setters this does not start a new conversation: the history is not
// part of a request, so a running exchange stays valid.
void ChatService::setConversationHistory(const QList<QVariantMap> &history)
{
    m_conversationHistory = history;
}

void ChatService::setCurrentAgent(AgentType agent)
{
    m_currentAgent = agent;
    newConversation();
}

void ChatService::setCurrentFlowContext(const std::optional<FlowContext> &flowContext)
{
    m_currentFlowContext = flowContext;
    newConversation();
}

void ChatService::setCurrentConversationId(const std::optional<QString> &conversationId)
{
    m_currentConversationId = conversationId;
    newConversation();
}

void ChatService::newConversation()
{
    // Raised before the signal, so that a woken sender already sees that its conversation is over.
    ++m_conversation;
    // Messages of the new conversation need not wait for the old one's reply.
    Q_EMIT exchangeFinished();
}

void ChatService::changeRunningSends(int delta)
{
    // Counts sends, waiting ones included, so isProcessing stays true until the last ends. The
    // signal also fires when the value stays the same, as from 1 to 2.
    m_runningSends += delta;
    Q_EMIT isProcessingChanged();
}

// Sets the members directly rather than through the setters, so the conversation number rises once
// and waiting senders wake only after all of the old state is gone.
void ChatService::startConversation(AgentType agent, const std::optional<FlowContext> &flowContext)
{
    m_currentAgent = agent;
    m_currentFlowContext = flowContext;
    m_conversationHistory.clear();
    m_currentConversationId.reset();
    newConversation();
    const AgentConfig config = AgentService::agentConfig(agent, flowContext);
    // Kept locally for the owner; requestBody() does not send it.
    m_conversationHistory.append(QVariantMap{{QStringLiteral("role"), QStringLiteral("system")},
                                             {QStringLiteral("content"), config.instructions}});
    logLine(QStringLiteral("💬"),
            QStringLiteral("Started conversation with ") + rawValue(agent) + QStringLiteral(" agent"));
}

QCoro::Task<AssistantResult<std::optional<QString>>> ChatService::sendMessage(QString text)
{
    const QPointer<ChatService> self(this);
    const quint64 conversation = m_conversation;
    changeRunningSends(+1);
    logLine(QString(),
            QStringLiteral("Sending message to server: ") + escapedForLog(prefix(text, 50)) + QStringLiteral("..."));
    logLine(QString(), QStringLiteral("Server URL: ") + escapedForLog(serverURL()));

    // One message at a time per conversation: a later one goes out once the
    // earlier reply has stored the conversation id.
    while (m_exchangeInFlight == conversation && conversation == m_conversation) {
        // The signal is only a wake-up, hence the loop. If B and C both wait for A, both wake: the
        // first to resume marks its exchange as in flight, and the other finds the mark and waits
        // again.
        co_await qCoro(this, &ChatService::exchangeFinished);
        if (!self)
            co_return TransportError::cancelled();
    }
    // Replaced while queued: the message is dropped unsent.
    if (conversation != m_conversation) {
        changeRunningSends(-1);
        co_return TransportError::cancelled();
    }

    // This may overwrite the mark of an older conversation still on the wire. If 3 is running and
    // 4 starts, the mark becomes 4, and the check after the reply keeps 3 from clearing it.
    m_exchangeInFlight = conversation;
    AssistantResult<std::optional<QString>> result = co_await performChatRequest(text, conversation);
    if (!self)
        co_return result;
    if (m_exchangeInFlight == conversation)
        m_exchangeInFlight.reset();
    // Emitted after failures too, otherwise messages queued behind a failed one would wait
    // forever.
    Q_EMIT exchangeFinished();

    if (result) {
        // The callback gets an empty string when the reply has no text, while the returned result
        // keeps the difference.
        const QString reply = result.value().value_or(QString());
        logLine(QStringLiteral("📥"),
                QStringLiteral("Response: ") + escapedForLog(prefix(reply, 100)) + QStringLiteral("..."));
        // A reply of a conversation the owner has since replaced is only returned.
        if (onResponseComplete && conversation == m_conversation)
            onResponseComplete(reply);
    }
    // The callback runs the owner's code, which may have destroyed this service. Lowering the
    // count last also means isProcessing is still true inside the callback.
    if (self)
        changeRunningSends(-1);
    co_return result;
}

// A first message without flow context is just {"message":"..."}; the id joins once a reply has
// stored one.
QByteArray ChatService::requestBody(const QString &text) const
{
    QJsonObject body{{QStringLiteral("message"), text}};
    if (m_currentConversationId)
        body.insert(QStringLiteral("conversationId"), *m_currentConversationId);
    if (m_currentFlowContext)
        body.insert(QStringLiteral("flowContext"), m_currentFlowContext->toJson());
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

QCoro::Task<AssistantResult<std::optional<QString>>> ChatService::performChatRequest(QString text, quint64 conversation)
{
    const QPointer<ChatService> self(this);
    // The body lambda captures by reference, which holds because text and conversation live in
    // this coroutine's frame until post() returns. It also uses this object, but the server is its
    // child and checks its own life before calling the lambda.
    AssistantCall call{QStringLiteral("/api/chat"),
                       [&]() -> std::optional<QByteArray> {
                           // Nothing goes out for a conversation replaced while the token came.
                           if (conversation != m_conversation)
                               return std::nullopt;
                           return requestBody(text);
                       },
                       requestTimeout, maxReplyBytes,
                       [](const QString &url) {
                           logLine(QStringLiteral("📤"),
                                   QStringLiteral("Sending request to ") + escapedForLog(QUrl(url).toString())
                                       + QStringLiteral("..."));
                       }};
    // The server acts on a message (a "confirm" carries out the preview): a repeat would act twice.
    call.once = true;
    const AssistantResult<HttpAnswer> sent = co_await m_server->post(std::move(call));
    if (!self)
        co_return TransportError::cancelled();
    if (!sent)
        co_return sent.error();
    const HttpAnswer &answer = sent.value();
    logLine(QStringLiteral("📥"),
            QStringLiteral("Received response after ") + elapsedSecondsText(answer) + QStringLiteral(" seconds"));

    // Checked before completeness, so an error status is reported as such even when its body was
    // cut off.
    if (answer.status != 200) {
        logLine(QStringLiteral("❌"), QStringLiteral("API error: ") + statusAndBodyForLog(answer));
        co_return ServerError::httpError(answer.status);
    }
    if (answer.bodyIncomplete)
        co_return ServerError::invalidResponse();
    // The lambda holds its own QByteArray, a cheap shared copy, so the decoding does not depend on
    // this frame.
    const ChatAnswer reply = co_await decodeAway<ChatAnswer>([body = answer.body] { return ChatAnswer::decode(body); });
    if (!self)
        co_return TransportError::cancelled();
    if (!reply.isObject)
        co_return ServerError::invalidResponse();
    // An error text in a 200 answer still fails the exchange; an empty one counts as none.
    if (!reply.error.isEmpty())
        co_return ServerError::apiError(reply.error);
    // A late reply must not hand its id to a conversation that replaced its own.
    if (reply.conversationId && conversation == m_conversation) {
        m_currentConversationId = reply.conversationId;
        logLine(QStringLiteral("💬"),
                QStringLiteral("Stored conversationId: ") + escapedForLog(*m_currentConversationId));
    }
    co_return reply.response;
}

// Fields of an unexpected type are treated as absent: {"response":5} gives an object without a
// response. Invalid JSON, or a top level that is no object, leaves isObject false, which the
// caller reports as an invalid response.
ChatService::ChatAnswer ChatService::ChatAnswer::decode(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return {};
    const QJsonObject reply = document.object();
    ChatAnswer answer;
    answer.isObject = true;
    const QJsonValue error = reply.value(QLatin1String("error"));
    if (error.isString())
        answer.error = error.toString();
    const QJsonValue response = reply.value(QLatin1String("response"));
    if (response.isString())
        answer.response = response.toString();
    const QJsonValue conversationId = reply.value(QLatin1String("conversationId"));
    if (conversationId.isString())
        answer.conversationId = conversationId.toString();
    return answer;
}

} // namespace wenu
