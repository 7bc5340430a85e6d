#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace wenu::devstack {

struct DevSettings;

// One statement with "$n" parameters, each sent as text (nothing: NULL).
struct DatabaseStatement
{
    QByteArray sql;
    QList<std::optional<QByteArray>> parameters;
    bool operator==(const DatabaseStatement &) const = default;
};

// The SQL with each "?" outside quotes numbered "$1", "$2", … as libpq takes them.
QString numberedParameters(const QString &sql);

// The database's refusal, in its own fields; lost: the connection went away
// (or could not be opened), so nothing about the statement is known.
struct DatabaseError
{
    QString sqlState;
    QString message;
    QString detail;
    QString hint;
    bool lost = false;
    bool operator==(const DatabaseError &) const = default;
};

// A row of the last statement's result as the bytes libpq holds; valid only
// during the callback.
class DatabaseRow
{
public:
    DatabaseRow(const void *result, int row)
        : m_result(result)
        , m_row(row)
    { }
    QByteArrayView value(int column) const;

private:
    const void *m_result;
    int m_row;
};

// A few connections that run requests asynchronously on the event loop. A
// request's statements go out at once (one round trip, libpq's pipeline) and
// run in one transaction; the rows of the last come one by one as the
// database sends them. Each connection prepares a statement the first time it
// runs it and reuses it after, so the database parses and plans it once. A
// lost connection is opened again for the next request.
class DatabasePool : public QObject
{
    Q_OBJECT
public:
    struct Handlers
    {
        std::function<void(const DatabaseRow &row)> row;
        // Once, at the end: nothing on success.
        std::function<void(const std::optional<DatabaseError> &error)> done;
    };

    DatabasePool(const DevSettings &settings, int size, QObject *parent = nullptr);
    ~DatabasePool() override;

    // Queues the request. The handlers may be called before this returns.
    void run(QList<DatabaseStatement> statements, Handlers handlers);

private:
    struct Connection;
    struct Job
    {
        QList<DatabaseStatement> statements;
        Handlers handlers;
    };
    void dispatch();
    bool ensureOpen(Connection &connection, QString *error);
    void start(Connection &connection, Job job);
    void onReadable(Connection &connection);
    void onWritable(Connection &connection);
    void send(Connection &connection);
    void finish(Connection &connection, const std::optional<DatabaseError> &error);
    void fail(Connection &connection, const QString &message);

    const DevSettings &m_settings;
    std::vector<std::unique_ptr<Connection>> m_connections;
    std::deque<Job> m_waiting;
};

} // namespace wenu::devstack
