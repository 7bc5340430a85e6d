#pragma once

#include "devstack/realtime/RealtimeChange.h"

#include <QObject>
#include <QSqlDriver>

namespace wenu::devstack {

struct DevSettings;

// Row changes from the database: a connection of its own that LISTENs to what
// the realtime trigger NOTIFYs. Changes too large for a NOTIFY payload wait in
// realtime.pending_changes and arrive here by id.
class RealtimeChangeFeed : public QObject
{
    Q_OBJECT
public:
    explicit RealtimeChangeFeed(const DevSettings &settings, QObject *parent = nullptr);
    ~RealtimeChangeFeed() override;

    // Opens the connection and starts listening; true when already listening.
    bool start(QString *error);
    bool isListening() const { return m_listening; }
    // "schema.table" of every table whose changes the trigger reports.
    const QStringList &watchedTables() const { return m_watchedTables; }

Q_SIGNALS:
    void changed(const RealtimeChange &change);

private:
    void onNotification(const QString &name, QSqlDriver::NotificationSource source, const QVariant &payload);
    std::optional<QJsonObject> takePendingChange(qint64 id);

    const DevSettings &m_settings;
    QString m_connectionName;
    bool m_listening = false;
    QStringList m_watchedTables;
};

} // namespace wenu::devstack
