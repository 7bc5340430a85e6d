#pragma once

#include "backend/api/OnboardingProfileStore.h"

#include <QByteArray>

namespace wenu {

class SupabaseService;

// The profile store over the backend client of a SupabaseService.
class SupabaseOnboardingProfileStore final : public OnboardingProfileStore
{
public:
    // service must outlive the store.
    explicit SupabaseOnboardingProfileStore(SupabaseService &service);

    QCoro::Task<std::optional<QString>> currentUserId() override;
    QCoro::Task<ServiceResult<QList<ProfileDesktopOnboardingData>>> readOnboarding(QString userId) override;
    QCoro::Task<ServiceResult<Done>> updateProfile(QString userId, QJsonObject changes) override;

    // Reads a JSON array of rows; a progress object with a non-Boolean flag fails the whole read.
    static ServiceResult<QList<ProfileDesktopOnboardingData>> decodeRows(const QByteArray &body);

private:
    SupabaseService &m_service;
};

} // namespace wenu
