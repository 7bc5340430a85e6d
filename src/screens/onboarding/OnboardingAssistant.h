#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace wenu {

// The first-task chat's own conversation with the assistant server.
class OnboardingAssistant
{
public:
    virtual ~OnboardingAssistant() = default;

    // A new conversation with the tasks agent and no flow context.
    virtual void startConversation() = 0;
    // The reply text (empty when the server sent none); none when the exchange failed.
    virtual QCoro::Task<std::optional<QString>> sendMessage(QString text) = 0;
};

} // namespace wenu
