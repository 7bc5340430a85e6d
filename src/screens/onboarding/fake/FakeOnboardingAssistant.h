#pragma once

#include "screens/onboarding/OnboardingAssistant.h"

#include <QList>
#include <QObject>

#include <optional>

namespace wenu {

// An assistant whose replies the owner hands out one by one: each message
// waits until answer() or fail() is called.
class FakeOnboardingAssistant : public QObject, public OnboardingAssistant
{
    Q_OBJECT

public:
    void startConversation() override { ++conversations; }
    QCoro::Task<std::optional<QString>> sendMessage(QString text) override;

    // Answers the oldest waiting message.
    void answer(const QString &reply);
    void fail();
    int waiting() const { return m_pending; }

    QList<QString> sent;
    int conversations = 0;

Q_SIGNALS:
    void settled(quint64 number, std::optional<QString> reply);

private:
    quint64 m_nextNumber = 0;
    quint64 m_nextToSettle = 0;
    int m_pending = 0;
};

} // namespace wenu
