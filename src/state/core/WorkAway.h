#pragma once

#include <QCoro/QCoroTask>

#include <functional>

namespace wenu {

// Runs work on a thread of the state's own, one piece after the other, and
// resumes the caller on its own thread once it is done. The work must own or
// share what it reads: the caller may be gone by then. The thread ends when
// idle, and its buffers with it.
QCoro::Task<> runAway(std::function<void()> work);

} // namespace wenu
