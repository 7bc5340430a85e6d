#pragma once

#include <QCoro/QCoroTask>

namespace wenu {

// What a shown notification announces, and so what clicking it opens: the
// insights drawer, or the onboarding.
enum class NotificationKind { newInsights, onboardingReminder };

// What the start-up sequence asks of the local notifications.
class Notifier
{
public:
    virtual ~Notifier() = default;
    virtual QCoro::Task<> sendNewInsightsNotification(int count) = 0;
    virtual QCoro::Task<> scheduleOnboardingReminders() = 0;
    virtual QCoro::Task<> cancelOnboardingReminders() = 0;
};

} // namespace wenu
