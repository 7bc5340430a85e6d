#pragma once

#include "model/Item.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

namespace wenu {

// A row of an answer by its bytes: equal rows, equal hashes, and two rows
// that differ almost never share one (128 bits).
struct RowHash
{
    std::uint64_t low = 0;
    std::uint64_t high = 0;

    static RowHash of(QByteArrayView row);
    // None: a row whose item is not to be taken again.
    bool isNone() const { return low == 0 && high == 0; }
    bool operator==(const RowHash &) const = default;
};

inline size_t qHash(const RowHash &hash, size_t seed = 0)
{
    return size_t(hash.low) ^ seed;
}

// The last list of items read for a user, with the hash of each item's row as
// the answer sent it. A row that comes again byte for byte takes its item from
// here instead of being decoded again: that costs less than the decode, and
// the item's texts are the ones the list shown already holds, not a second
// copy of each. The list is the one handed to the caller, shared, so keeping it
// costs only the hashes while the caller shows it.
// Any thread: the decoding thread reads and replaces it, the store forgets it.
class ItemRowMemory
{
public:
    struct List
    {
        QString userId;
        // The days of a row are read in the system zone: taken again in another
        // zone, their items would be wrong.
        QByteArray zoneId;
        QList<Item> items;
        QList<RowHash> hashes; // of items, one each
    };

    // Counts the times the memory was forgotten: a read that began before the
    // last time neither recalls nor replaces the list (its user may be gone).
    using Generation = quint64;
    Generation generation() const;

    // For userId in zoneId: the last list, or none.
    std::shared_ptr<const List> recall(const QString &userId, const QByteArray &zoneId, Generation since) const;
    void remember(std::shared_ptr<const List> list, Generation since);
    // The list, taken out, when nothing else holds its items: the caller kept
    // the list it already showed, and the two would stay side by side. The
    // caller chooses where the list is freed.
    std::shared_ptr<const List> takeIfUnshared();
    // The session's user is userId (none: signed out): unless it was before,
    // the list is forgotten (and handed out, to be freed where the caller
    // chooses), and reads under way keep theirs to themselves.
    std::shared_ptr<const List> forgetUnless(const QString &userId);

private:
    mutable std::mutex m_lock;
    std::shared_ptr<const List> m_list;
    QString m_userId; // as the session last had it
    Generation m_generation = 0;
};

} // namespace wenu
