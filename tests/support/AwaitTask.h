#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The one way tests wait for a coroutine: awaitTask runs the event loop until
// the task is done; awaitTaskFor gives up after a generous bound, for tasks
// that wait on a peer. Nothing is timed.

// QCoro::waitFor needs a default-constructible result, which the outcome types
// deliberately are not.
template <typename T>
T awaitTask(QCoro::Task<T> task)
{
    auto wrapped = [](QCoro::Task<T> inner) -> QCoro::Task<std::optional<T>> { co_return co_await std::move(inner); };
    return *QCoro::waitFor(wrapped(std::move(task)));
}

inline void awaitTask(QCoro::Task<> task)
{
    QCoro::waitFor(std::move(task));
}

// Network events arrive through the event loop: these run it until what a test
// waits for has happened or a generous bound has passed. Nothing is timed.
inline bool waitUntil(const std::function<bool()> &done, std::chrono::milliseconds bound = std::chrono::seconds(60))
{
    const QDeadlineTimer deadline(bound);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

// Lets queued work (resumed coroutines, queued signals, bytes between two local
// sockets) run, rounds times over, without waiting for more.
inline void drainEvents(int rounds = 10)
{
    for (int i = 0; i < rounds; ++i)
        QCoreApplication::processEvents();
}

namespace detail {
template <typename T>
QCoro::Task<> storeResult(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> out)
{
    *out = co_await std::move(task);
}
inline QCoro::Task<> storeDone(QCoro::Task<> task, std::shared_ptr<std::optional<bool>> out)
{
    co_await std::move(task);
    *out = true;
}
} // namespace detail

// A task's result once it has finished, or nothing when it did not within the bound.
template <typename T>
std::optional<T> awaitTaskFor(QCoro::Task<T> task, std::chrono::milliseconds bound = std::chrono::seconds(60))
{
    auto out = std::make_shared<std::optional<T>>();
    detail::storeResult(std::move(task), out);
    waitUntil([&] { return out->has_value(); }, bound);
    return *out;
}

// Whether the task finished within the bound.
inline bool awaitTaskFor(QCoro::Task<> task, std::chrono::milliseconds bound = std::chrono::seconds(60))
{
    auto out = std::make_shared<std::optional<bool>>();
    detail::storeDone(std::move(task), out);
    return waitUntil([&] { return out->has_value(); }, bound);
}

// Collects a task's result whenever it arrives, for tests that first move the clock.
template <typename T>
std::shared_ptr<std::optional<T>> collect(QCoro::Task<T> task)
{
    auto out = std::make_shared<std::optional<T>>();
    detail::storeResult(std::move(task), out);
    return out;
}
