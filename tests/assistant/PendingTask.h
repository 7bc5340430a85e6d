#pragma once

#include <QCoreApplication>
#include <QObject>

#include <QCoro/QCoroTask>

#include <optional>

namespace wenu::test {

// Runs a task in the background and keeps its result once it is done, so a
// test can move a ManualClock while the task waits.
template <typename T>
class PendingTask
{
public:
    explicit PendingTask(QCoro::Task<T> task)
    {
        QCoro::connect(std::move(task), &m_context, [this](auto &&value) { result.emplace(std::move(value)); });
    }
    bool done() const { return result.has_value(); }

    std::optional<T> result;

private:
    QObject m_context;
};

} // namespace wenu::test
