#pragma once

#include "base/Clock.h"
#include "platform/BrowserAddressReader.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFuture>
#include <QObject>

#include <optional>

namespace wenu {

// Reads the address of the showing web document of a browser through the
// accessibility bus (AT-SPI2). Firefox and the Chromium family expose it as the
// document's "DocURL" attribute when their accessibility support is on.
class AtspiBrowserAddressReader final : public QObject, public BrowserAddressReader
{
    Q_OBJECT
public:
    explicit AtspiBrowserAddressReader(Clock &clock, QObject *parent = nullptr);
    ~AtspiBrowserAddressReader() override;

    QCoro::Task<std::optional<QString>> frontTabAddress(qint64 processId) override;

private:
    QCoro::Task<bool> connectToAccessibilityBus();
    void reportUnavailable(const QString &why);

    Clock &m_clock;
    std::optional<QDBusConnection> m_bus;
    // The connection being made off the main thread: empty on success, else why not.
    QFuture<QString> m_lookup;
    bool m_reported = false;
};

} // namespace wenu
