/*
 * Answers notification calls at once from the public fields, counting the requests.
 */
#include "screens/onboarding/fake/FakeOnboardingPermissions.h"

namespace wenu {

QCoro::Task<OnboardingPermissions::NotificationAccess> FakeOnboardingPermissions::notificationStatus()
{
    co_return NotificationAccess(notifications);
}

QCoro::Task<OnboardingPermissions::NotificationRequest> FakeOnboardingPermissions::requestNotifications()
{
    ++requests;
    // Only a grant without an error changes the status, so a later notificationStatus() agrees
    // with the answer given.
    if (requestAnswer.granted && !requestAnswer.error)
        notifications = NotificationAccess::authorized;
    co_return NotificationRequest(requestAnswer);
}

} // namespace wenu
