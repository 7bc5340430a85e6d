#pragma once

#include <QDBusConnection>
#include <QObject>

namespace wenu {

// Reports the machine waking up: logind's PrepareForSleep(false) on the system bus.
class WakeMonitor : public QObject
{
    Q_OBJECT

public:
    explicit WakeMonitor(QDBusConnection bus = QDBusConnection::systemBus(), QObject *parent = nullptr);

    // False when logind cannot be watched; that was logged once.
    bool isAvailable() const { return m_available; }

Q_SIGNALS:
    void woke();

private Q_SLOTS:
    void prepareForSleep(bool sleeping);

private:
    bool m_available = false;
};

} // namespace wenu
