#include "backend/service/ItemListDecoding.h"

#include "backend/rows/ItemConversion.h"
#include "base/SingleThreadPool.h"

#include <QHash>
#include <future>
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

} // namespace

Decoded<QList<Item>> decodeItemList(const QByteArray &body, const QDateTime &unparsedTime)
{
    Decoded<QList<Item>> items = decodeItems(body, unparsedTime);
    if (!items)
        return items;
    QHash<QString, QString> names;
    names.reserve(items.value().size());
    for (const Item &item : std::as_const(items.value()))
        names.insert(item.id, item.name);
    for (Item &item : items.value()) {
        if (!item.parentItemId)
            continue;
        const auto parent = names.constFind(*item.parentItemId);
        if (parent != names.cend())
            item.parentTaskName = *parent;
    }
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

} // namespace wenu
