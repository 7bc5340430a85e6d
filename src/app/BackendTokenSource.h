#pragma once

#include "assistant/AccessTokenSource.h"

namespace wenu {

class SupabaseSession;

// The assistant clients' token: the backend session's, refreshed by the session when due.
class BackendTokenSource : public AccessTokenSource
{
public:
    // session must outlive the adapter.
    explicit BackendTokenSource(SupabaseSession &session);

    QCoro::Task<std::optional<QString>> accessToken() override;

private:
    SupabaseSession &m_session;
};

} // namespace wenu
