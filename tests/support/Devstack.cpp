#include "tests/support/Devstack.h"

#include "devstack/core/Jwt.h"

#include <QDate>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr int pgPort = 5432;
constexpr int startTimeoutMs = 30000;
constexpr int requestTimeoutMs = 30000;
const QString templateDatabase = QStringLiteral("wenu_template");

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(QStringLiteral("Devstack: %1").arg(message).toStdString());
}

QString postgresBinary(const char *name)
{
    const QString dir = qEnvironmentVariable("WENU_POSTGRES_BIN_DIR", QStringLiteral(WENU_POSTGRES_BIN_DIR));
    return QDir(dir).filePath(QLatin1String(name));
}

bool runningAsRoot()
{
    return ::geteuid() == 0;
}

// Starts a command with its output going nowhere, without Qt (also usable at
// exit, when Qt is gone); nothing when it cannot start.
std::optional<pid_t> spawnQuietly(const std::vector<std::string> &args, short flags)
{
    std::vector<char *> argv;
    for (const auto &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    ::posix_spawn_file_actions_init(&files);
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        ::posix_spawn_file_actions_addopen(&files, fd, "/dev/null", O_RDWR, 0);
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    ::posix_spawnattr_setflags(&attributes, flags);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, argv[0], &files, &attributes, argv.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&files);
    if (spawned != 0)
        return std::nullopt;
    return pid;
}

// Runs a command to its end.
void runPlain(const std::vector<std::string> &args)
{
    if (const auto pid = spawnQuietly(args, 0)) {
        int status = 0;
        while (::waitpid(*pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

// Starts a command in a session of its own, which outlives this process.
void spawnDetached(const std::vector<std::string> &args)
{
    spawnQuietly(args, POSIX_SPAWN_SETSID);
}

// How to stop the cluster at exit, kept in plain C++ types.
struct StopCommand
{
    std::string data;
    bool asRoot = false;
};

// One PostgreSQL cluster for the whole test executable: a cluster costs about
// a second and a half, a database made from the template a few milliseconds.
// As root the cluster belongs to the postgres system user (PostgreSQL refuses
// to run as root) in a temporary directory it can enter. It listens on a Unix
// socket in that directory only, so parallel test executables never collide.
class Cluster
{
public:
    static Cluster &instance()
    {
        static Cluster cluster;
        return cluster;
    }

    // Starts the cluster and loads the template on first use; throws when that
    // failed (now or on an earlier use).
    void ensureStarted()
    {
        if (!m_error.isEmpty())
            fail(m_error);
        if (m_started)
            return;
        try {
            start();
        } catch (const std::runtime_error &error) {
            m_error = QString::fromStdString(error.what()).mid(QStringLiteral("Devstack: ").size());
            throw;
        }
    }

    QString socketDir() const { return m_dir; }
    QString superuser() const { return m_superuser; }

    QString createDatabase()
    {
        const QString name = QStringLiteral("t_%1").arg(++m_databaseCount);
        // FILE_COPY: much faster than the default for a small template.
        exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(name, templateDatabase));
        return name;
    }

    void dropDatabase(const QString &name)
    {
        // FORCE: a connection the stand-in left behind must not keep it alive.
        QSqlQuery query(QSqlDatabase::database(connectionName(), false));
        query.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    }

private:
    static QString connectionName() { return QStringLiteral("devstack-cluster"); }

    void start()
    {
        QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("wenu-devstack-XXXXXX")));
        if (!dir.isValid())
            fail(QStringLiteral("cannot create a temporary directory: %1").arg(dir.errorString()));
        dir.setAutoRemove(false);
        m_dir = dir.path();
        s_removeAtExit = m_dir.toStdString();
        std::atexit(&Cluster::stopAtExit);

        if (runningAsRoot()) {
            const passwd *postgres = ::getpwnam("postgres");
            if (!postgres)
                fail(QStringLiteral("running as root needs the postgres system user (package postgresql)"));
            if (::chown(m_dir.toLocal8Bit().constData(), postgres->pw_uid, postgres->pw_gid) != 0)
                fail(QStringLiteral("cannot hand %1 to the postgres user").arg(m_dir));
            m_superuser = QStringLiteral("postgres");
        } else {
            const passwd *me = ::getpwuid(::geteuid());
            m_superuser = me ? QString::fromLocal8Bit(me->pw_name) : qEnvironmentVariable("USER");
        }
        const QString data = m_dir + QStringLiteral("/data");

        runAsClusterOwner({postgresBinary("initdb"), QStringLiteral("-D"), data, QStringLiteral("-A"), QStringLiteral("trust"),
                           QStringLiteral("-U"), m_superuser, QStringLiteral("-E"), QStringLiteral("UTF8"),
                           QStringLiteral("--no-locale"), QStringLiteral("--no-sync")},
                          "initdb");
        // UTC as on the hosted service (timestamps print with +00:00); durability
        // is worthless for a throw-away cluster.
        const QString serverOptions =
            QStringLiteral("-k %1 -p %2 -c listen_addresses='' -c timezone=UTC -c fsync=off "
                           "-c synchronous_commit=off -c full_page_writes=off")
                .arg(m_dir)
                .arg(pgPort);
        runAsClusterOwner({postgresBinary("pg_ctl"), QStringLiteral("-D"), data, QStringLiteral("-l"),
                           m_dir + QStringLiteral("/postgres.log"), QStringLiteral("-o"), serverOptions,
                           QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("start")},
                          "pg_ctl start");
        s_stopAtExit = {data.toStdString(), runningAsRoot()};
        startWatchdog();

        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName());
        db.setHostName(m_dir);
        db.setPort(pgPort);
        db.setDatabaseName(QStringLiteral("postgres"));
        db.setUserName(m_superuser);
        if (!db.open())
            fail(QStringLiteral("cannot connect to the cluster: %1").arg(db.lastError().text()));
        exec(QStringLiteral("CREATE DATABASE %1").arg(templateDatabase));
        loadSchema();
        m_started = true;
    }

    void loadSchema()
    {
        QProcess psql;
        psql.setProcessChannelMode(QProcess::MergedChannels);
        psql.start(postgresBinary("psql"),
                   {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                    QStringLiteral("-h"), m_dir, QStringLiteral("-p"), QString::number(pgPort), QStringLiteral("-U"),
                    m_superuser, QStringLiteral("-d"), templateDatabase, QStringLiteral("-f"),
                    QStringLiteral(WENU_DEVSTACK_SCHEMA)});
        if (!psql.waitForFinished(startTimeoutMs) || psql.exitStatus() != QProcess::NormalExit || psql.exitCode() != 0)
            fail(QStringLiteral("loading %1 failed:\n%2")
                     .arg(QStringLiteral(WENU_DEVSTACK_SCHEMA), QString::fromLocal8Bit(psql.readAll())));
        // psql reports notices on success too; only failures matter.
    }

    void runAsClusterOwner(QStringList command, const char *what)
    {
        if (runningAsRoot())
            command = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--")} + command;
        const QString program = runningAsRoot() ? QStringLiteral("runuser") : command.takeFirst();
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, command);
        const bool finished = process.waitForFinished(90000);
        if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            QString log;
            QFile serverLog(m_dir + QStringLiteral("/postgres.log"));
            if (serverLog.open(QIODevice::ReadOnly))
                log = QString::fromLocal8Bit(serverLog.readAll().right(4000));
            fail(QStringLiteral("%1 failed (%2):\n%3\n%4")
                     .arg(QLatin1String(what), process.errorString(), QString::fromLocal8Bit(process.readAll()), log));
        }
    }

    void exec(const QString &statement)
    {
        QSqlQuery query(QSqlDatabase::database(connectionName(), false));
        if (!query.exec(statement))
            fail(QStringLiteral("%1 failed: %2").arg(statement, query.lastError().text()));
    }

    static std::vector<std::string> stopCommand()
    {
        std::vector<std::string> command;
        if (s_stopAtExit.asRoot)
            command = {"runuser", "-u", "postgres", "--"};
        command.push_back(postgresBinary("pg_ctl").toStdString());
        for (const char *arg : {"-D", s_stopAtExit.data.c_str(), "-m", "immediate", "-w", "stop"})
            command.emplace_back(arg);
        return command;
    }

    // At exit Qt may already be torn down, so this uses only the C library.
    static void stopAtExit()
    {
        if (!s_stopAtExit.data.empty())
            runPlain(stopCommand());
        if (!s_removeAtExit.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(s_removeAtExit, ignored);
        }
    }

    // A test executable killed by a signal or a timeout runs no exit handler;
    // a watchdog in its own session then stops the cluster and removes it.
    static void startWatchdog()
    {
        std::vector<std::string> command{
            "sh", "-c",
            "parent=$1; dir=$2; shift 2; while kill -0 \"$parent\" 2>/dev/null; do sleep 1; done; "
            "\"$@\"; rm -rf \"$dir\"",
            "sh", std::to_string(::getpid()), s_removeAtExit};
        for (auto &arg : stopCommand())
            command.push_back(std::move(arg));
        spawnDetached(command);
    }

    static inline StopCommand s_stopAtExit;
    static inline std::string s_removeAtExit;

    bool m_started = false;
    QString m_error;
    QString m_dir;
    QString m_superuser;
    int m_databaseCount = 0;
};

QString randomSecret()
{
    QByteArray bytes(36, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding));
}

QString apiKey(const QByteArray &secret, const QString &role)
{
    wenu::devstack::Jwt jwt;
    jwt.setSecret(secret);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    return QString::fromLatin1(jwt.sign(QJsonObject{{QStringLiteral("iss"), QStringLiteral("supabase-devstack")},
                                                    {QStringLiteral("role"), role},
                                                    {QStringLiteral("iat"), now},
                                                    {QStringLiteral("exp"), now + 365LL * 24 * 3600}}));
}

QJsonValue jsonFromSql(const QVariant &value)
{
    if (value.isNull())
        return QJsonValue::Null;
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toUTC().toString(Qt::ISODateWithMs);
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    default:
        return QJsonValue::fromVariant(value);
    }
}

} // namespace

Devstack::Devstack()
    : m_output(std::make_shared<QByteArray>())
{
    try {
        start();
    } catch (...) {
        stop();
        throw;
    }
}

Devstack::~Devstack()
{
    stop();
}

void Devstack::start()
{
    Cluster &cluster = Cluster::instance();
    cluster.ensureStarted();
    m_database = cluster.createDatabase();

    m_jwtSecret = randomSecret().toLatin1();
    m_anonKey = apiKey(m_jwtSecret, QStringLiteral("anon"));
    m_serviceKey = apiKey(m_jwtSecret, QStringLiteral("service_role"));

    m_server = std::make_unique<QProcess>();
    m_server->setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WENU_DEVSTACK_JWT_SECRET"), QString::fromLatin1(m_jwtSecret));
    environment.insert(QStringLiteral("WENU_DEVSTACK_ANON_KEY"), m_anonKey);
    environment.insert(QStringLiteral("WENU_DEVSTACK_SERVICE_KEY"), m_serviceKey);
    m_server->setProcessEnvironment(environment);
    // Ends with this process even when a signal or a timeout kills it.
    m_server->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_server->start(QStringLiteral(WENU_DEVSTACK_BINARY),
                    {QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"), QStringLiteral("0"),
                     QStringLiteral("--print-port"), QStringLiteral("--pg-host"), cluster.socketDir(),
                     QStringLiteral("--pg-port"), QString::number(pgPort), QStringLiteral("--pg-database"), m_database,
                     QStringLiteral("--pg-user"), cluster.superuser()});
    if (!m_server->waitForStarted(startTimeoutMs))
        fail(QStringLiteral("cannot run %1: %2").arg(QStringLiteral(WENU_DEVSTACK_BINARY), m_server->errorString()));

    QDeadlineTimer deadline(startTimeoutMs);
    while (m_port == 0) {
        while (m_server->canReadLine()) {
            const QByteArray line = m_server->readLine();
            m_output->append(line);
            if (line.startsWith("PORT "))
                m_port = line.mid(5).trimmed().toUShort();
        }
        if (m_port != 0)
            break;
        if (m_server->state() == QProcess::NotRunning || deadline.hasExpired()) {
            m_output->append(m_server->readAll());
            fail(QStringLiteral("the stand-in did not start:\n%1").arg(QString::fromLocal8Bit(*m_output)));
        }
        m_server->waitForReadyRead(int(qMax<qint64>(1, qMin<qint64>(deadline.remainingTime(), 1000))));
    }
    // Keep draining its output, so a chatty server never blocks on a full pipe.
    QObject::connect(m_server.get(), &QProcess::readyRead, m_server.get(),
                     [server = m_server.get(), output = m_output] { output->append(server->readAll()); });

    m_sqlConnection = QStringLiteral("devstack-%1").arg(m_database);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_sqlConnection);
    db.setHostName(cluster.socketDir());
    db.setPort(pgPort);
    db.setDatabaseName(m_database);
    db.setUserName(cluster.superuser());
    if (!db.open())
        fail(QStringLiteral("cannot connect to %1: %2").arg(m_database, db.lastError().text()));

    m_network = std::make_unique<QNetworkAccessManager>();
}

void Devstack::stop()
{
    m_network.reset();
    if (m_server) {
        if (m_server->state() != QProcess::NotRunning) {
            m_server->terminate();
            if (!m_server->waitForFinished(5000)) {
                m_server->kill();
                m_server->waitForFinished(5000);
            }
        }
        m_output->append(m_server->readAll());
        if (::testing::Test::HasFailure())
            std::fprintf(stderr, "--- wenu-devstack output (%s) ---\n%s--- end ---\n", qPrintable(m_database),
                         m_output->constData());
        m_server.reset();
    }
    if (!m_sqlConnection.isEmpty()) {
        QSqlDatabase::database(m_sqlConnection, false).close();
        QSqlDatabase::removeDatabase(m_sqlConnection);
    }
    if (!m_database.isEmpty())
        Cluster::instance().dropDatabase(m_database);
}

QUrl Devstack::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

Devstack::User Devstack::createUser(const QString &email, const QString &password, const QJsonObject &metadata, bool confirmed)
{
    const Reply reply = adminRequest("POST", QStringLiteral("/auth/v1/admin/users"),
                                     QJsonObject{{QStringLiteral("email"), email},
                                                 {QStringLiteral("password"), password},
                                                 {QStringLiteral("email_confirm"), confirmed},
                                                 {QStringLiteral("user_metadata"), metadata}});
    const QString id = reply.json.toObject().value(QStringLiteral("id")).toString();
    if (reply.status != 200 || id.isEmpty())
        fail(QStringLiteral("creating user %1 failed with %2: %3").arg(email).arg(reply.status).arg(QString::fromUtf8(reply.body)));
    return User{id, email, password};
}

QString Devstack::accessTokenFor(const User &user, int lifetimeSeconds) const
{
    wenu::devstack::Jwt jwt;
    jwt.setSecret(m_jwtSecret);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QJsonObject claims{
        {QStringLiteral("aud"), QStringLiteral("authenticated")},
        {QStringLiteral("iss"), baseUrl().toString() + QStringLiteral("/auth/v1")},
        {QStringLiteral("sub"), user.id},
        {QStringLiteral("email"), user.email},
        {QStringLiteral("phone"), QString()},
        {QStringLiteral("role"), QStringLiteral("authenticated")},
        {QStringLiteral("aal"), QStringLiteral("aal1")},
        {QStringLiteral("iat"), now},
        {QStringLiteral("exp"), now + lifetimeSeconds},
        {QStringLiteral("session_id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
        {QStringLiteral("app_metadata"),
         QJsonObject{{QStringLiteral("provider"), QStringLiteral("email")},
                     {QStringLiteral("providers"), QJsonArray{QStringLiteral("email")}}}},
        {QStringLiteral("user_metadata"), QJsonObject()},
        {QStringLiteral("is_anonymous"), false},
    };
    return QString::fromLatin1(jwt.sign(claims));
}

void Devstack::setAccessTokenLifetime(int seconds)
{
    expectStatus(adminRequest("PUT", QStringLiteral("/devstack/v1/settings"),
                              QJsonObject{{QStringLiteral("access_token_lifetime_seconds"), seconds}}),
                 204, "setting the access-token lifetime");
}

void Devstack::setEmailConfirmation(bool on)
{
    expectStatus(adminRequest("PUT", QStringLiteral("/devstack/v1/settings"),
                              QJsonObject{{QStringLiteral("email_confirmation"), on}}),
                 204, "setting e-mail confirmation");
}

QJsonArray Devstack::requestLog() const
{
    const Reply reply = adminRequest("GET", QStringLiteral("/devstack/v1/requests"));
    expectStatus(reply, 200, "reading the request log");
    return reply.json.toArray();
}

void Devstack::clearRequestLog()
{
    expectStatus(adminRequest("DELETE", QStringLiteral("/devstack/v1/requests")), 204, "clearing the request log");
}

QJsonArray Devstack::emails() const
{
    const Reply reply = adminRequest("GET", QStringLiteral("/devstack/v1/emails"));
    expectStatus(reply, 200, "reading the recorded e-mails");
    return reply.json.toArray();
}

void Devstack::dropRealtimeConnections()
{
    expectStatus(adminRequest("POST", QStringLiteral("/devstack/v1/realtime/drop")), 204, "dropping realtime connections");
}

QJsonArray Devstack::sql(const QString &query, const QVariantList &bindings) const
{
    QSqlQuery statement(QSqlDatabase::database(m_sqlConnection, false));
    bool ok = false;
    if (bindings.isEmpty()) {
        ok = statement.exec(query);
    } else {
        ok = statement.prepare(query);
        for (const QVariant &value : bindings)
            statement.addBindValue(value);
        ok = ok && statement.exec();
    }
    if (!ok) {
        ADD_FAILURE() << "SQL failed: " << query.toStdString() << "\n" << statement.lastError().text().toStdString();
        return {};
    }
    QJsonArray rows;
    while (statement.next()) {
        const QSqlRecord record = statement.record();
        QJsonObject row;
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i), jsonFromSql(statement.value(i)));
        rows.append(row);
    }
    return rows;
}

QByteArray Devstack::Reply::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

Devstack::Reply Devstack::request(const QByteArray &method, const QString &pathAndQuery, const QByteArray &body,
                                  const QList<QPair<QByteArray, QByteArray>> &headers) const
{
    QNetworkRequest request(QUrl(baseUrl().toString() + pathAndQuery, QUrl::TolerantMode));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);

    QNetworkReply *reply = m_network->sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(requestTimeoutMs, reply, &QNetworkReply::abort);
    if (!reply->isFinished())
        loop.exec();

    Reply result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    result.headers = reply->rawHeaderPairs();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(result.body, &error);
    if (error.error == QJsonParseError::NoError)
        result.json = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    else
        result.json = QJsonValue(QJsonValue::Undefined);
    if (result.status == 0)
        ADD_FAILURE() << method.toStdString() << " " << pathAndQuery.toStdString()
                      << " got no HTTP answer: " << reply->errorString().toStdString();
    reply->deleteLater();
    return result;
}

QList<QPair<QByteArray, QByteArray>> Devstack::serviceHeaders() const
{
    return {{"apikey", m_serviceKey.toLatin1()},
            {"Authorization", "Bearer " + m_serviceKey.toLatin1()},
            {"Content-Type", "application/json"}};
}

QList<QPair<QByteArray, QByteArray>> Devstack::userHeaders(const QString &accessToken) const
{
    const QString bearer = accessToken.isEmpty() ? m_anonKey : accessToken;
    return {{"apikey", m_anonKey.toLatin1()},
            {"Authorization", "Bearer " + bearer.toLatin1()},
            {"Content-Type", "application/json"}};
}

Devstack::Database Devstack::database() const
{
    const Cluster &cluster = Cluster::instance();
    return Database{cluster.socketDir(), pgPort, m_database, cluster.superuser()};
}

QByteArray Devstack::serverOutput() const
{
    if (m_server)
        m_output->append(m_server->readAll());
    return *m_output;
}

Devstack::Reply Devstack::adminRequest(const QByteArray &method, const QString &path, const QJsonObject &body) const
{
    const QByteArray payload = body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
    return request(method, path, payload, serviceHeaders());
}

void Devstack::expectStatus(const Reply &reply, int status, const char *what) const
{
    if (reply.status != status)
        ADD_FAILURE() << what << " answered " << reply.status << " instead of " << status << ": "
                      << reply.body.toStdString();
}
