#pragma once

#include <QObject>
#include <QPointer>

#include <QCoro/QCoroTask>

#include <functional>

namespace wenu {

// Runs action as a main-thread task that nobody awaits; it does not start once
// owner is gone, and the action guards owner itself across its awaits.
template <typename Owner>
void runDetached(Owner *owner, std::function<QCoro::Task<>(Owner *)> action)
{
    // Dropping the returned task lets the coroutine run on by itself.
    [](QPointer<Owner> self, std::function<QCoro::Task<>(Owner *)> run) -> QCoro::Task<> {
        if (!self)
            co_return;
        co_await run(self.data());
    }(QPointer<Owner>(owner), std::move(action));
}

} // namespace wenu
