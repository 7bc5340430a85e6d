#pragma once

#include "support/AwaitTask.h"

#include "assistant/AccessTokenSource.h"
#include "base/Log.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace wenu::test {

// Spins the event loop until the condition holds or a minute passes (a bound for a loaded machine, not a timing).
inline bool processEventsUntil(const std::function<bool()> &condition)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// A token source with a fixed answer; counts how often it was asked.
class FixedTokenSource : public AccessTokenSource
{
public:
    explicit FixedTokenSource(std::optional<QString> token)
        : token(std::move(token))
    { }
    QCoro::Task<std::optional<QString>> accessToken() override
    {
        ++asked;
        // A copy: co_return would move from the member.
        const std::optional<QString> answer = token;
        co_return answer;
    }

    std::optional<QString> token;
    int asked = 0;
};

// Collects the log lines written while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        m_previous = setLogSink([this](const QString &line) { lines.append(line); });
    }
    ~LogCapture() { setLogSink(m_previous); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    bool contains(const QString &line) const { return lines.contains(line); }
    qsizetype count(const QString &line) const { return lines.count(line); }
    bool anyContains(const QString &text) const
    {
        for (const QString &line : lines) {
            if (line.contains(text))
                return true;
        }
        return false;
    }

    QStringList lines;

private:
    LogSink m_previous;
};

} // namespace wenu::test
