#include "backend/service/ItemListDecoding.h"

#include "backend/rows/ItemConversion.h"
#include "backend/rows/RowCodec.h"
#include "base/SingleThreadPool.h"

#include <QHash>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTimeZone>

#include <algorithm>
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
    // Written only where the name changes: a list taken whole from the last
    // read is shared, and a write copies it.
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Item &item = items.at(i);
        const qsizetype parent = item.parentItemId ? parents.value(*item.parentItemId, notFound) : notFound;
        if (parent != notFound) {
            if (item.parentTaskName != items.at(parent).name)
                items[i].parentTaskName = items.at(parent).name;
        } else if (item.parentTaskName) {
            items[i].parentTaskName = std::nullopt;
        }
    }
}

QByteArrayView rowBytes(const QByteArray &run, const RowSpan &row)
{
    return QByteArrayView(run).sliced(row.begin, row.end - row.begin);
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

void releaseOnDecodingThread(std::shared_ptr<const ItemRowMemory::List> list)
{
    if (list)
        decodingPool().start([list = std::move(list)]() mutable { list.reset(); });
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

    // The rows of the last list, when there is a memory.
    std::shared_ptr<ItemRowMemory> memory;
    QString userId;
    ItemRowMemory::Generation since = 0; // of the memory when the read began
    std::optional<QByteArray> zoneId;
    std::shared_ptr<const ItemRowMemory::List> known;
    QHash<RowHash, qsizetype> knownAt;
    QList<RowHash> hashes; // of the rows so far, one each, while they match
    bool hashesMatch = true;
    // While every row so far is the last list's at the same place, no item is
    // made: the list is that one, or the part of it these rows are.
    bool sameAsKnown = true;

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

    void decode(const QByteArray &run, const QList<RowSpan> &rows, const QDateTime &time);
    // After the last run: the items of rows that were all the last list's.
    void settle();
    void remember();
    void forgetKnown()
    {
        known.reset();
        knownAt = {};
    }

private:
    const QByteArray &zone()
    {
        if (!zoneId)
            zoneId = QTimeZone::systemTimeZoneId();
        return *zoneId;
    }
    // The last list is looked for until one is found: two reads may overlap
    // (one waits for the other only for a while), and the second may find the
    // first's list only after its first runs.
    void lookUpKnown()
    {
        if (!known)
            known = memory->recall(userId, zone(), since);
    }
    // The last list's rows by their hashes, once rows come that are not at
    // their old place.
    const QHash<RowHash, qsizetype> &knownRows()
    {
        if (known && knownAt.isEmpty()) {
            knownAt.reserve(known->hashes.size());
            for (qsizetype i = 0; i < known->hashes.size(); ++i) {
                if (!known->hashes.at(i).isNone())
                    knownAt.insert(known->hashes.at(i), i);
            }
        }
        return knownAt;
    }
    // Whether decoding rows failed; the error counts the row from the first
    // of the answer: rowAt gives the answer's row of the decoded one.
    template <typename RowAt>
    bool failed(std::optional<DecodingError> error, RowAt &&rowAt)
    {
        if (!error)
            return false;
        if (error->row >= 0) {
            const QString was = QStringLiteral("row %1").arg(error->row);
            error->row = rowAt(error->row);
            if (const qsizetype at = error->message.indexOf(was); at >= 0)
                error->message.replace(at, was.size(), QStringLiteral("row %1").arg(error->row));
        }
        this->error = std::move(error);
        items = {};
        return true;
    }
};

void ItemListStream::Decoding::decode(const QByteArray &run, const QList<RowSpan> &rows, const QDateTime &time)
{
    if (!memory || !hashesMatch) {
        sameAsKnown = false;
        // Straight into the list: a list of each run's own, moved over, had
        // every item's memory touched twice.
        const qsizetype before = items.size();
        failed(decodeItemsInto(run, time, items), [before](qsizetype row) { return before + row; });
        return;
    }
    lookUpKnown();
    const qsizetype first = hashes.size(); // the answer's row of the run's first
    const auto fromFirst = [first](qsizetype row) { return first + row; };
    qsizetype from = 0; // the run's first row not the last list's at its place
    for (const RowSpan &row : rows) {
        const RowHash hash = RowHash::of(rowBytes(run, row));
        hashes.append(hash);
        if (sameAsKnown && known && hashes.size() <= known->hashes.size() && !hash.isNone()
            && known->hashes.at(hashes.size() - 1) == hash)
            from = hashes.size() - first;
        else if (sameAsKnown)
            sameAsKnown = false;
    }
    if (sameAsKnown)
        return;
    if (items.isEmpty() && first + from > 0)
        items = known->items.first(first + from);
    const qsizetype before = items.size();
    QList<qsizetype> knownRow(rows.size() - from, -1);
    QList<qsizetype> unknownRows; // of the run
    const QHash<RowHash, qsizetype> &knownAt = knownRows();
    for (qsizetype i = from; i < rows.size(); ++i) {
        if (const auto found = knownAt.constFind(hashes.at(first + i)); found != knownAt.cend())
            knownRow[i - from] = *found;
        else
            unknownRows.append(i);
    }
    if (from == 0 && unknownRows.size() == rows.size()) {
        if (failed(decodeItemsInto(run, time, items), fromFirst))
            return;
    } else {
        // Only the rows not known are decoded, as an array of their own.
        QList<Item> decoded;
        if (!unknownRows.isEmpty()) {
            QByteArray unknown;
            unknown.reserve(run.size() + rowDecoderPadding);
            unknown.append('[');
            for (const qsizetype i : std::as_const(unknownRows)) {
                if (unknown.size() > 1)
                    unknown.append(',');
                unknown.append(rowBytes(run, rows[i]));
            }
            unknown.append(']');
            const auto rowAt = [&](qsizetype row) { return first + unknownRows.value(row, row); };
            if (failed(decodeItemsInto(unknown, time, decoded), rowAt))
                return;
        }
        if (decoded.size() != unknownRows.size()) {
            // The rows were not cut as the decoder reads them: decoded whole.
            hashesMatch = false;
            items.resize(first);
            failed(decodeItemsInto(run, time, items), fromFirst);
            return;
        }
        qsizetype next = 0;
        for (const qsizetype at : std::as_const(knownRow))
            items.append(at >= 0 ? known->items.at(at) : std::move(decoded[next++]));
    }
    // Each hash must name its own item, else none is kept.
    if (items.size() != hashes.size()) {
        hashesMatch = false;
        return;
    }
    // A row whose time did not parse got this read's: it is decoded again.
    for (qsizetype i = before; i < items.size(); ++i) {
        if (items.at(i).createdAt == time)
            hashes[i] = RowHash{};
    }
}

void ItemListStream::Decoding::settle()
{
    if (error || !memory)
        return;
    lookUpKnown();
    if (!known)
        return;
    // Rows decoded before the last list was found may be its rows all the
    // same: then it is that list too, and no second copy of it is kept.
    if (!sameAsKnown && hashesMatch && hashes == known->hashes
        && std::none_of(hashes.cbegin(), hashes.cend(), [](const RowHash &hash) { return hash.isNone(); }))
        sameAsKnown = true;
    if (!sameAsKnown)
        return;
    if (hashes.size() == known->items.size())
        items = known->items;
    else
        items = known->items.first(hashes.size());
}

void ItemListStream::Decoding::remember()
{
    if (!memory || error)
        return;
    if (!hashesMatch) {
        memory->remember({}, since);
        return;
    }
    memory->remember(std::make_shared<const ItemRowMemory::List>(
                         ItemRowMemory::List{userId, zone(), items, std::exchange(hashes, {})}),
                     since);
}

ItemListStream::ItemListStream(QDateTime unparsedTime, std::shared_ptr<ItemRowMemory> memory, QString userId)
    : m_unparsedTime(std::move(unparsedTime))
    , m_decoding(std::make_shared<Decoding>())
{
    if (memory)
        m_decoding->since = memory->generation();
    m_decoding->memory = std::move(memory);
    m_decoding->userId = std::move(userId);
}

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
    QList<RowSpan> rows;
    QByteArray run = m_runs.takeRun(m_decoding->spare(), m_decoding->memory ? &rows : nullptr);
    decodingPool().start(
        [decoding = m_decoding, run = std::move(run), rows = std::move(rows), time = m_unparsedTime]() mutable {
            const auto freeSlot = qScopeGuard([&decoding, &run] {
                decoding->keep(std::move(run));
                decoding->runsAhead.release();
            });
            if (!decoding->error)
                decoding->decode(run, rows, time);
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
        if (!decoding->error) {
            decoding->settle();
            nameParents(decoding->items);
            decoding->remember();
        }
        // The last list may be held by nothing else now: it is let go of here.
        decoding->forgetKnown();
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
