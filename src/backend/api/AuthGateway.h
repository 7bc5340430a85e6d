#pragma once

#include "backend/api/AuthUser.h"
#include "backend/api/ServiceError.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace wenu {

// The authentication operations, as the state and the screens see them.
class AuthGateway
{
public:
    virtual ~AuthGateway() = default;

    virtual QCoro::Task<ServiceResult<Done>> signIn(QString email, QString password) = 0;
    virtual QCoro::Task<ServiceResult<AuthUser>> signUp(QString email, QString password,
                                                        std::optional<QString> displayName) = 0;
    virtual QCoro::Task<ServiceResult<Done>> updatePassword(QString newPassword) = 0;
    virtual QCoro::Task<ServiceResult<Done>> sendPasswordReset(QString email) = 0;
    virtual QCoro::Task<ServiceResult<Done>> signOut() = 0;
    // The signed-in user's id in lower case, as the user_id columns hold it;
    // nothing when no one is signed in.
    virtual QCoro::Task<std::optional<QString>> currentUserId() = 0;
};

} // namespace wenu
