#pragma once

#include "backend/auth/SessionStore.h"

#include <memory>

namespace QKeychain {
class Job;
}

namespace wenu {

// The session store of the program: one Secret Service item per key (QtKeychain),
// under the service "com.wenu.desktop.auth". There is no plaintext fallback: without
// a Secret Service every call fails, saying so (KeychainError::Reason::noKeyring).
// Nothing is kept in memory. While a call waits for the keyring's unlock prompt
// (its collection is locked, or not made yet), onUnlockPrompt says so.
class KeychainSessionStore final : public SessionStore
{
public:
    explicit KeychainSessionStore(QString service = QStringLiteral("com.wenu.desktop.auth"));
    ~KeychainSessionStore() override;

    QString service() const { return m_service; }

    // Overwrites in place, so a failed write leaves the earlier value intact.
    QCoro::Task<Result<Done>> store(QString key, QByteArray value) override;
    QCoro::Task<Result<std::optional<QByteArray>>> retrieve(QString key) override;
    QCoro::Task<Result<Done>> remove(QString key) override;

private:
    struct UnlockPrompts;

    // Runs the job to its end; gives what a failure of it owes to the keyring.
    QCoro::Task<KeychainError::Reason> run(QKeychain::Job *job);

    QString m_service;
    std::shared_ptr<UnlockPrompts> m_prompts;
};

} // namespace wenu
