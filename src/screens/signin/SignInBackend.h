#pragma once

#include "backend/api/AuthUser.h"
#include "backend/api/ServiceError.h"

#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <optional>

namespace wenu {

// The backend's authentication operations that the sign-in screens call
// directly. Failures come back as the backend's errors, unchanged.
class SignInBackend
{
public:
    virtual ~SignInBackend() = default;

    virtual QCoro::Task<ServiceResult<Done>> signIn(QString email, QString password) = 0;
    // The user's emailConfirmedAt is absent while the address awaits confirmation.
    virtual QCoro::Task<ServiceResult<AuthUser>> signUp(QString email, QString password,
                                                        std::optional<QString> displayName) = 0;
    // The backend's Google sign-in page; the sign-in completes through the
    // program's callback address.
    virtual QCoro::Task<ServiceResult<QUrl>> googleSignInUrl() = 0;
    virtual QCoro::Task<ServiceResult<Done>> sendPasswordReset(QString email) = 0;
    // Sets the signed-in user's password (after a recovery link, that session's user).
    virtual QCoro::Task<ServiceResult<Done>> updatePassword(QString newPassword) = 0;
};

} // namespace wenu
