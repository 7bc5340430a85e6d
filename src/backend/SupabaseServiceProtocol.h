#pragma once

#include "AuthUser.h"
#include "Outcome.h"
#include "ServiceError.h"

#include "Profile.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// The backend service as the application state holds it; SupabaseService is its
// one implementation. Every operation runs on the main thread; those that can
// fail give a ServiceResult, the others report failures in the log only.
class SupabaseServiceProtocol
{
public:
    virtual ~SupabaseServiceProtocol() = default;

    virtual QCoro::Task<std::optional<AuthUser>> getCurrentUser() = 0;
    virtual QCoro::Task<std::optional<QString>> getCurrentUserId() = 0;
    virtual QCoro::Task<std::optional<QString>> getAccessToken() = 0;
    virtual QCoro::Task<ServiceResult<QString>> resolveUserId() = 0;

    virtual QCoro::Task<ServiceResult<Done>> signIn(QString email, QString password) = 0;
    virtual QCoro::Task<ServiceResult<AuthUser>> signUp(QString email, QString password,
                                                        std::optional<QString> displayName) = 0;
    virtual QCoro::Task<ServiceResult<Done>> updatePassword(QString newPassword) = 0;
    virtual QCoro::Task<ServiceResult<Done>> sendPasswordReset(QString email) = 0;
    virtual QCoro::Task<ServiceResult<Done>> signOut() = 0;

    virtual QCoro::Task<ServiceResult<Profile>> fetchDisplayName() = 0;
    virtual QCoro::Task<std::optional<QString>> fetchConnectedApps() = 0;
    virtual QCoro::Task<ServiceResult<std::optional<QString>>> fetchTimezone() = 0;
    virtual QCoro::Task<ServiceResult<Done>> updateTimezone(QString identifier) = 0;
    virtual QCoro::Task<ServiceResult<std::optional<QString>>> fetchProfileDisplayName() = 0;
    virtual QCoro::Task<ServiceResult<Done>> updateProfileDisplayName(QString name) = 0;
    virtual QCoro::Task<> registerDesktopApp() = 0;

};
