#pragma once

#include "platform/IdleTime.h"

#include <QHash>

namespace wenu {

// Idle times as a test sets them; unknown until set.
class FakeIdleTime final : public IdleTime
{
    Q_OBJECT
public:
    // The same value for every kind; absent makes every kind unknown.
    void setSeconds(std::optional<double> seconds)
    {
        m_perKind.clear();
        m_all = seconds;
    }
    void setSeconds(InputKind kind, double seconds) { m_perKind.insert(int(kind), seconds); }
    // Input of that kind comes now, and is reported as it comes.
    void simulateInput(InputKind kind = InputKind::mouseMoved)
    {
        setSeconds(kind, 0.0);
        Q_EMIT inputSeen();
    }

    std::optional<double> secondsSince(InputKind kind) override
    {
        if (m_perKind.contains(int(kind)))
            return m_perKind.value(int(kind));
        return m_all;
    }

private:
    std::optional<double> m_all;
    QHash<int, double> m_perKind;
};

} // namespace wenu
