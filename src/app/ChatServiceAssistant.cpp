#include "app/ChatServiceAssistant.h"

#include "assistant/ChatService.h"

#include <QPointer>

namespace wenu {

ChatServiceAssistant::ChatServiceAssistant(const QString &serverUrl, AccessTokenSource &tokens)
    : m_chat(std::make_unique<ChatService>(serverUrl, tokens))
{ }

ChatServiceAssistant::~ChatServiceAssistant() = default;

void ChatServiceAssistant::startConversation()
{
    m_chat->startConversation(AgentType::items, std::nullopt);
}

QCoro::Task<std::optional<QString>> ChatServiceAssistant::sendMessage(QString text)
{
    // The client outlives no adapter: a reply to a chat already gone reads as failed.
    const QPointer<ChatService> chat(m_chat.get());
    auto result = co_await chat->sendMessage(std::move(text));
    if (!chat || !result)
        co_return std::nullopt;
    co_return std::optional<QString>(std::move(result).value().value_or(QString()));
}

} // namespace wenu
