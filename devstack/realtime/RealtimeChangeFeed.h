#pragma once

#include "base/Clock.h"

#include "devstack/realtime/RealtimeChange.h"

#include <QObject>
#include <QSqlDriver>

namespace wenu::devstack {

class DatabaseConnections;

// Row changes from the database: a connection of its own that LISTENs to what
// the realtime trigger NOTIFYs. Changes too large for a NOTIFY payload wait in
// realtime.pending_changes and arrive here by id.
class RealtimeChangeFeed : public QObject
{
    Q_OBJECT
public:
    explicit RealtimeChangeFeed(DatabaseConnections &connections, QObject *parent = nullptr);
    ~RealtimeChangeFeed() override;

    // Opens the connection and starts listening; true when already listening.
    // Once listening, it checks the connection every second and listens again
    // on a new one when the database went away and came back.
    bool start(QString *error);
    bool isListening() const { return m_listening; }
    // "schema.table" of every table whose changes the trigger reports.
    const QStringList &watchedTables() const { return m_watchedTables; }

Q_SIGNALS:
    void changed(const RealtimeChange &change);

private:
    void onNotification(const QString &name, QSqlDriver::NotificationSource source, const QVariant &payload);
    std::optional<QJsonObject> takePendingChange(qint64 id);
    bool listen(QString *error);
    void keepListening();

    DatabaseConnections &m_connections;
    int m_generation = 0; // of the connection it listens on
    bool m_listening = false;
    bool m_lost = false;
    Clock::TimerPtr m_keeper;
    QStringList m_watchedTables;
};

} // namespace wenu::devstack
