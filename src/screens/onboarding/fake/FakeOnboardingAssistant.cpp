/*
 * Numbers messages as they are sent and settles them in that same order, one for each answer() or
 * fail().
 */
#include "screens/onboarding/fake/FakeOnboardingAssistant.h"

#include <QCoro/QCoroSignal>

namespace wenu {

QCoro::Task<std::optional<QString>> FakeOnboardingAssistant::sendMessage(QString text)
{
    sent.append(text);
    const quint64 number = m_nextNumber++;
    ++m_pending;
    // A settled signal wakes each waiting call. With messages 0 and 1 waiting, the first reply
    // carries 0, so the call for 1 goes back to waiting.
    while (true) {
        const auto [settledNumber, reply] = co_await qCoro(this, &FakeOnboardingAssistant::settled);
        if (settledNumber == number)
            co_return reply;
    }
}

void FakeOnboardingAssistant::answer(const QString &reply)
{
    // With nothing waiting the number must not move on, or the next message would never meet its
    // reply.
    if (m_pending == 0)
        return;
    --m_pending;
    Q_EMIT settled(m_nextToSettle++, reply);
}

void FakeOnboardingAssistant::fail()
{
    if (m_pending == 0)
        return;
    --m_pending;
    Q_EMIT settled(m_nextToSettle++, std::nullopt);
}

} // namespace wenu
