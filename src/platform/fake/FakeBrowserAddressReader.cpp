#include "platform/fake/FakeBrowserAddressReader.h"

namespace wenu {

QCoro::Task<std::optional<QString>> FakeBrowserAddressReader::frontTabAddress(qint64 processId)
{
    ++reads;
    // Read now: what the browser showed when asked, not when the answer lands.
    const std::optional<QString> address =
        addresses.contains(processId) ? std::optional(addresses.value(processId)) : std::nullopt;
    if (m_clock && m_delay.count() > 0)
        co_await sleepFor(m_delay, *m_clock);
    co_return address;
}

} // namespace wenu
