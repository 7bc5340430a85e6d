/*
 * Declares the adapter through which the sign-in screens reach SupabaseService.
 */
#pragma once

#include "screens/signin/SignInBackend.h"

namespace wenu {

class SupabaseService;

// The sign-in screens' operations on the backend service.
class BackendSignIn : public SignInBackend
{
public:
    // service must outlive the adapter.
    explicit BackendSignIn(SupabaseService &service);

    // Strings are taken by value because a coroutine can outlive the caller's arguments; its own
    // copies stay valid across each suspension.
    QCoro::Task<ServiceResult<Done>> signIn(QString email, QString password) override;
    QCoro::Task<ServiceResult<AuthUser>> signUp(QString email, QString password,
                                                std::optional<QString> displayName) override;
    QCoro::Task<ServiceResult<QUrl>> googleSignInUrl() override;
    QCoro::Task<ServiceResult<Done>> sendPasswordReset(QString email) override;
    QCoro::Task<ServiceResult<Done>> updatePassword(QString newPassword) override;

private:
    // Borrowed, and used by calls still in progress.
    SupabaseService &m_service;
};

} // namespace wenu
