#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

#include <memory>

class DevstackProcess;
class QNetworkAccessManager;

// The local stand-in of the hosted backend for tests. One PostgreSQL cluster,
// one database and one stand-in process (on a free port) per test process,
// started on first use. A Devstack object made while no other exists starts
// from empty tables, log and mailbox and the default settings; a second one
// alive at the same time shares the first one's state. Failing to start
// throws, which fails the test with the reason.
class Devstack
{
public:
    Devstack();
    // A stand-in of its own, started with these extra command-line settings
    // (e.g. small limits), over the same database.
    explicit Devstack(const QStringList &extraArguments);
    ~Devstack();
    Devstack(const Devstack &) = delete;
    Devstack &operator=(const Devstack &) = delete;

    QUrl baseUrl() const; // http://127.0.0.1:<port>
    QString anonKey() const { return m_anonKey; }
    QString serviceKey() const { return m_serviceKey; }
    QByteArray jwtSecret() const { return m_jwtSecret; }

    struct User
    {
        QString id;
        QString email;
        QString password;
    };
    // Creates a user through the admin endpoint (which also creates the user's
    // profiles and user_flow_flags rows); throws when the stand-in refuses.
    User createUser(const QString &email, const QString &password = QStringLiteral("password123"),
                    const QJsonObject &metadata = {}, bool confirmed = true);
    // An access token for the user, signed here with the stand-in's secret; a
    // negative lifetime gives an expired token.
    QString accessTokenFor(const User &user, int lifetimeSeconds = 3600) const;

    void setAccessTokenLifetime(int seconds);
    void setEmailConfirmation(bool on);
    // The next `times` REST requests with that method and path (as
    // "/rest/v1/items") are answered 503 before anything is read or written.
    void refuseNext(const QByteArray &method, const QString &path, int times = 1);
    QJsonArray requestLog() const; // [{method, path, query, body}], secrets masked
    void clearRequestLog();
    QJsonArray emails() const; // [{to, kind, link}]
    // The link of the one e-mail of this kind ("signup", "recovery") sent to the
    // address; a failure when there is not exactly one.
    QUrl mailedLink(const QString &to, const QString &kind) const;
    void dropRealtimeConnections();

    // Runs SQL as superuser in this test's database (setup and inspection);
    // rows as JSON objects. Bindings fill "?" placeholders in order; without
    // bindings the text may hold several statements.
    QJsonArray sql(const QString &query, const QVariantList &bindings = {}) const;

    // Blocking HTTP request for tests of the stand-in itself (runs a local
    // event loop). Sends only the given headers and follows no redirect.
    struct Reply
    {
        int status = 0; // 0: no HTTP answer
        QByteArray body;
        QJsonValue json; // the parsed body; undefined when it is no JSON
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray header(const QByteArray &name) const; // case-insensitive
    };
    Reply request(const QByteArray &method, const QString &pathAndQuery, const QByteArray &body = {},
                  const QList<QPair<QByteArray, QByteArray>> &headers = {}) const;

    // apikey and bearer of the service key, JSON content type.
    QList<QPair<QByteArray, QByteArray>> serviceHeaders() const;
    // apikey of the anon key, bearer of the user's token (or of the anon key
    // when the token is empty), JSON content type.
    QList<QPair<QByteArray, QByteArray>> userHeaders(const QString &accessToken) const;

    // Where this test's database lives, for tests that connect to it themselves.
    struct Database
    {
        QString host; // the cluster's socket directory
        int port = 0;
        QString name;
        QString user; // a superuser
    };
    Database database() const;

    // What the stand-in process has printed since this object was made.
    QByteArray serverOutput() const;
    // False once the stand-in process has ended (it never should).
    bool serverRunning() const;

    // Stops and starts the PostgreSQL server under the running stand-in;
    // throw on failure.
    void stopDatabase();
    void startDatabase();
    void restartDatabase();

private:
    void start(const QStringList &extraArguments);
    void stop();
    void reset();
    Reply adminRequest(const QByteArray &method, const QString &path, const QJsonObject &body = {}) const;
    void expectStatus(const Reply &reply, int status, const char *what) const;

    QString m_anonKey;
    QString m_serviceKey;
    QByteArray m_jwtSecret;
    quint16 m_port = 0;
    std::shared_ptr<DevstackProcess> m_server;
    qsizetype m_outputStart = 0;
    std::unique_ptr<QNetworkAccessManager> m_network;
    bool m_counted = false;
};
