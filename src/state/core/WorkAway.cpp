#include "state/core/WorkAway.h"

#include <QCoro/QCoroFuture>

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <memory>

namespace wenu {

namespace {

// Not the global pool, where long work (a speech model loading) could hold a
// comparison back.
QThreadPool &awayPool()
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

void startAway(std::function<void()> work)
{
    awayPool().start(std::move(work));
}

QCoro::Task<> runAway(std::function<void()> work)
{
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> done = promise->future();
    promise->start();
    startAway([promise, work = std::move(work)] {
        work();
        promise->finish();
    });
    // Watched from this thread's event loop, never waited for by blocking.
    co_await done;
}

} // namespace wenu
