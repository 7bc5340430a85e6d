#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace wenu {

// Reads the address of the front tab of a running browser.
class BrowserAddressReader
{
public:
    virtual ~BrowserAddressReader() = default;

    // The address shown by the browser process processId, or absent when it
    // cannot be read (no window, no accessibility, the browser does not say).
    virtual QCoro::Task<std::optional<QString>> frontTabAddress(qint64 processId) = 0;
};

} // namespace wenu
