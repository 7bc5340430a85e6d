/*
 * Runs jobs of SQL statements over a fixed set of libpq connections without waiting for their
 * answers. run queues a job, dispatch gives it to a free connection, send writes its commands as
 * one pipeline, and the socket notifiers drive onWritable and onReadable until the closing sync
 * arrives; finish then calls the job's done handler and dispatches again. A connection holds at
 * most one job, and its table of prepared statements has to match what the server session holds. A
 * connection that breaks under a job goes through fail, which marks it lost so that its next job
 * reopens it.
 */
#include "devstack/core/DatabasePool.h"

#include "devstack/core/AwakePolling.h"

#include "devstack/core/DevContext.h"

#include <QHash>
#include <QSocketNotifier>

#include <libpq-fe.h>

namespace wenu::devstack {

namespace {

const PGresult *resultOf(const void *result)
{
    return static_cast<const PGresult *>(result);
}

QString field(const PGresult *result, int code)
{
    const char *text = PQresultErrorField(result, code);
    return text ? QString::fromUtf8(text) : QString();
}

DatabaseError errorOf(const PGresult *result)
{
    return DatabaseError{field(result, PG_DIAG_SQLSTATE), field(result, PG_DIAG_MESSAGE_PRIMARY),
                         field(result, PG_DIAG_MESSAGE_DETAIL), field(result, PG_DIAG_MESSAGE_HINT), false};
}

} // namespace

// Turns ? placeholders into PostgreSQL's numbered ones: a = ? AND b = '?' becomes a = $1 AND b =
// '?'. A doubled quote inside a literal closes and reopens it, so the rest stays quoted. Only the
// two quote signs are known, so the SQL must keep ? out of comments and dollar-quoted text.
QString numberedParameters(const QString &sql)
{
    QString numbered;
    numbered.reserve(sql.size() + 16);
    int next = 1;
    QChar quote; // inside '…' or "…" while set
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('?')) {
            numbered += QLatin1Char('$') + QString::number(next++);
            continue;
        }
        numbered += c;
    }
    return numbered;
}

// The view points into the PGresult, which onReadable clears after the row handler returns, so a
// handler must copy what it keeps. A NULL column reads as an empty value, since libpq gives it
// length 0.
QByteArrayView DatabaseRow::value(int column) const
{
    return QByteArrayView(PQgetvalue(resultOf(m_result), m_row, column),
                          PQgetlength(resultOf(m_result), m_row, column));
}

struct DatabasePool::Connection
{
    ~Connection()
    {
        readNotifier.reset();
        writeNotifier.reset();
        if (handle)
            PQfinish(handle);
    }

    // What one command of a job's pipeline answers.
    struct Step
    {
        enum class Kind { discard, prepare, execute };
        Kind kind;
        QByteArray sql; // prepare: the statement
        QByteArray name; // prepare: its name on this connection
    };

    PGconn *handle = nullptr;
    std::unique_ptr<QSocketNotifier> readNotifier;
    std::unique_ptr<QSocketNotifier> writeNotifier;
    std::optional<Job> job;
    std::vector<Step> steps; // of the job, in the order they answer
    std::size_t step = 0; // whose results come next
    std::size_t lastExecute = 0; // the step that runs the job's last statement
    std::optional<DatabaseError> error;
    bool lost = false;
    // The statements prepared on this connection, by text.
    QHash<QByteArray, QByteArray> prepared;
    quint64 names = 0;
    bool discardPrepared = false; // the database no longer holds what `prepared` says
};

namespace {

// Statements a connection keeps prepared; beyond it they are all let go, so
// requests of ever new shapes cannot pile them up in the database.
constexpr qsizetype maximumPrepared = 128;

// The database forgot a prepared statement, or a table under it changed shape.
bool preparedStatementGone(const DatabaseError &error)
{
    // 0A000 is the general feature_not_supported, under which PostgreSQL also reports that a
    // cached plan must not change its result type; for other causes the statements are merely
    // prepared again.
    return error.sqlState == QLatin1String("26000") || error.sqlState == QLatin1String("0A000");
}

} // namespace

DatabasePool::DatabasePool(const DevSettings &settings, int size, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
    // The connections are opened by the first job they get, not here.
    for (int i = 0; i < size; ++i)
        m_connections.push_back(std::make_unique<Connection>());
}

DatabasePool::~DatabasePool() = default;

// done may be called before this returns: at once for an empty list, and also when a free
// connection cannot be opened.
void DatabasePool::run(QList<DatabaseStatement> statements, Handlers handlers)
{
    if (statements.isEmpty()) {
        if (handlers.done)
            handlers.done(std::nullopt);
        return;
    }
    m_waiting.push_back(Job{std::move(statements), std::move(handlers)});
    dispatch();
}

void DatabasePool::dispatch()
{
    for (const auto &connection : m_connections) {
        if (m_waiting.empty())
            return;
        if (connection->job)
            continue;
        // Taken off the queue before start, since start can fail at once and come back into
        // dispatch through finish.
        Job job = std::move(m_waiting.front());
        m_waiting.pop_front();
        start(*connection, std::move(job));
    }
}

// A fresh session holds no prepared statements, so the table is emptied with it. The notifiers are
// bound to the old descriptor and are dropped before PQfinish closes it. PQconnectdbParams waits
// for the connection; nonblocking mode starts after it.
bool DatabasePool::ensureOpen(Connection &connection, QString *error)
{
    if (connection.handle && !connection.lost && PQstatus(connection.handle) == CONNECTION_OK)
        return true;
    connection.readNotifier.reset();
    connection.writeNotifier.reset();
    if (connection.handle)
        PQfinish(connection.handle);
    const QByteArray host = m_settings.pgHost.toUtf8();
    const QByteArray port = QByteArray::number(m_settings.pgPort);
    const QByteArray database = m_settings.pgDatabase.toUtf8();
    const QByteArray user = m_settings.pgUser.toUtf8();
    const QByteArray options =
        m_settings.cheapPasswordHash ? QByteArrayLiteral("-c wenu.cheap_password_hash=on") : QByteArray();
    const char *keys[] = {"host", "port", "dbname", "user", "options", "client_encoding", nullptr};
    const char *values[] = {host.constData(), port.constData(),    database.constData(),
                            user.constData(), options.constData(), "UTF8",
                            nullptr};
    connection.handle = PQconnectdbParams(keys, values, 0);
    connection.lost = false;
    connection.prepared.clear();
    connection.discardPrepared = false;
    if (PQstatus(connection.handle) != CONNECTION_OK || PQsetnonblocking(connection.handle, 1) != 0) {
        *error = QString::fromUtf8(PQerrorMessage(connection.handle)).trimmed();
        PQfinish(connection.handle);
        connection.handle = nullptr;
        return false;
    }
    const int socket = PQsocket(connection.handle);
    connection.readNotifier = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
    connection.writeNotifier = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Write);
    // A socket is writable nearly all the time, so this stays off until PQflush leaves something
    // unsent.
    connection.writeNotifier->setEnabled(false);
    connect(connection.readNotifier.get(), &QSocketNotifier::activated, this,
            [this, &connection] { onReadable(connection); });
    connect(connection.writeNotifier.get(), &QSocketNotifier::activated, this,
            [this, &connection] { onWritable(connection); });
    return true;
}

void DatabasePool::start(Connection &connection, Job job)
{
    connection.job = std::move(job);
    connection.error.reset();
    QString error;
    if (!ensureOpen(connection, &error)) {
        finish(connection, DatabaseError{QStringLiteral("08006"), error, {}, {}, true});
        return;
    }
    send(connection);
}

void DatabasePool::send(Connection &connection)
{
    using Step = Connection::Step;
    PGconn *handle = connection.handle;
    connection.steps.clear();
    connection.step = 0;
    bool sent = PQenterPipelineMode(handle);
    const auto command = [&](Step step, bool ok) {
        sent = sent && ok;
        connection.steps.push_back(std::move(step));
    };
    const QList<DatabaseStatement> &statements = connection.job->statements;
    // Counts each statement as new, though some may be prepared already: 120 kept and a job of 10
    // make 130, over 128, and all are let go.
    if (connection.discardPrepared || connection.prepared.size() + statements.size() > maximumPrepared) {
        command(Step{Step::Kind::discard, {}, {}},
                PQsendQueryParams(handle, "DEALLOCATE ALL", 0, nullptr, nullptr, nullptr, nullptr, 0));
        connection.prepared.clear();
        connection.discardPrepared = false;
    }
    QHash<QByteArray, QByteArray> preparing; // by this job, not yet confirmed
    for (const DatabaseStatement &statement : statements) {
        // A statement that occurs twice in a job is prepared once: the second finds its name in
        // preparing.
        QByteArray name = connection.prepared.value(statement.sql, preparing.value(statement.sql));
        if (name.isEmpty()) {
            name = "wenu_" + QByteArray::number(++connection.names);
            preparing.insert(statement.sql, name);
            command(Step{Step::Kind::prepare, statement.sql, name},
                    PQsendPrepare(handle, name.constData(), statement.sql.constData(), int(statement.parameters.size()),
                                  nullptr));
        }
        std::vector<const char *> values;
        std::vector<int> lengths;
        for (const std::optional<QByteArray> &parameter : statement.parameters) {
            // libpq takes a null pointer as SQL NULL; an empty array still has a non-null
            // constData and stays an empty string.
            values.push_back(parameter ? parameter->constData() : nullptr);
            lengths.push_back(parameter ? int(parameter->size()) : 0);
        }
        command(Step{Step::Kind::execute, {}, {}},
                PQsendQueryPrepared(handle, name.constData(), int(values.size()), values.data(), lengths.data(),
                                    nullptr, 0));
    }
    connection.lastExecute = connection.steps.size() - 1;
    // The sync closes the pipeline: after an error the server skips commands up to here, and its
    // PGRES_PIPELINE_SYNC tells onReadable that the job is over.
    sent = sent && PQpipelineSync(handle);
    // Single-row mode has to be asked for when its command becomes the current one. A lone
    // statement already prepared is step 0 and gets it here; with a prepare before it, lastExecute
    // is 1 and onReadable asks once the prepare's results have ended.
    if (sent && connection.lastExecute == 0)
        PQsetSingleRowMode(handle);
    if (!sent) {
        fail(connection, QString::fromUtf8(PQerrorMessage(handle)).trimmed());
        return;
    }
    onWritable(connection);
}

void DatabasePool::onWritable(Connection &connection)
{
    const int flushed = PQflush(connection.handle);
    if (flushed < 0) {
        fail(connection, QString::fromUtf8(PQerrorMessage(connection.handle)).trimmed());
        return;
    }
    connection.writeNotifier->setEnabled(flushed == 1);
    // The database answers a read within the window.
    AwakePolling::instance().keepAwake();
}

void DatabasePool::onReadable(Connection &connection)
{
    PGconn *handle = connection.handle;
    if (!PQconsumeInput(handle) || PQstatus(handle) != CONNECTION_OK) {
        // The server left; reopened for the next request.
        connection.readNotifier->setEnabled(false);
        if (connection.job)
            fail(connection, QString::fromUtf8(PQerrorMessage(handle)).trimmed());
        else
            connection.lost = true;
        return;
    }
    if (!connection.job)
        return; // an idle connection only hears notices
    using Kind = Connection::Step::Kind;
    while (connection.job && !PQisBusy(handle)) {
        PGresult *result = PQgetResult(handle);
        if (!result) {
            if (PQstatus(handle) != CONNECTION_OK || connection.step > connection.lastExecute)
                break;
            // The end of one command's results.
            if (++connection.step == connection.lastExecute)
                PQsetSingleRowMode(handle);
            continue;
        }
        const bool rowsWanted = connection.step == connection.lastExecute;
        switch (PQresultStatus(result)) {
        case PGRES_SINGLE_TUPLE:
        case PGRES_TUPLES_OK:
            // One row each in single-row mode; the empty end of the result after them.
            for (int row = 0; row < PQntuples(result) && rowsWanted && connection.job && connection.job->handlers.row
                 && !connection.error;
                 ++row)
                connection.job->handlers.row(DatabaseRow(result, row));
            break;
        case PGRES_COMMAND_OK:
            // Recorded only once the server confirms it: after an error the later prepares of the
            // pipeline are skipped, and a name recorded at sending would not exist there.
            if (connection.step < connection.steps.size() && connection.steps[connection.step].kind == Kind::prepare) {
                const Connection::Step &prepared = connection.steps[connection.step];
                connection.prepared.insert(prepared.sql, prepared.name);
            }
            break;
        case PGRES_FATAL_ERROR:
            // The first error is the cause; commands after it come back as aborted and fall to the
            // default case. Rows handed out before it are not recalled, so a row handler can have
            // run when done gets an error.
            if (!connection.error)
                connection.error = errorOf(result);
            break;
        // Pipeline mode is left before finish, which can start the next job on this very
        // connection. That is also why this returns at once instead of going on with the loop.
        case PGRES_PIPELINE_SYNC:
            PQclear(result);
            PQexitPipelineMode(handle);
            if (connection.error && preparedStatementGone(*connection.error))
                connection.discardPrepared = true;
            finish(connection, connection.error);
            return;
        default: break;
        }
        PQclear(result);
    }
    if (connection.job && PQstatus(handle) != CONNECTION_OK)
        fail(connection, QString::fromUtf8(PQerrorMessage(handle)).trimmed());
}

// A socket at its end stays readable, so the notifiers are switched off until ensureOpen replaces
// them. The job is not tried again: its done handler gets 08006.
void DatabasePool::fail(Connection &connection, const QString &message)
{
    connection.lost = true;
    if (connection.readNotifier)
        connection.readNotifier->setEnabled(false);
    if (connection.writeNotifier)
        connection.writeNotifier->setEnabled(false);
    finish(connection, DatabaseError{QStringLiteral("08006"), message, {}, {}, true});
}

void DatabasePool::finish(Connection &connection, const std::optional<DatabaseError> &error)
{
    // The job leaves the connection before done is called, so a handler may call run and have this
    // connection picked. The reset is needed because moving from an optional leaves it engaged,
    // and dispatch would still see the connection as taken.
    std::optional<Job> job = std::move(connection.job);
    connection.job.reset();
    if (job && job->handlers.done)
        job->handlers.done(error);
    // The answer is out: its client's next request comes soon.
    AwakePolling::instance().keepAwake();
    dispatch();
}

} // namespace wenu::devstack
