#pragma once

#include "backend/auth/SessionStore.h"

#include <QHash>

namespace wenu {

// A session store that forgets everything with the process; for tests.
class InMemorySessionStore final : public SessionStore
{
public:
    QCoro::Task<Result<Done>> store(QString key, QByteArray value) override;
    QCoro::Task<Result<std::optional<QByteArray>>> retrieve(QString key) override;
    QCoro::Task<Result<Done>> remove(QString key) override;

    // Synchronous access for tests that inspect or prepare what is stored.
    std::optional<QByteArray> value(const QString &key) const;
    void setValue(const QString &key, const QByteArray &value) { m_values.insert(key, value); }

private:
    QHash<QString, QByteArray> m_values;
};

} // namespace wenu
