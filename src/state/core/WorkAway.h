#pragma once

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace wenu {

// Runs work on a thread of the state's own, one piece after the other, and
// resumes the caller on its own thread once it is done. The work must own or
// share what it reads: the caller may be gone by then. The thread ends when
// idle, and its buffers with it.
QCoro::Task<> runAway(std::function<void()> work);

// Starts work there without waiting for it.
void startAway(std::function<void()> work);

// Drops value there: when it held the last reference to thousands of records,
// freeing them costs that thread and not the caller's frame.
template <typename T>
void releaseAway(T value)
{
    startAway([held = std::make_shared<T>(std::move(value))]() mutable { held.reset(); });
}

} // namespace wenu
