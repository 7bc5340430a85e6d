/*
 * Translates between the shell's types and the two backend services: session calls and desktop
 * registration go to SupabaseService, connection calls to RealtimeSyncService.
 */
#include "app/BackendShellAdapter.h"

#include "backend/service/RealtimeSyncService.h"
#include "backend/service/SupabaseService.h"

namespace wenu {

BackendShellAdapter::BackendShellAdapter(SupabaseService &service, RealtimeSyncService &realtime)
    : m_service(service)
    , m_realtime(realtime)
{ }

QCoro::Task<std::optional<SignedInUser>> BackendShellAdapter::currentUser()
{
    const std::optional<AuthUser> user = co_await m_service.getCurrentUser();
    // No user means nobody is signed in; a signed-in user without an email address still gives a
    // SignedInUser.
    if (!user)
        co_return std::nullopt;
    co_return SignedInUser{user->email};
}

QCoro::Task<AuthCallbackOutcome> BackendShellAdapter::handleAuthCallback(QUrl url)
{
    const ServiceResult<AuthFlow> result = co_await m_service.handleAuthCallback(std::move(url));
    if (!result) {
        // as gives null for other kinds of error, so the spent-link flag is set only for an
        // AuthError that reports it.
        const AuthError *auth = result.error().as<AuthError>();
        co_return AuthCallbackOutcome{std::nullopt, result.error().description(), auth && auth->isSpentLink()};
    }
    // Recovery is singled out; any other successful flow is treated as a sign-in.
    const auto flow =
        result.value() == AuthFlow::recovery ? AuthCallbackOutcome::Flow::recovery : AuthCallbackOutcome::Flow::signIn;
    co_return AuthCallbackOutcome{flow, QString()};
}

QCoro::Task<> BackendShellAdapter::registerDesktopApp()
{
    co_await m_service.registerDesktopApp();
}

QCoro::Task<> BackendShellAdapter::startListening()
{
    co_await m_realtime.startListening();
}

QCoro::Task<> BackendShellAdapter::ensureConnected()
{
    co_await m_realtime.ensureConnected();
}

QCoro::Task<> BackendShellAdapter::forceReconnect()
{
    co_await m_realtime.forceReconnect();
}

} // namespace wenu
