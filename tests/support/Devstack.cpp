/*
 * Ties each Devstack object to a PostgreSQL cluster and a server process, then drives the server
 * over blocking HTTP and the database over a separate SQL connection. Construction runs through
 * start(), where the cluster has to be up before the server process and the SQL connection.
 * Objects share state through s_sharedServer and s_alive, and the first live one rebuilds a
 * changed schema and resets the server. Admin calls go through adminRequest() into request();
 * expectStatus() records a wrong answer as a test failure, while setup errors go to
 * devstackFailure().
 */
#include "support/Devstack.h"

#include "devstack/core/Jwt.h"
#include "support/DevstackCluster.h"
#include "support/DevstackProcess.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Upper bound for one HTTP request; request() aborts the reply after it, so a hanging server
// cannot block a test run.
constexpr int requestTimeoutMs = 30000;
const QString sqlConnection = QStringLiteral("devstack-fixture");

// The stand-in every Devstack() of this process shares, and how many Devstack
// objects are alive (only the first one resets the shared state).
std::shared_ptr<DevstackProcess> s_sharedServer;
int s_alive = 0;

// Qt objects must go before the application object does.
void releaseAtQuit()
{
    s_sharedServer.reset();
    if (QSqlDatabase::contains(sqlConnection)) {
        // Passing false keeps database() from opening the connection just to close it. The
        // temporary handle is gone at the end of the statement, which removeDatabase() needs,
        // since Qt warns when a connection is removed while handles to it exist.
        QSqlDatabase::database(sqlConnection, false).close();
        QSqlDatabase::removeDatabase(sqlConnection);
    }
}

// Closes the session but keeps the connection registered, so the next fixtureDatabase() call
// reopens it with the same settings. PostgreSQL does not drop a database that still has sessions,
// so this comes before recreating it.
void closeFixtureDatabase()
{
    if (QSqlDatabase::contains(sqlConnection))
        QSqlDatabase::database(sqlConnection, false).close();
}

// Registers the connection on first use and reopens it whenever it is closed, so callers never
// need to know whether the database was stopped or recreated in between.
QSqlDatabase fixtureDatabase()
{
    if (!QSqlDatabase::contains(sqlConnection)) {
        const DevstackCluster &cluster = DevstackCluster::instance();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), sqlConnection);
        // A directory path as host makes the PostgreSQL client library use the Unix socket in that
        // directory; the port then selects the socket file.
        db.setHostName(cluster.socketDir());
        db.setPort(cluster.port());
        db.setDatabaseName(cluster.databaseName());
        db.setUserName(cluster.superuser());
        qAddPostRoutine(&releaseAtQuit);
    }
    QSqlDatabase db = QSqlDatabase::database(sqlConnection, false);
    if (!db.isOpen() && !db.open())
        devstackFailure(QStringLiteral("cannot connect to the database: %1").arg(db.lastError().text()));
    return db;
}

// Also true when it cannot tell.
bool schemaChanged()
{
    QSqlQuery query(fixtureDatabase());
    // The order of the terms matters: value(0) can be read only once exec() and next() have
    // succeeded. A failed query or an empty result counts as changed and leads to a rebuild.
    return !query.exec(DevstackCluster::schemaChangedQuery()) || !query.next() || query.value(0).toBool();
}

QJsonValue jsonFromSql(const QVariant &value)
{
    // A null QVariant keeps its column type, so without this test a null number or text could turn
    // into 0 or an empty string.
    if (value.isNull())
        return QJsonValue::Null;
    switch (value.metaType().id()) {
    // Converting to UTC makes results independent of the machine's time zone: 14:00 at +02:00
    // becomes 12:00:00.000Z.
    case QMetaType::QDateTime: return value.toDateTime().toUTC().toString(Qt::ISODateWithMs);
    case QMetaType::QDate: return value.toDate().toString(Qt::ISODate);
    default: return QJsonValue::fromVariant(value);
    }
}

} // namespace

Devstack::Devstack()
    : Devstack(QStringList())
{ }

Devstack::Devstack(const QStringList &extraArguments)
{
    try {
        // The destructor does not run for an object whose constructor throws, so what start() has
        // already acquired is released here.
        start(extraArguments);
    } catch (...) {
        stop();
        throw;
    }
}

Devstack::~Devstack()
{
    stop();
}

void Devstack::start(const QStringList &extraArguments)
{
    const DevstackProcess::Keys &keys = DevstackProcess::keys();
    m_jwtSecret = keys.jwtSecret;
    m_anonKey = keys.anonKey;
    m_serviceKey = keys.serviceKey;

    DevstackCluster &cluster = DevstackCluster::instance();
    cluster.ensureStarted();
    // The database is replaced only while no other Devstack is alive, because its user would lose
    // the data underneath. The shared server and the fixture's session are let go first, as both
    // may hold connections to the old database.
    if (s_alive == 0 && schemaChanged()) {
        s_sharedServer.reset();
        closeFixtureDatabase();
        cluster.recreateDatabase();
    }
    if (!extraArguments.isEmpty()) {
        // This process is held only by the object, not by s_sharedServer, so later objects without
        // arguments never pick up its settings.
        m_server = std::make_shared<DevstackProcess>(extraArguments);
    } else {
        // A test that ended the shared stand-in gets its successor.
        if (!s_sharedServer || !s_sharedServer->isRunning())
            s_sharedServer = std::make_shared<DevstackProcess>();
        m_server = s_sharedServer;
    }
    m_port = m_server->port();
    // A shared process keeps the output of earlier tests; serverOutput() skips everything before
    // this offset.
    m_outputStart = m_server->output().size();
    // Opens the connection now, so that a database that cannot be reached fails the construction
    // and not some later sql() call.
    fixtureDatabase();
    // Has to exist before reset(), which sends its request through it.
    m_network = std::make_unique<QNetworkAccessManager>();
    if (s_alive == 0)
        reset();
    // Counted last: if reset() throws, m_counted is still false and stop() leaves s_alive alone.
    ++s_alive;
    m_counted = true;
}

void Devstack::reset()
{
    const Reply reply = adminRequest("POST", QStringLiteral("/devstack/v1/reset"));
    // Goes to devstackFailure() and not expectStatus(), since a test on leftover state would mean
    // nothing.
    if (reply.status != 204)
        devstackFailure(QStringLiteral("resetting the stand-in answered %1: %2\n%3")
                            .arg(reply.status)
                            .arg(QString::fromUtf8(reply.body), QString::fromUtf8(serverOutput())));
}

// Can be called more than once, and on a half-started object: m_counted ensures that each object
// lowers s_alive at most once, and the pointers may be null.
void Devstack::stop()
{
    if (m_counted)
        --s_alive;
    m_counted = false;
    m_network.reset();
    // Printed before m_server is released, because serverOutput() reads from it. Only a test that
    // has failed so far gets the output.
    if (m_server && ::testing::Test::HasFailure())
        std::fprintf(stderr, "--- wenu-devstack output ---\n%s--- end ---\n", serverOutput().constData());
    m_server.reset();
}

bool Devstack::serverRunning() const
{
    return m_server && m_server->isRunning();
}

void Devstack::stopDatabase()
{
    // Closed before the server goes away, since the client may go on reporting a dead session as
    // open, and fixtureDatabase() would then not reconnect.
    closeFixtureDatabase();
    DevstackCluster::instance().stopServer();
}

void Devstack::startDatabase()
{
    DevstackCluster::instance().startServer();
    // Reconnects at once, so a server that does not accept connections is reported here.
    fixtureDatabase();
}

void Devstack::restartDatabase()
{
    stopDatabase();
    startDatabase();
}

QUrl Devstack::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

Devstack::User Devstack::createUser(const QString &email, const QString &password, const QJsonObject &metadata,
                                    bool confirmed)
{
    const Reply reply = adminRequest("POST", QStringLiteral("/auth/v1/admin/users"),
                                     QJsonObject{{QStringLiteral("email"), email},
                                                 {QStringLiteral("password"), password},
                                                 {QStringLiteral("email_confirm"), confirmed},
                                                 {QStringLiteral("user_metadata"), metadata}});
    const QString id = reply.json.toObject().value(QStringLiteral("id")).toString();
    // An answer of 200 without an id is refused too, because accessTokenFor() puts the id into the
    // token's subject.
    if (reply.status != 200 || id.isEmpty())
        devstackFailure(QStringLiteral("creating user %1 failed with %2: %3")
                            .arg(email)
                            .arg(reply.status)
                            .arg(QString::fromUtf8(reply.body)));
    return User{id, email, password};
}

QString Devstack::accessTokenFor(const User &user, int lifetimeSeconds) const
{
    wenu::devstack::Jwt jwt;
    jwt.setSecret(m_jwtSecret);
    // Both iat and exp use this one reading, so a lifetime of -60 puts the expiry exactly a minute
    // before the issue time. The random session_id makes two tokens for the same user differ even
    // within one second.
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

void Devstack::refuseNext(const QByteArray &method, const QString &path, int times)
{
    expectStatus(adminRequest("POST", QStringLiteral("/devstack/v1/refusals"),
                              QJsonObject{{QStringLiteral("method"), QString::fromLatin1(method)},
                                          {QStringLiteral("path"), path},
                                          {QStringLiteral("times"), times}}),
                 204, "asking for a refusal");
}

QJsonArray Devstack::requestLog() const
{
    const Reply reply = adminRequest("GET", QStringLiteral("/devstack/v1/requests"));
    // A wrong status does not stop the test; a body that is no JSON array then gives an empty
    // array.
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

QUrl Devstack::mailedLink(const QString &to, const QString &kind) const
{
    QList<QUrl> links;
    for (const QJsonValue &mail : emails()) {
        if (mail[QLatin1String("to")].toString() == to && mail[QLatin1String("kind")].toString() == kind)
            links.append(QUrl(mail[QLatin1String("link")].toString()));
    }
    if (links.size() != 1)
        ADD_FAILURE() << links.size() << " " << kind.toStdString() << " e-mails went to " << to.toStdString();
    // With no match this is an empty URL, and with several the first one; the failure recorded
    // above marks the test either way.
    return links.value(0);
}

void Devstack::dropRealtimeConnections()
{
    expectStatus(adminRequest("POST", QStringLiteral("/devstack/v1/realtime/drop")), 204,
                 "dropping realtime connections");
}

QJsonArray Devstack::sql(const QString &query, const QVariantList &bindings) const
{
    QSqlQuery statement(fixtureDatabase());
    bool ok = false;
    // PostgreSQL prepares only a single statement at a time, so text without bindings is executed
    // directly and may hold several.
    if (bindings.isEmpty()) {
        ok = statement.exec(query);
    } else {
        ok = statement.prepare(query);
        for (const QVariant &value : bindings)
            statement.addBindValue(value);
        // Skipped after a failed prepare(), so that lastError() still tells why preparing failed.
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
        // Columns with the same name overwrite each other and the last one stays, so joins need
        // aliases. Statements that return no rows give an empty array.
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i), jsonFromSql(statement.value(i)));
        rows.append(row);
    }
    return rows;
}

QByteArray Devstack::Reply::header(const QByteArray &name) const
{
    // The first match is returned when a header is repeated. An absent header and an empty one
    // look the same.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

Devstack::Reply Devstack::request(const QByteArray &method, const QString &pathAndQuery, const QByteArray &body,
                                  const QList<QPair<QByteArray, QByteArray>> &headers) const
{
    // The path is appended as text and has to start with a slash. Tolerant mode encodes stray
    // characters such as spaces.
    QNetworkRequest request(QUrl(baseUrl().toString() + pathAndQuery, QUrl::TolerantMode));
    // Qt 6 follows redirects by default; with this a test sees the 3xx answer and its Location
    // header.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);

    QNetworkReply *reply = m_network->sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // abort() also emits finished, so the loop ends on a timeout as well. With the reply as
    // context, the timer is dropped when the reply is deleted first.
    QTimer::singleShot(requestTimeoutMs, reply, &QNetworkReply::abort);
    if (!reply->isFinished())
        loop.exec();

    Reply result;
    // Without an HTTP answer the attribute is invalid and converts to 0, which the check below
    // relies on.
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    result.headers = reply->rawHeaderPairs();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(result.body, &error);
    // An empty body, as with a 204, is a parse error as well and ends up undefined, which stays
    // distinct from a JSON null.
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
    const DevstackCluster &cluster = DevstackCluster::instance();
    return Database{cluster.socketDir(), cluster.port(), cluster.databaseName(), cluster.superuser()};
}

QByteArray Devstack::serverOutput() const
{
    return m_server ? m_server->output().mid(m_outputStart) : QByteArray();
}

Devstack::Reply Devstack::adminRequest(const QByteArray &method, const QString &path, const QJsonObject &body) const
{
    // An empty object sends no body at all instead of "{}", so GET and DELETE calls can leave the
    // argument out.
    const QByteArray payload = body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
    return request(method, path, payload, serviceHeaders());
}

void Devstack::expectStatus(const Reply &reply, int status, const char *what) const
{
    // Records a failure and lets the test go on, so callers have to cope with an unusable reply.
    // The text in what begins the message, as in "clearing the request log answered 500 instead of
    // 204".
    if (reply.status != status)
        ADD_FAILURE() << what << " answered " << reply.status << " instead of " << status << ": "
                      << reply.body.toStdString();
}
