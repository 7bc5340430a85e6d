#pragma once

#include "backend/api/ServiceError.h"
#include "model/DesktopOnboardingProgress.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace wenu {

// The onboarding columns of a profile row.
struct ProfileDesktopOnboardingData
{
    bool desktopOnboardingCompleted = false;
    std::optional<DesktopOnboardingProgress> desktopOnboardingProgress;
    std::optional<QString> displayName;
    std::optional<QString> timezone;

    bool operator==(const ProfileDesktopOnboardingData &) const = default;
};

// Where the onboarding coordinator reads and writes the signed-in user's
// profile. Without a signed-in session every read and write fails as not
// authenticated before any request.
class OnboardingProfileStore
{
public:
    virtual ~OnboardingProfileStore() = default;

    // The signed-in user's id in lower case; none when signed out.
    virtual QCoro::Task<std::optional<QString>> currentUserId() = 0;
    // The name the signed-in account was made with (Sign Up's, or a sign-in
    // provider's), which the profile row does not hold until the user saves one.
    virtual QCoro::Task<std::optional<QString>> accountName() = 0;
    // The user's profile rows (none when the row is missing).
    virtual QCoro::Task<ServiceResult<QList<ProfileDesktopOnboardingData>>> readOnboarding(QString userId) = 0;
    // Updates the user's profile row with changes; fails when no row was updated.
    virtual QCoro::Task<ServiceResult<Done>> updateProfile(QString userId, QJsonObject changes) = 0;
};

} // namespace wenu
