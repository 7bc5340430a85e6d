#include "backend/service/ItemListDecoding.h"

#include "backend/rows/ItemConversion.h"
#include "base/Clock.h"

#include <QHash>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

namespace wenu {

namespace {

// One thread of its own, so that a reload never waits behind long work on the
// global pool (a speech model loading); decodes run one after the other. The
// thread ends soon after, and with it the decoder's buffers it keeps.
QThreadPool &decodingPool()
{
    static QThreadPool pool;
    static const bool configured = [] {
        pool.setMaxThreadCount(1);
        pool.setExpiryTimeout(1000);
        return true;
    }();
    Q_UNUSED(configured);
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

QCoro::Task<Decoded<QList<Item>>> decodeItemListAway(QByteArray body)
{
    QDateTime now = Clock::current().now();
    co_return co_await QtConcurrent::run(&decodingPool(), [body = std::move(body), now = std::move(now)]() mutable {
        // The body goes before the caller publishes the items.
        const QByteArray text = std::move(body);
        return decodeItemList(text, now);
    });
}

} // namespace wenu
