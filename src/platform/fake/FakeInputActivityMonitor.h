#pragma once

#include "platform/InputActivityMonitor.h"

namespace wenu {

// Input activity a test injects; delivered only while started, like the real one.
class FakeInputActivityMonitor final : public InputActivityMonitor
{
    Q_OBJECT
public:
    using InputActivityMonitor::InputActivityMonitor;

    void start() override { m_started = true; }
    void stop() override { m_started = false; }
    bool isStarted() const { return m_started; }
    void simulateActivity()
    {
        if (m_started)
            Q_EMIT activity();
    }

private:
    bool m_started = false;
};

} // namespace wenu
