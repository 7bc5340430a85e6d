#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QVariantList>

#include <memory>

class QNetworkAccessManager;
class QProcess;

// The local stand-in of the hosted backend for tests. One PostgreSQL cluster
// per test executable (started on first use, stopped at exit); each Devstack
// object gets a fresh database made from a schema-loaded template and its own
// stand-in process on a free port. Failing to start throws, which fails the
// test with the reason.
class Devstack
{
public:
    Devstack();
    ~Devstack();
    Devstack(const Devstack &) = delete;
    Devstack &operator=(const Devstack &) = delete;

    QUrl baseUrl() const;             // http://127.0.0.1:<port>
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
    QJsonArray requestLog() const;    // [{method, path, query, body}], secrets masked
    void clearRequestLog();
    QJsonArray emails() const;        // [{to, kind, link}]
    void dropRealtimeConnections();

    // Runs SQL as superuser in this test's database (setup and inspection);
    // rows as JSON objects. Bindings fill "?" placeholders in order; without
    // bindings the text may hold several statements.
    QJsonArray sql(const QString &query, const QVariantList &bindings = {}) const;

    // Blocking HTTP request for tests of the stand-in itself (runs a local
    // event loop). Sends only the given headers and follows no redirect.
    struct Reply
    {
        int status = 0;               // 0: no HTTP answer
        QByteArray body;
        QJsonValue json;              // the parsed body; undefined when it is no JSON
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray header(const QByteArray &name) const;  // case-insensitive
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
        QString host;   // the cluster's socket directory
        int port = 0;
        QString name;
        QString user;   // a superuser
    };
    Database database() const;

    // What the stand-in process has printed so far.
    QByteArray serverOutput() const;

private:
    void start();
    void stop();
    Reply adminRequest(const QByteArray &method, const QString &path, const QJsonObject &body = {}) const;
    void expectStatus(const Reply &reply, int status, const char *what) const;

    QString m_database;
    QString m_sqlConnection;
    QString m_anonKey;
    QString m_serviceKey;
    QByteArray m_jwtSecret;
    quint16 m_port = 0;
    std::unique_ptr<QProcess> m_server;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::shared_ptr<QByteArray> m_output;
};
