#include "app/BackendTokenSource.h"

#include "backend/api/SupabaseServiceProtocol.h"

namespace wenu {

BackendTokenSource::BackendTokenSource(SupabaseServiceProtocol &service)
    : m_service(service)
{ }

QCoro::Task<std::optional<QString>> BackendTokenSource::accessToken()
{
    co_return co_await m_service.getAccessToken();
}

} // namespace wenu
