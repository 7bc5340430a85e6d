#pragma once

#include "backend/api/Decoded.h"
#include "backend/rows/RowArrayRuns.h"
#include "backend/service/ItemRowMemory.h"
#include "model/Item.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>

#include <memory>

namespace wenu {

// A reply's item rows as items, each subtask with its parent's name; rows
// whose created_at does not parse get unparsedTime.
Decoded<QList<Item>> decodeItemList(const QByteArray &body, const QDateTime &unparsedTime);

// The same on the decoding thread, waiting for it: that thread ends soon after
// its last decode, and frees the decoder's buffers (megabytes after a large
// reload) with it, which a caller's thread that lives on would keep.
Decoded<QList<Item>> decodeItemListOnDecodingThread(QByteArray body, const QDateTime &unparsedTime);

// Lets go of list on the decoding thread: freeing thousands of items takes
// milliseconds.
void releaseOnDecodingThread(std::shared_ptr<const ItemRowMemory::List> list);

// The same for an answer that arrives in pieces: each run of whole rows is
// decoded on the decoding thread while the rest is on its way, and dropped
// once decoded, so that a large reply is never held whole beside its items.
// Used from one thread, the one that reads the answer. With a memory, the
// rows it holds for userId are taken from there, and the list read replaces
// it.
class ItemListStream
{
public:
    explicit ItemListStream(QDateTime unparsedTime, std::shared_ptr<ItemRowMemory> memory = {}, QString userId = {});
    ItemListStream(const ItemListStream &) = delete;
    ItemListStream &operator=(const ItemListStream &) = delete;
    ~ItemListStream();

    void append(QByteArrayView piece);
    // After the answer's last byte (rest: any of it not appended), waiting for
    // the decoding thread: the items, as decodeItemList() gives them.
    Decoded<QList<Item>> finish(QByteArray rest = {});

    // Runs of at least this many bytes go to the decoding thread. Longer runs
    // cost fewer hand-overs, but more memory while they wait, and more fresh
    // memory for each reload (the runs' buffers, the decoder's), whose first
    // touch, a page at a time, costs more than the hand-overs saved.
    static constexpr qsizetype runBytes = 256 * 1024;

    struct Decoding;

private:
    void decodeRun();

    RowArrayRuns m_runs;
    QDateTime m_unparsedTime;
    std::shared_ptr<Decoding> m_decoding;
};

} // namespace wenu
