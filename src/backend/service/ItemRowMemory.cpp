/*
 * Keeps the last decoded item list with its row hashes, for one user and time zone, so that a
 * later read can take over unchanged rows. A read notes generation() when it begins and passes it
 * to recall() and remember(); a change of user raises the number, which shuts out reads begun
 * before it. The members share one lock.
 */
#include "backend/service/ItemRowMemory.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace wenu {

RowHash RowHash::of(QByteArrayView row)
{
    const XXH128_hash_t hash = XXH3_128bits(row.data(), std::size_t(row.size()));
    RowHash result{hash.low64, hash.high64};
    // None is kept for rows not to be taken again.
    if (result.isNone())
        result.low = 1;
    return result;
}

ItemRowMemory::Generation ItemRowMemory::generation() const
{
    const std::lock_guard lock(m_lock);
    return m_generation;
}

std::shared_ptr<const ItemRowMemory::List> ItemRowMemory::recall(const QString &userId, const QByteArray &zoneId,
                                                                 Generation since) const
{
    const std::lock_guard lock(m_lock);
    if (since != m_generation || !m_list || m_list->userId != userId || m_list->zoneId != zoneId)
        return {};
    return m_list;
}

void ItemRowMemory::remember(std::shared_ptr<const List> list, Generation since)
{
    std::shared_ptr<const List> previous; // let go of outside the lock
    const std::lock_guard lock(m_lock);
    // A read begun at generation 4 stores nothing once a user change has made it 5.
    if (since == m_generation)
        previous = std::exchange(m_list, std::move(list));
}

std::shared_ptr<const ItemRowMemory::List> ItemRowMemory::takeIfUnshared()
{
    const std::lock_guard lock(m_lock);
    // Items whose data is shared elsewhere stay remembered.
    if (!m_list || !m_list->items.isDetached())
        return {};
    return std::exchange(m_list, {});
}

std::shared_ptr<const ItemRowMemory::List> ItemRowMemory::forgetUnless(const QString &userId)
{
    const std::lock_guard lock(m_lock);
    if (!userId.isEmpty() && m_userId.compare(userId, Qt::CaseInsensitive) == 0)
        return {};
    m_userId = userId;
    ++m_generation;
    // Returned, so the caller chooses where the list is freed.
    return std::exchange(m_list, {});
}

} // namespace wenu
