#pragma once

#include "backend/auth/SessionStore.h"

namespace wenu {

// The session store of the program: one Secret Service item per key (QtKeychain),
// under the service "com.wenu.desktop.auth". There is no plaintext fallback: without
// a Secret Service every call fails. Nothing is kept in memory.
class KeychainSessionStore final : public SessionStore
{
public:
    explicit KeychainSessionStore(QString service = QStringLiteral("com.wenu.desktop.auth"));

    QString service() const { return m_service; }

    // Overwrites in place, so a failed write leaves the earlier value intact.
    QCoro::Task<Result<Done>> store(QString key, QByteArray value) override;
    QCoro::Task<Result<std::optional<QByteArray>>> retrieve(QString key) override;
    QCoro::Task<Result<Done>> remove(QString key) override;

private:
    QString m_service;
};

} // namespace wenu
