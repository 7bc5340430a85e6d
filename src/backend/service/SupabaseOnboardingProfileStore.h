#pragma once

#include "backend/api/OnboardingProfileStore.h"

#include <QByteArray>

namespace wenu {

class SupabaseSession;

// The onboarding columns of the signed-in user's profile, over the session.
class SupabaseOnboardingProfileStore final : public OnboardingProfileStore
{
public:
    // session must outlive the store.
    explicit SupabaseOnboardingProfileStore(SupabaseSession &session);

    QCoro::Task<std::optional<QString>> currentUserId() override;
    QCoro::Task<std::optional<QString>> accountName() override;
    QCoro::Task<ServiceResult<QList<ProfileDesktopOnboardingData>>> readOnboarding(QString userId) override;
    QCoro::Task<ServiceResult<Done>> updateProfile(QString userId, QJsonObject changes) override;

    // Reads a JSON array of rows; a progress object with a non-Boolean flag fails the whole read.
    static ServiceResult<QList<ProfileDesktopOnboardingData>> decodeRows(const QByteArray &body);

private:
    SupabaseSession &m_session;
};

} // namespace wenu
