#pragma once

#include "assistant/AgentType.h"
#include "assistant/AssistantError.h"
#include "assistant/FlowContext.h"
#include "assistant/ToolCall.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

namespace wenu {

class AccessTokenSource;
class AssistantServer;

// One conversation with the assistant server at a time: each user message goes
// out with the conversation's id and flow context, the reply text comes back.
// The server keeps the history and runs the agents. Messages of one
// conversation go out one after the other, so each carries the id the previous
// reply gave.
class ChatService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isProcessing READ isProcessing NOTIFY isProcessingChanged)

public:
    static constexpr std::chrono::seconds requestTimeout{180};
    static constexpr qint64 maxReplyBytes = 4 * 1024 * 1024;

    ChatService(const QString &serverUrl, AccessTokenSource &tokens, QObject *parent = nullptr);

    bool isProcessing() const { return m_runningSends > 0; }
    // Held for the owner; the client never stores a message in it.
    const std::optional<QString> &error() const { return m_error; }
    void setError(const std::optional<QString> &error);

    std::function<void(const QString &)> onResponseUpdate; // held for the owner
    std::function<void(const QString &)> onResponseComplete; // after each successful exchange
    std::function<void(const ToolCall &)> onToolCall; // held for the owner
    std::function<void(const QString &)> onError; // held for the owner

    const QList<QVariantMap> &conversationHistory() const { return m_conversationHistory; }
    AgentType currentAgent() const { return m_currentAgent; }
    const std::optional<FlowContext> &currentFlowContext() const { return m_currentFlowContext; }
    const std::optional<QString> &currentConversationId() const { return m_currentConversationId; }
    QString serverURL() const;

    // The owner may set these directly (the chat screen clears them when hidden).
    // A reply still in flight then no longer changes the conversation.
    void setConversationHistory(const QList<QVariantMap> &history);
    void setCurrentAgent(AgentType agent);
    void setCurrentFlowContext(const std::optional<FlowContext> &flowContext);
    void setCurrentConversationId(const std::optional<QString> &conversationId);

    void startConversation(AgentType agent, const std::optional<FlowContext> &flowContext);
    // The reply text, nothing when the reply has none, or why the exchange failed.
    QCoro::Task<AssistantResult<std::optional<QString>>> sendMessage(QString text);

Q_SIGNALS:
    void isProcessingChanged();
    void errorChanged();
    // A message's exchange ended; the next message of its conversation may go.
    void exchangeFinished();

private:
    // What the server's answer says, read on the decoding thread: a reply of
    // megabytes would cost the main thread frames.
    struct ChatAnswer
    {
        bool isObject = false;
        QString error;
        std::optional<QString> response;
        std::optional<QString> conversationId;

        static ChatAnswer decode(const QByteArray &body);
    };

    QCoro::Task<AssistantResult<std::optional<QString>>> performChatRequest(QString text, quint64 conversation);
    QByteArray requestBody(const QString &text) const;
    void newConversation();
    void changeRunningSends(int delta);

    AssistantServer *m_server;
    std::optional<QString> m_error;
    QList<QVariantMap> m_conversationHistory;
    AgentType m_currentAgent = AgentType::resolver;
    std::optional<FlowContext> m_currentFlowContext;
    std::optional<QString> m_currentConversationId;
    // Which conversation the state above belongs to; bumped whenever it is replaced.
    quint64 m_conversation = 0;
    // The conversation whose exchange is on the wire, if any.
    std::optional<quint64> m_exchangeInFlight;
    int m_runningSends = 0;
};

} // namespace wenu
