#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace wenu {

// The thread that decodes answers too large for a frame (a chat reply of
// megabytes). It ends a second after its last decode, and the memory the
// decoder held goes with it.
QThreadPool &decodingThread();

// Runs decode there and resumes the caller on its own thread with the result,
// the event loop running meanwhile. decode must own what it reads: the caller
// may be gone when it runs.
template <typename T>
QCoro::Task<T> decodeAway(std::function<T()> decode)
{
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> result = promise->future();
    promise->start();
    decodingThread().start([promise, decode = std::move(decode)] {
        promise->addResult(decode());
        promise->finish();
    });
    // Watched from this thread's event loop, never waited for by blocking.
    co_return co_await result;
}

} // namespace wenu
