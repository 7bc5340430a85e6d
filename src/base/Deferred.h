#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace wenu {

// A result that coroutines can co_await, settled once by whoever produces it.
// Waiters resume from the event loop, never inside settle(), so the producer
// finishes its own bookkeeping before they go on (and may even be gone).
template <typename T>
class Deferred
{
    struct Waiter
    {
        std::coroutine_handle<> handle;
        bool abandoned = false; // its coroutine was destroyed while waiting
    };
    struct State
    {
        std::optional<T> value;
        std::vector<std::shared_ptr<Waiter>> waiters;
    };

public:
    class Awaiter
    {
    public:
        explicit Awaiter(std::shared_ptr<State> state)
            : m_state(std::move(state))
        { }
        Awaiter(Awaiter &&) = default;
        Awaiter &operator=(Awaiter &&) = delete;
        ~Awaiter()
        {
            if (m_waiter)
                m_waiter->abandoned = true;
        }

        bool await_ready() const noexcept { return m_state->value.has_value(); }
        void await_suspend(std::coroutine_handle<> handle)
        {
            m_waiter = std::make_shared<Waiter>(Waiter{handle});
            m_state->waiters.push_back(m_waiter);
        }
        T await_resume()
        {
            m_waiter.reset();
            return *m_state->value;
        }

    private:
        std::shared_ptr<State> m_state;
        std::shared_ptr<Waiter> m_waiter;
    };

    Deferred()
        : m_state(std::make_shared<State>())
    { }

    bool isSettled() const { return m_state->value.has_value(); }
    // Later calls are ignored: the first result stands.
    void settle(T value)
    {
        if (m_state->value)
            return;
        m_state->value = std::move(value);
        for (const std::shared_ptr<Waiter> &waiter : std::exchange(m_state->waiters, {})) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [waiter] {
                    if (!waiter->abandoned)
                        waiter->handle.resume();
                },
                Qt::QueuedConnection);
        }
    }

    Awaiter operator co_await() const { return Awaiter(m_state); }

private:
    std::shared_ptr<State> m_state;
};

} // namespace wenu
