/*
 * Keeps the values in a hash that lives as long as the object; the coroutines finish without
 * suspending, and retrieve() shares its lookup with the synchronous value().
 */
#include "backend/auth/InMemorySessionStore.h"

namespace wenu {

QCoro::Task<SessionStore::Result<Done>> InMemorySessionStore::store(QString key, QByteArray value)
{
    m_values.insert(key, value);
    co_return Done{};
}

QCoro::Task<SessionStore::Result<std::optional<QByteArray>>> InMemorySessionStore::retrieve(QString key)
{
    co_return value(key);
}

QCoro::Task<SessionStore::Result<Done>> InMemorySessionStore::remove(QString key)
{
    m_values.remove(key);
    co_return Done{};
}

std::optional<QByteArray> InMemorySessionStore::value(const QString &key) const
{
    const auto found = m_values.constFind(key);
    // Tested through the iterator so that a stored empty value stays distinct from a missing key.
    if (found == m_values.constEnd())
        return std::nullopt;
    return *found;
}

} // namespace wenu
