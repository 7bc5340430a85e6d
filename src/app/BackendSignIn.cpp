/*
 * Forwards the sign-in screens' requests to SupabaseService and hands its results back unchanged,
 * so errors reach the screens in the backend's own form.
 */
#include "app/BackendSignIn.h"

#include "backend/service/SupabaseService.h"

namespace wenu {

BackendSignIn::BackendSignIn(SupabaseService &service)
    : m_service(service)
{ }

// The arguments belong to this coroutine and are not used after the call, so they can be moved on.
QCoro::Task<ServiceResult<Done>> BackendSignIn::signIn(QString email, QString password)
{
    co_return co_await m_service.signIn(std::move(email), std::move(password));
}

QCoro::Task<ServiceResult<AuthUser>> BackendSignIn::signUp(QString email, QString password,
                                                           std::optional<QString> displayName)
{
    co_return co_await m_service.signUp(std::move(email), std::move(password), std::move(displayName));
}

// Success yields a URL, not a session; signing in is not finished when this returns.
QCoro::Task<ServiceResult<QUrl>> BackendSignIn::googleSignInUrl()
{
    co_return co_await m_service.signInWithGoogle();
}

QCoro::Task<ServiceResult<Done>> BackendSignIn::sendPasswordReset(QString email)
{
    co_return co_await m_service.sendPasswordReset(std::move(email));
}

QCoro::Task<ServiceResult<Done>> BackendSignIn::updatePassword(QString newPassword)
{
    co_return co_await m_service.updatePassword(std::move(newPassword));
}

} // namespace wenu
