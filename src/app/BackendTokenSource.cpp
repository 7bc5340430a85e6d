/*
 * Asks the session anew for each token request and keeps no copy of the token here.
 */
#include "app/BackendTokenSource.h"

#include "backend/service/SupabaseSession.h"

namespace wenu {

BackendTokenSource::BackendTokenSource(SupabaseSession &session)
    : m_session(session)
{ }

QCoro::Task<std::optional<QString>> BackendTokenSource::accessToken()
{
    co_return co_await m_session.getAccessToken();
}

} // namespace wenu
