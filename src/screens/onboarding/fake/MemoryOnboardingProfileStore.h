#pragma once

#include "backend/api/OnboardingProfileStore.h"

namespace wenu {

// One signed-in user's profile in memory; writes can be made to fail.
class MemoryOnboardingProfileStore : public OnboardingProfileStore
{
public:
    QCoro::Task<std::optional<QString>> currentUserId() override;
    QCoro::Task<std::optional<QString>> accountName() override;
    QCoro::Task<ServiceResult<QList<ProfileDesktopOnboardingData>>> readOnboarding(QString userId) override;
    QCoro::Task<ServiceResult<Done>> updateProfile(QString userId, QJsonObject changes) override;

    std::optional<QString> userId = QStringLiteral("00000000-0000-4000-8000-000000000001");
    // The name given at Sign Up, in the account rather than the profile.
    std::optional<QString> signUpName;
    ProfileDesktopOnboardingData profile;
    // Columns whose writes fail ("display_name", "timezone", …).
    QStringList failingColumns;
    QList<QJsonObject> writes;
};

} // namespace wenu
