#include "devstack/core/DatabaseConnections.h"

#include "base/Clock.h"
#include "devstack/core/DevContext.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <libpq-fe.h>

#include <cerrno>

#include <sys/socket.h>

namespace wenu::devstack {

namespace {

// A connection unused this long gets a round trip before it is handed out,
// so the first request after a database restart finds it reopened.
constexpr std::chrono::milliseconds checkAfterIdle{1000};

// libpq's own view: it marks a connection bad once an operation on it failed
// because the server went away. idle: the connection has no query running and
// no notifications to wait for, so anything readable on its socket (the
// server's goodbye, the end of the stream) means the server has left.
bool connectionBad(const QSqlDatabase &db, bool idle)
{
    if (!db.isOpen())
        return true;
    const QVariant handle = db.driver()->handle();
    // The driver registers libpq's handle under its struct's name.
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return false;
    PGconn *connection = *static_cast<PGconn *const *>(handle.constData());
    if (!connection || PQstatus(connection) != CONNECTION_OK)
        return true;
    if (!idle)
        return false;
    char byte = 0;
    const ssize_t peeked = ::recv(PQsocket(connection), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return peeked >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
}

} // namespace

DatabaseConnections::DatabaseConnections(const DevSettings &settings)
    : m_settings(settings)
{
    const QString prefix = QStringLiteral("devstack-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_slots[std::size_t(Purpose::admin)].name = prefix + QStringLiteral("-admin");
    m_slots[std::size_t(Purpose::caller)].name = prefix + QStringLiteral("-caller");
    m_slots[std::size_t(Purpose::feed)].name = prefix + QStringLiteral("-feed");
}

DatabaseConnections::~DatabaseConnections()
{
    for (const Slot &slot : m_slots) {
        if (QSqlDatabase::contains(slot.name)) {
            QSqlDatabase::database(slot.name, false).close();
            QSqlDatabase::removeDatabase(slot.name);
        }
    }
}

bool DatabaseConnections::open(QString *error)
{
    return reopen(slot(Purpose::admin), error) && reopen(slot(Purpose::caller), error);
}

bool DatabaseConnections::reopen(Slot &slot, QString *error)
{
    QSqlDatabase db = QSqlDatabase::contains(slot.name) ? QSqlDatabase::database(slot.name, false)
                                                        : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), slot.name);
    db.close();
    db.setHostName(m_settings.pgHost);
    db.setPort(m_settings.pgPort);
    db.setDatabaseName(m_settings.pgDatabase);
    db.setUserName(m_settings.pgUser);
    // A startup option, so that it holds on every connection opened.
    if (m_settings.cheapPasswordHash)
        db.setConnectOptions(QStringLiteral("options='-c wenu.cheap_password_hash=on'"));
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        m_unreachable = true;
        return false;
    }
    ++slot.generation;
    slot.lastChecked = Clock::current().monotonic();
    m_unreachable = false;
    return true;
}

std::optional<QSqlDatabase> DatabaseConnections::connection(Purpose purpose)
{
    Slot &entry = slot(purpose);
    QSqlDatabase db = current(purpose);
    const auto now = Clock::current().monotonic();
    bool usable = !connectionBad(db, purpose != Purpose::feed);
    if (usable && now - entry.lastChecked >= checkAfterIdle)
        usable = QSqlQuery(db).exec(QStringLiteral("SELECT 1")) && !connectionBad(db, false);
    if (!usable && !reopen(entry, nullptr))
        return std::nullopt;
    entry.lastChecked = now;
    return current(purpose);
}

QSqlDatabase DatabaseConnections::current(Purpose purpose) const
{
    return QSqlDatabase::database(slot(purpose).name, false);
}

bool DatabaseConnections::healthy() const
{
    if (m_unreachable)
        return false;
    // The change feed's connection has a keeper of its own and serves no request.
    for (const Purpose purpose : {Purpose::admin, Purpose::caller}) {
        if (slot(purpose).generation > 0 && connectionBad(current(purpose), false))
            return false;
    }
    return true;
}

int DatabaseConnections::generation(Purpose purpose) const
{
    return slot(purpose).generation;
}

} // namespace wenu::devstack
