#pragma once

#include "assistant/AccessTokenSource.h"

namespace wenu {

class SupabaseServiceProtocol;

// The assistant clients' token: the backend session's, refreshed by the service when due.
class BackendTokenSource : public AccessTokenSource
{
public:
    // service must outlive the adapter.
    explicit BackendTokenSource(SupabaseServiceProtocol &service);

    QCoro::Task<std::optional<QString>> accessToken() override;

private:
    SupabaseServiceProtocol &m_service;
};

} // namespace wenu
