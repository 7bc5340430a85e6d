#pragma once

#include "screens/onboarding/OnboardingAssistant.h"

#include <memory>

namespace wenu {

class AccessTokenSource;
class ChatService;

// The first-task chat's conversation over a chat client of its own.
class ChatServiceAssistant : public OnboardingAssistant
{
public:
    // tokens must outlive the adapter.
    ChatServiceAssistant(const QString &serverUrl, AccessTokenSource &tokens);
    ~ChatServiceAssistant() override;

    void startConversation() override;
    QCoro::Task<std::optional<QString>> sendMessage(QString text) override;

private:
    std::unique_ptr<ChatService> m_chat;
};

} // namespace wenu
