#include "backend/service/ItemListDecoding.h"

#include "backend/rows/ItemConversion.h"
#include "base/SingleThreadPool.h"

#include <QHash>
#include <QScopeGuard>
#include <QSemaphore>

#include <future>
#include <mutex>
#include <optional>
#include <utility>

namespace wenu {

namespace {

// Its own thread, which ends soon after a decode, and with it the decoder's
// buffers it keeps.
QThreadPool &decodingPool()
{
    static SingleThreadPool pool;
    return pool;
}

// Each subtask gets its parent's name, every other item none. The table holds
// views of the parents' ids only, so that a list of tens of thousands of items
// is looked up in a table of its few parents instead of filling one with
// every id.
void nameParents(QList<Item> &items)
{
    constexpr qsizetype notFound = -1;
    QHash<QStringView, qsizetype> parents;
    for (const Item &item : std::as_const(items)) {
        if (item.parentItemId)
            parents.insert(*item.parentItemId, notFound);
    }
    if (!parents.isEmpty()) {
        for (qsizetype i = 0; i < items.size(); ++i) {
            // As a table of every id would: of equal ids, the last item's name.
            if (const auto parent = parents.find(items.at(i).id); parent != parents.end())
                *parent = i;
        }
    }
    for (Item &item : items) {
        const qsizetype parent = item.parentItemId ? parents.value(*item.parentItemId, notFound) : notFound;
        if (parent != notFound)
            item.parentTaskName = items.at(parent).name;
        else if (item.parentTaskName)
            item.parentTaskName = std::nullopt;
    }
}

DecodingError streamError(const QString &problem)
{
    return {QStringLiteral("Could not decode the response: it %1").arg(problem), -1, {}};
}

} // namespace

Decoded<QList<Item>> decodeItemList(const QByteArray &body, const QDateTime &unparsedTime)
{
    Decoded<QList<Item>> items = decodeItems(body, unparsedTime);
    if (items)
        nameParents(items.value());
    return items;
}

Decoded<QList<Item>> decodeItemListOnDecodingThread(QByteArray body, const QDateTime &unparsedTime)
{
    // Waited for through a promise: a QFuture's wait would run a decode not yet
    // started on this thread instead, and leave the buffers here.
    std::promise<Decoded<QList<Item>>> decoded;
    std::future<Decoded<QList<Item>>> result = decoded.get_future();
    decodingPool().start([&] {
        // The body goes before the caller publishes the items.
        const QByteArray text = std::exchange(body, QByteArray());
        decoded.set_value(decodeItemList(text, unparsedTime));
    });
    return result.get();
}

// The decoding thread's part of a stream: only that thread touches it, but
// for the spare buffers.
struct ItemListStream::Decoding
{
    QList<Item> items;
    std::optional<DecodingError> error;
    std::promise<void> done;
    // Runs on their way to the decoding thread: a reader faster than the
    // decoding waits, and memory holds a few runs, not the reply.
    QSemaphore runsAhead{3};
    // Decoded runs' buffers, for the rows still to come: the first write to
    // fresh memory faults it in a page at a time, which cost the reader more
    // than reading the rows. Freed with the stream.
    std::mutex sparesLock;
    QList<QByteArray> spares;

    QByteArray spare()
    {
        const std::lock_guard lock(sparesLock);
        return spares.isEmpty() ? QByteArray() : spares.takeLast();
    }
    void keep(QByteArray &&buffer)
    {
        const std::lock_guard lock(sparesLock);
        if (spares.size() < 2)
            spares.append(std::move(buffer));
    }
};

ItemListStream::ItemListStream(QDateTime unparsedTime)
    : m_unparsedTime(std::move(unparsedTime))
    , m_decoding(std::make_shared<Decoding>())
{ }

ItemListStream::~ItemListStream() = default;

void ItemListStream::append(QByteArrayView piece)
{
    m_runs.append(piece);
    if (m_runs.wholeRowBytes() >= runBytes)
        decodeRun();
}

void ItemListStream::decodeRun()
{
    m_decoding->runsAhead.acquire();
    decodingPool().start(
        [decoding = m_decoding, run = m_runs.takeRun(m_decoding->spare()), time = m_unparsedTime]() mutable {
            const auto freeSlot = qScopeGuard([&decoding, &run] {
                decoding->keep(std::move(run));
                decoding->runsAhead.release();
            });
            if (decoding->error)
                return;
            // Straight into the list: a list of each run's own, moved over, had
            // every item's memory touched twice.
            const qsizetype before = decoding->items.size();
            std::optional<DecodingError> error = decodeItemsInto(run, time, decoding->items);
            if (error) {
                // Counted from the first row of the answer, as a whole decode counts.
                if (error->row >= 0) {
                    const QString was = QStringLiteral("row %1").arg(error->row);
                    error->row += before;
                    if (const qsizetype at = error->message.indexOf(was); at >= 0)
                        error->message.replace(at, was.size(), QStringLiteral("row %1").arg(error->row));
                }
                decoding->error = std::move(error);
                decoding->items = {};
            }
        });
}

Decoded<QList<Item>> ItemListStream::finish(QByteArray rest)
{
    append(rest);
    rest = QByteArray();
    // No array (an error object, an empty answer): decoded whole, for the same message.
    if (m_runs.shape() == RowArrayRuns::Shape::unknown || m_runs.shape() == RowArrayRuns::Shape::notAnArray)
        return decodeItemListOnDecodingThread(m_runs.wholeAnswer(), m_unparsedTime);
    if (m_runs.isClosed())
        decodeRun();
    const std::shared_ptr<Decoding> decoding = m_decoding;
    std::future<void> done = decoding->done.get_future();
    decodingPool().start([decoding] {
        if (!decoding->error)
            nameParents(decoding->items);
        decoding->done.set_value();
    });
    done.get();
    if (m_runs.shape() == RowArrayRuns::Shape::malformed)
        return streamError(QStringLiteral("is not valid JSON (its rows are not a list of objects)"));
    if (!m_runs.isClosed())
        return streamError(QStringLiteral("is not valid JSON (it ends inside the list)"));
    if (decoding->error)
        return *decoding->error;
    // The items go from the decoding thread's part to the caller: that part
    // is dropped there or here, whichever lets go last, and holds nothing then.
    return std::exchange(decoding->items, {});
}

} // namespace wenu
