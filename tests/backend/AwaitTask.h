#pragma once

#include <QCoro/QCoroTask>

#include <optional>

using namespace wenu;

// Runs the event loop until task is done. QCoro::waitFor needs a
// default-constructible result, which the outcome types deliberately are not.
template <typename T>
T awaitTask(QCoro::Task<T> task)
{
    auto wrapped = [](QCoro::Task<T> inner) -> QCoro::Task<std::optional<T>> {
        co_return co_await std::move(inner);
    };
    return *QCoro::waitFor(wrapped(std::move(task)));
}
