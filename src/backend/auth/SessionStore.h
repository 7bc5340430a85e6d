#pragma once

#include "backend/api/KeychainError.h"
#include "base/Outcome.h"

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace wenu {

// Where the auth client keeps what must survive a restart (the signed-in session,
// a pending sign-in's PKCE verifier), one value per key. A missing key is not a
// failure: retrieve gives nothing and remove succeeds.
class SessionStore
{
public:
    template <typename T>
    using Result = Outcome<T, KeychainError>;

    virtual ~SessionStore() = default;

    // Replaces any value under key.
    virtual QCoro::Task<Result<Done>> store(QString key, QByteArray value) = 0;
    virtual QCoro::Task<Result<std::optional<QByteArray>>> retrieve(QString key) = 0;
    virtual QCoro::Task<Result<Done>> remove(QString key) = 0;

    // Told true when the store starts waiting for the person to answer the
    // keyring's own unlock prompt, and false when it stops waiting.
    std::function<void(bool waiting)> onUnlockPrompt;
};

} // namespace wenu
