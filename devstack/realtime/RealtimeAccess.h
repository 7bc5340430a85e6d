#pragma once

#include "devstack/core/DevContext.h"

#include <QString>

#include <optional>

namespace wenu::devstack {

// A verified right to use channels: who, and until when.
struct RealtimeGrant
{
    Caller caller;
    qint64 expiresAt = 0; // Unix seconds; 0 for the project keys, which never expire
};

// The realtime service's checks of API keys, access tokens and private topics,
// with the refusal texts the hosted service gives.
class RealtimeAccess
{
public:
    explicit RealtimeAccess(DevContext &context);

    // The role a project API key stands for; nothing for any other text.
    std::optional<Caller> callerForApiKey(const QString &key) const;
    // The grant an access token (or a project key used as one) gives; on
    // refusal nothing, with the hosted service's reason in *reason.
    std::optional<RealtimeGrant> grantFor(const QString &token, qint64 nowSeconds, QString *reason);
    // Empty when the caller may join the private topic; the refusal otherwise.
    // "sync:<id>" and "insights:<id>" belong to the user with that id alone.
    QString privateTopicRefusal(const Caller &caller, const QString &name) const;

private:
    DevContext &m_context;
};

} // namespace wenu::devstack
