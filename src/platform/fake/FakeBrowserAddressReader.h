#pragma once

#include "base/Clock.h"
#include "platform/BrowserAddressReader.h"

#include <QHash>

namespace wenu {

// Front-tab addresses per browser process as a test sets them. A delay makes
// answers arrive later on the given clock, as a slow browser's would.
class FakeBrowserAddressReader final : public BrowserAddressReader
{
public:
    QHash<qint64, QString> addresses;
    int reads = 0;

    void setDelay(Clock::Duration delay, Clock &clock)
    {
        m_delay = delay;
        m_clock = &clock;
    }

    QCoro::Task<std::optional<QString>> frontTabAddress(qint64 processId) override;

private:
    Clock::Duration m_delay{0};
    Clock *m_clock = nullptr;
};

} // namespace wenu
