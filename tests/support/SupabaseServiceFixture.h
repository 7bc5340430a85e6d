/*
 * Sets up one backend service against a local test server and gives tests the helpers to drive it.
 * SetUp installs the clock and log sink before it builds the service, and TearDown takes them down
 * in reverse. Helpers such as signIn and storeSessionFor leave their session in the fixture's
 * store, and storedSession reads it back from there. Passwords and tokens gathered in secrets
 * along the way are matched against the captured log lines at the end.
 */
#pragma once

#include "backend/auth/AuthClient.h"
#include "backend/auth/InMemorySessionStore.h"
#include "backend/service/SupabaseService.h"
#include "base/Log.h"
#include "base/ManualClock.h"
#include "support/AwaitTask.h"

#include "support/Devstack.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QTcpServer>
#include <QUrlQuery>

#include <memory>
#include <stdexcept>

using namespace wenu;

// A fresh stand-in per test, a manual clock for "now" and the timers, a service
// over an in-memory store, and every log line captured. After each test no
// captured line may contain a secret the test registered, nor a code or token
// parameter.
class SupabaseServiceDevstack : public testing::Test
{
protected:
    Devstack devstack;
    ManualClock clock{QDateTime::currentDateTimeUtc()};
    InMemorySessionStore store;
    QStringList logs;
    QStringList secrets;
    // Declared last, so it is destroyed before the store it holds a pointer to.
    std::unique_ptr<SupabaseService> service;

    // The service is built last, so that what it logs or times from its construction on goes
    // through the sink and the manual clock.
    void SetUp() override
    {
        Clock::setCurrent(&clock);
        setLogSink([this](const QString &line) { logs.append(line); });
        service = makeService(devstack.baseUrl(), &store);
    }

    void TearDown() override
    {
        // Read before anything is torn down: the tokens of the session still in the store count as
        // secrets too. Tokens replaced earlier in the test are not added here.
        if (const auto session = storedSession())
            secrets << session->accessToken << session->refreshToken;
        // The service goes while sink and clock are still installed, so lines logged during its
        // destruction are checked as well. The sink captures this and must be removed before the
        // fixture dies.
        service.reset();
        setLogSink(nullptr);
        Clock::setCurrent(nullptr);
        for (const QString &line : std::as_const(logs)) {
            // "token=" also matches inside "access_token=" and "refresh_token=".
            EXPECT_FALSE(line.contains(QLatin1String("code=")) || line.contains(QLatin1String("token=")))
                << line.toStdString();
            // Every string contains the empty string, so an empty secret would fail each line
            // without the isEmpty check.
            for (const QString &secret : std::as_const(secrets))
                EXPECT_FALSE(!secret.isEmpty() && line.contains(secret)) << line.toStdString();
        }
    }

    std::unique_ptr<SupabaseService> makeService(const QUrl &baseUrl, SessionStore *sessionStore)
    {
        BackendSettings settings;
        settings.backendUrl = baseUrl.toString();
        settings.anonKey = devstack.anonKey();
        return std::make_unique<SupabaseService>(settings, sessionStore);
    }

    // An address where nothing listens.
    static QUrl deadAddress()
    {
        // Port 0 lets the system pick a free port; closing the server gives it up again, and the
        // number is kept for the address.
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        const quint16 port = server.serverPort();
        server.close();
        return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
    }

    template <typename T>
    static T expectOk(const ServiceResult<T> &result)
    {
        // EXPECT only records a failure and goes on, and ASSERT cannot be used in a function that
        // returns a value. The throw therefore ends the test before value() is read from a failed
        // result.
        EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().description().toStdString());
        if (!result.ok())
            throw std::runtime_error("operation failed");
        return result.value();
    }

    template <typename T>
    static ServiceError expectError(const ServiceResult<T> &result)
    {
        EXPECT_FALSE(result.ok());
        if (result.ok())
            throw std::runtime_error("operation succeeded");
        return result.error();
    }

    Devstack::User createUser(const QString &email, const QString &password = QStringLiteral("password123"),
                              const QJsonObject &metadata = {})
    {
        // Registered before the request, so the password is looked for in the logs even if
        // creating the user fails.
        secrets << password;
        return devstack.createUser(email, password, metadata);
    }

    AuthSession signIn(const Devstack::User &user, SupabaseService *with = nullptr)
    {
        // A null with means the fixture's own service. Another service must write to the same
        // store, because the session is read back from there.
        expectOk(awaitTask((with ? with : service.get())->signIn(user.email, user.password)));
        const auto session = storedSession();
        if (!session)
            throw std::runtime_error("no session stored");
        return *session;
    }

    // Stores a session for user with the given auth user, as a earlier run would
    // have left it; its access token is genuine, its refresh token is not.
    void storeSessionFor(const Devstack::User &user, AuthUser authUser)
    {
        authUser.id = user.id;
        // Expires one hour after the manual clock's now, not the system's.
        const AuthSession session{devstack.accessTokenFor(user), QStringLiteral("not-a-refresh-token"),
                                  clock.now().toSecsSinceEpoch() + 3600, authUser};
        store.setValue(AuthClient::sessionKey, session.toText());
        // Builds a new service now that the session is in the store; the old one is destroyed only
        // after the new one exists.
        service = makeService(devstack.baseUrl(), &store);
    }

    std::optional<AuthSession> storedSession() const
    {
        // Gives nothing when the key is absent. The time passed to the parser is the system's, so
        // moving the manual clock does not change it.
        const auto text = store.value(AuthClient::sessionKey);
        return text ? AuthSession::fromText(*text, QDateTime::currentDateTimeUtc()) : std::nullopt;
    }

    void setNowToSecondsBeforeExpiry(const AuthSession &session, qint64 seconds)
    {
        // With expiresAt 10000 and seconds 30 the clock reads 9970; a negative value puts it past
        // the expiry.
        clock.setNow(QDateTime::fromSecsSinceEpoch(session.expiresAt - seconds, Qt::UTC));
    }

    QList<QJsonObject> requestsTo(const QString &path, const QString &method = {}) const
    {
        // Paths must match exactly, and an empty method matches any. The result keeps the order of
        // the log.
        QList<QJsonObject> found;
        for (const QJsonValue &entry : devstack.requestLog()) {
            const QJsonObject request = entry.toObject();
            if (request[QLatin1String("path")].toString() == path
                && (method.isEmpty() || request[QLatin1String("method")].toString() == method))
                found.append(request);
        }
        return found;
    }

    bool logged(const QString &line) const { return logs.contains(line); }

    // Opens an address of the stand-in as a browser would and gives where it
    // redirects to, without following.
    QUrl redirectOf(const QUrl &address) const
    {
        // The query stays percent-encoded, so escaped characters inside a parameter reach the
        // server as they were in the address.
        const QString pathAndQuery = address.path() + QLatin1Char('?') + address.query(QUrl::FullyEncoded);
        const Devstack::Reply reply = devstack.request("GET", pathAndQuery);
        EXPECT_TRUE(reply.status == 302 || reply.status == 303) << reply.status << " " << reply.body.toStdString();
        return QUrl(QString::fromUtf8(reply.header("Location")));
    }
};
