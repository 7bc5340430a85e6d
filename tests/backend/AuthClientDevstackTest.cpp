/*
 * Runs AuthClient against the Devstack service over HTTP, while a manual clock decides what time
 * it is and when the client's timers fire. A test prepares users on the service, drives the client
 * and compares what it returned, what the store holds and what the service logged. Operations are
 * coroutines that awaitTask runs to their end, and expectOk or expectError unwraps the outcome. A
 * sign-in puts a session in the store, and a browser round trip keeps a verifier there until its
 * code comes back. Clients over one store share both, which is how a restart or a lost connection
 * is played.
 */
#include "backend/auth/AuthCallback.h"
#include "backend/auth/AuthClient.h"
#include "backend/auth/InMemorySessionStore.h"
#include "backend/auth/PendingFlows.h"
#include "base/ManualClock.h"
#include "support/AwaitTask.h"

#include "support/Devstack.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTimer>
#include <QUrlQuery>

#include <memory>

using namespace wenu;

namespace {

using namespace std::chrono_literals;

// Unwraps a success. A failure is recorded and then thrown, because there is no value to return
// and ASSERT macros work only in functions that return void. The exception ends the test body.
template <typename T>
T expectOk(const AuthResult<T> &result)
{
    EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().description().toStdString());
    if (!result.ok())
        throw std::runtime_error("operation failed");
    return result.value();
}

// The reverse of expectOk: a success is recorded as a failure and thrown, as there is no error to
// hand back.
template <typename T>
AuthError expectError(const AuthResult<T> &result)
{
    EXPECT_FALSE(result.ok());
    if (result.ok())
        throw std::runtime_error("operation succeeded");
    return result.error();
}

// An address where nothing listens.
QUrl deadAddress()
{
    // Port 0 lets the system pick a free port. Once the server is closed nothing answers there, so
    // a connection fails at once and no time-out has to pass.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
}

// A fresh stand-in per test, a manual clock for "now" and the timers, and a
// client over an in-memory store.
class AuthClientDevstack : public testing::Test
{
protected:
    Devstack devstack;
    // Starts at the real time, so the expiry times the service issues lie ahead of it as they
    // would for a user.
    ManualClock clock{QDateTime::currentDateTimeUtc()};
    InMemorySessionStore store;
    std::unique_ptr<AuthClient> client;
    QStringList refreshedTokens;
    int sessionChanges = 0;

    void SetUp() override
    {
        // Set before the client is made, so that no timer of the client ever runs on another
        // clock.
        Clock::setCurrent(&clock);
        client = makeClient(devstack.baseUrl(), &store);
    }
    void TearDown() override
    {
        // The client goes first, while the clock its timers wait on and the store it writes to are
        // still in place.
        client.reset();
        // The manual clock is about to be destroyed with the fixture, so it must not stay the
        // current one.
        Clock::setCurrent(nullptr);
    }

    std::unique_ptr<AuthClient> makeClient(const QUrl &baseUrl, SessionStore *sessionStore)
    {
        // Every client made here reports to the same list and counter. A test with two clients, or
        // one that signs in first, therefore sets sessionChanges back to 0 before the step it
        // measures.
        auto made = std::make_unique<AuthClient>(baseUrl, devstack.anonKey(), sessionStore);
        QObject::connect(made.get(), &AuthClient::tokenRefreshed,
                         [this](const QString &token) { refreshedTokens.append(token); });
        QObject::connect(made.get(), &AuthClient::sessionChanged, [this] { ++sessionChanges; });
        return made;
    }

    // Signs in with the fixture's client unless another one is given, and throws if the service
    // refuses.
    AuthSession signIn(const Devstack::User &user, AuthClient *with = nullptr)
    {
        return expectOk(awaitTask((with ? with : client.get())->signInWithPassword(user.email, user.password)));
    }

    std::optional<AuthSession> storedSession() const
    {
        // Read from the store and not asked of the client, so a check sees what a restart would
        // find.
        const auto text = store.value(AuthClient::sessionKey);
        return text ? AuthSession::fromText(*text, QDateTime::currentDateTimeUtc()) : std::nullopt;
    }
    // The stored round trips under way, newest first.
    QList<PkceFlow> pendingFlows() const
    {
        // Read at the manual clock's time. A missing entry gives an empty list, so a test that
        // cares whether the entry itself is gone looks at the store.
        const auto text = store.value(AuthClient::pkceKey);
        return text ? PendingFlows::fromText(*text, clock.now().toSecsSinceEpoch()).flows() : QList<PkceFlow>();
    }
    std::optional<PkceFlow> pendingFlow() const
    {
        // The list has the newest first, so this is the round trip begun last.
        const QList<PkceFlow> flows = pendingFlows();
        return flows.isEmpty() ? std::nullopt : std::optional<PkceFlow>(flows.first());
    }

    int requestsTo(const QString &path, const QString &queryPart = {}) const
    {
        int count = 0;
        // Counts from the last clearRequestLog(), or from the start of the test if there was none.
        for (const QJsonValue &entry : devstack.requestLog()) {
            const QJsonObject request = entry.toObject();
            // The path has to match as a whole, the query only in part.
            if (request["path"].toString() == path && request["query"].toString().contains(queryPart))
                ++count;
        }
        return count;
    }
    int refreshRequests() const
    {
        // Password sign-ins and code exchanges use the same path, so only the grant type singles
        // out a refresh.
        return requestsTo(QStringLiteral("/auth/v1/token"), QStringLiteral("grant_type=refresh_token"));
    }

    // Opens an address of the stand-in as a browser would and gives where it
    // redirects to, without following.
    QUrl redirectOf(const QUrl &address) const
    {
        // The query stays fully encoded, because it can hold a whole redirect address whose own
        // separators would otherwise split it.
        const QString pathAndQuery = address.path() + QLatin1Char('?') + address.query(QUrl::FullyEncoded);
        const Devstack::Reply reply = devstack.request("GET", pathAndQuery);
        EXPECT_TRUE(reply.status == 302 || reply.status == 303) << reply.status << " " << reply.body.toStdString();
        return QUrl(QString::fromUtf8(reply.header("Location")));
    }

    // Uses a refresh token outside the client, as another device would; gives the status.
    int spendRefreshToken(const QString &refreshToken) const
    {
        // Goes straight to the service, so the client does not learn that its token is used up. A
        // good token gives 200; one already spent or revoked gives 400.
        const QJsonObject body{{"refresh_token", refreshToken}};
        return devstack
            .request("POST", "/auth/v1/token?grant_type=refresh_token", QJsonDocument(body).toJson(),
                     devstack.userHeaders({}))
            .status;
    }

    void setNowToSecondsBeforeExpiry(const AuthSession &session, qint64 seconds)
    {
        // With 29 seconds, for example, the clock stands at expiresAt - 29. A negative number puts
        // it after the expiry.
        clock.setNow(QDateTime::fromSecsSinceEpoch(session.expiresAt - seconds, Qt::UTC));
    }

    // Runs the event loop until the client announces a refreshed token.
    void waitForRefreshedToken()
    {
        // Counts from here, so only a token announced after the call is accepted. Call it right
        // after the step that sets off the refresh.
        const qsizetype before = refreshedTokens.size();
        QEventLoop loop;
        // Queued, so the loop ends in a later turn, when the client has finished the code that
        // sent the signal.
        QObject::connect(client.get(), &AuthClient::tokenRefreshed, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit); // a safety net, not a measurement
        if (refreshedTokens.size() == before)
            loop.exec();
        ASSERT_GT(refreshedTokens.size(), before) << "no refresh happened";
    }
};

// --- sign-up and sign-in ------------------------------------------------------

TEST_F(AuthClientDevstack, SignUpWithoutConfirmationSignsIn)
{
    // Without confirmation the service gives a session with the sign-up itself.
    devstack.setEmailConfirmation(false);
    // The display name is two blanks on purpose: it must come back as it was sent, neither trimmed
    // nor dropped.
    const auto result = expectOk(awaitTask(client->signUp(
        QStringLiteral("new@example.test"), QStringLiteral("password123"), QJsonObject{{"display_name", "  "}})));
    ASSERT_TRUE(result.session);
    EXPECT_EQ(result.user, result.session->user);
    EXPECT_EQ(result.user.email, "new@example.test");
    EXPECT_TRUE(result.user.emailConfirmedAt);
    EXPECT_EQ(result.user.userMetadata, (QJsonObject{{"display_name", "  "}}));
    // The returned, the stored and the current session have to be the same one.
    EXPECT_EQ(storedSession(), result.session);
    EXPECT_EQ(expectOk(awaitTask(client->currentSession())), result.session);
    // No confirmation link will come back for a verifier.
    EXPECT_EQ(pendingFlow(), std::nullopt);
}

TEST_F(AuthClientDevstack, SignUpWithConfirmationGivesAnUnconfirmedUserOnly)
{
    devstack.setEmailConfirmation(true);
    const auto result = expectOk(awaitTask(
        client->signUp(QStringLiteral("pending@example.test"), QStringLiteral("password123"), QJsonObject())));
    EXPECT_EQ(result.session, std::nullopt);
    EXPECT_EQ(result.user.email, "pending@example.test");
    EXPECT_EQ(result.user.emailConfirmedAt, std::nullopt);
    // No session may be kept for a user who has yet to confirm the address.
    EXPECT_EQ(storedSession(), std::nullopt);
    EXPECT_EQ(expectOk(awaitTask(client->currentSession())), std::nullopt);
    // The empty metadata object is sent all the same.
    const QJsonArray log = devstack.requestLog();
    // An ASSERT, because last() needs an entry to read.
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.last()["body"].toString().contains(QLatin1String("\"data\":{}")))
        << log.last()["body"].toString().toStdString();
    // The link in the e-mail comes back with a code for the verifier kept here.
    const QJsonObject body = QJsonDocument::fromJson(log.last()["body"].toString().toUtf8()).object();
    const std::optional<PkceFlow> pending = pendingFlow();
    ASSERT_TRUE(pending.has_value());
    EXPECT_EQ(pending->flow, AuthFlow::signIn);
    // The service is given only the challenge worked out from the verifier. The verifier stays in
    // the store until a code has to be exchanged for it.
    EXPECT_EQ(body["code_challenge_method"].toString(), "s256");
    EXPECT_EQ(body["code_challenge"].toString(), pending->challenge());
}

// One password sign-in and its outcome; the code and the message are looked at only for a refusal.
struct SignInCase
{
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char *name;
    QString email;
    QString password;
    QString code; // empty: signs in
    QString message;
};

class AuthClientSignIn : public AuthClientDevstack, public testing::WithParamInterface<SignInCase>
{
};

TEST_P(AuthClientSignIn, GivesSessionOrTheServicesMessageAndCode)
{
    // Both users exist in every case, so only the address and the password of the case decide the
    // outcome.
    devstack.createUser(QStringLiteral("ada@example.test"), QStringLiteral("right-password"));
    // The last argument leaves this user unconfirmed, so even the right password is refused.
    devstack.createUser(QStringLiteral("unconfirmed@example.test"), QStringLiteral("right-password"), {}, false);
    const SignInCase &c = GetParam();
    const auto result = awaitTask(client->signInWithPassword(c.email, c.password));
    if (c.code.isEmpty()) {
        const AuthSession session = expectOk(result);
        EXPECT_EQ(session.user.email, c.email);
        EXPECT_EQ(storedSession(), session);
        // One sign-in announces one change, however many values of the session it sets.
        EXPECT_EQ(sessionChanges, 1);
        return;
    }
    const AuthError error = expectError(result);
    EXPECT_EQ(error.kind, AuthError::Kind::api);
    // All three refusals share this status, so the code is what tells them apart.
    EXPECT_EQ(error.httpStatus, 400);
    EXPECT_EQ(error.code, c.code);
    EXPECT_EQ(error.message, c.message);
    EXPECT_TRUE(error.description().contains(c.message) && error.description().contains(c.code));
    // A refused sign-in must store nothing and announce nothing.
    EXPECT_EQ(storedSession(), std::nullopt);
    EXPECT_EQ(sessionChanges, 0);
}

// A wrong password and an unknown address expect the same code and message, so the answer does not
// reveal whether an account exists.
INSTANTIATE_TEST_SUITE_P(Passwords, AuthClientSignIn,
                         testing::Values(SignInCase{"right", "ada@example.test", "right-password", {}, {}},
                                         SignInCase{"wrong", "ada@example.test", "wrong-password",
                                                    "invalid_credentials", "Invalid login credentials"},
                                         SignInCase{"unknown", "nobody@example.test", "right-password",
                                                    "invalid_credentials", "Invalid login credentials"},
                                         SignInCase{"unconfirmed", "unconfirmed@example.test", "right-password",
                                                    "email_not_confirmed", "Email not confirmed"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(AuthClientDevstack, UnreachableServiceIsANetworkError)
{
    // Works on the fixture's store but on an address that refuses connections, so the error arises
    // before the service can give a status or a code.
    const auto offline = makeClient(deadAddress(), &store);
    const AuthError error = expectError(awaitTask(offline->signInWithPassword("a@example.test", "password123")));
    EXPECT_EQ(error.kind, AuthError::Kind::network);
    EXPECT_TRUE(error.description().toLower().contains("network"));
}

// --- refresh and expiry -------------------------------------------------------

TEST_F(AuthClientDevstack, RefreshRotatesTheTokens)
{
    const AuthSession first = signIn(devstack.createUser(QStringLiteral("ada@example.test")));
    // An explicit refresh goes to the service although the session is nowhere near its expiry.
    const AuthSession second = expectOk(awaitTask(client->refreshSession()));
    // Access tokens minted in the same second may be identical; refresh tokens never are.
    EXPECT_NE(second.refreshToken, first.refreshToken);
    EXPECT_EQ(second.user.id, first.user.id);
    // Exactly one announcement, and it carries the new access token.
    EXPECT_EQ(refreshedTokens, QStringList{second.accessToken});
    EXPECT_EQ(storedSession(), second);
    // The old refresh token was spent.
    EXPECT_EQ(spendRefreshToken(first.refreshToken), 400);
}

TEST_F(AuthClientDevstack, ConcurrentReadsNearExpiryShareOneRefresh)
{
    const AuthSession first = signIn(devstack.createUser(QStringLiteral("ada@example.test")));
    // Ten seconds are well inside the margin of 30, so a read has to refresh first.
    setNowToSecondsBeforeExpiry(first, 10);
    devstack.clearRequestLog();
    // Both reads are started before either is awaited, so the second meets a refresh under way. A
    // refresh token works once, so a request of its own would risk a refusal and with it the
    // session.
    auto one = client->currentSession();
    auto two = client->currentSession();
    const auto a = expectOk(awaitTask(std::move(one)));
    const auto b = expectOk(awaitTask(std::move(two)));
    ASSERT_TRUE(a && b);
    // Both readers get the session of the one refresh that the count below finds.
    EXPECT_EQ(a, b);
    EXPECT_NE(a->refreshToken, first.refreshToken);
    EXPECT_EQ(refreshRequests(), 1);
}

// How long a stored session has left when it is read, and whether the read refreshes it.
struct ExpiryCase
{
    // Becomes part of the test's name, so a minus sign could not stand in it.
    const char *name;
    qint64 secondsLeft;
    bool refreshed;
};

class AuthClientExpiry : public AuthClientDevstack, public testing::WithParamInterface<ExpiryCase>
{
};

// Read by a new client over the same store, as after a restart.
TEST_P(AuthClientExpiry, ReadingRefreshesWithinTheMargin)
{
    const AuthSession signedIn = signIn(devstack.createUser(QStringLiteral("ada@example.test")));
    // The assignment destroys the old client together with its waiting refresh, so a refresh seen
    // below is the new client's own.
    client = makeClient(devstack.baseUrl(), &store);
    setNowToSecondsBeforeExpiry(signedIn, GetParam().secondsLeft);
    // Drops the sign-in and anything else sent so far, so the count below covers the read alone.
    devstack.clearRequestLog();

    const auto current = expectOk(awaitTask(client->currentSession()));
    ASSERT_TRUE(current);
    EXPECT_EQ(current->user.id, signedIn.user.id);
    // The refresh tokens are compared because access tokens may come out alike within one second.
    EXPECT_EQ(current->refreshToken != signedIn.refreshToken, GetParam().refreshed);
    EXPECT_EQ(refreshRequests(), GetParam().refreshed ? 1 : 0);
    EXPECT_EQ(storedSession(), current);
    // The token works for the user.
    EXPECT_EQ(expectOk(awaitTask(client->fetchUser())).id, signedIn.user.id);
}

// The cases stand around the margin: with 30 seconds left the session is given as it is, with 29
// it is refreshed first. A session long expired is no lost case, since its refresh token still
// works.
INSTANTIATE_TEST_SUITE_P(Margin, AuthClientExpiry,
                         testing::Values(ExpiryCase{"expires_in_31s", 31, false},
                                         ExpiryCase{"expires_in_30s", 30, false},
                                         ExpiryCase{"expires_in_29s", 29, true},
                                         ExpiryCase{"expired_an_hour_ago", -3600, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(AuthClientDevstack, RefusedRefreshLeavesNoSession)
{
    const AuthSession signedIn = signIn(devstack.createUser(QStringLiteral("ada@example.test")));
    // Someone else spends the refresh token first.
    EXPECT_EQ(spendRefreshToken(signedIn.refreshToken), 200);
    // One second inside the margin, so the next read tries a refresh with the token already spent.
    setNowToSecondsBeforeExpiry(signedIn, 29);
    // Sets aside the change that the sign-in announced.
    sessionChanges = 0;

    // A refused refresh is no error for the reader: the call succeeds and says that there is no
    // session.
    EXPECT_EQ(expectOk(awaitTask(client->currentSession())), std::nullopt);
    EXPECT_EQ(storedSession(), std::nullopt);
    EXPECT_EQ(sessionChanges, 1);
    EXPECT_TRUE(refreshedTokens.isEmpty());
    // With the session gone a call that needs one fails at once as sessionMissing, not with an
    // error about tokens.
    EXPECT_EQ(expectError(awaitTask(client->fetchUser())).kind, AuthError::Kind::sessionMissing);
}

TEST_F(AuthClientDevstack, UnreachableRefreshKeepsTheSession)
{
    const AuthSession signedIn = signIn(devstack.createUser(QStringLiteral("ada@example.test")));
    // Finds the session the first client stored, but cannot reach the service to refresh it.
    const auto offline = makeClient(deadAddress(), &store);
    setNowToSecondsBeforeExpiry(signedIn, 29);

    // A network failure says nothing about the refresh token, so unlike a refusal it is reported
    // as an error and the session stays for a later try.
    EXPECT_EQ(expectError(awaitTask(offline->currentSession())).kind, AuthError::Kind::network);
    EXPECT_EQ(storedSession(), signedIn);
}

TEST_F(AuthClientDevstack, RunningSessionIsRefreshedBeforeItExpires)
{
    const AuthSession signedIn = signIn(devstack.createUser(QStringLiteral("ada@example.test")));
    const qint64 remaining = signedIn.secondsUntilExpiry(clock.now());
    // The steps below count back from the expiry and need a session that lasts much longer than
    // they do.
    ASSERT_GT(remaining, 3000);

    // Not yet a minute before expiry: the refresh is still waiting.
    EXPECT_EQ(clock.pendingTimers(), 1);
    // With 3,600 seconds remaining this advances 3,539 and leaves 61, one second before the
    // refresh is due. The 31 seconds that follow leave 30, which is past the due time.
    clock.advance(std::chrono::seconds(remaining - 61));
    EXPECT_EQ(clock.pendingTimers(), 1);
    clock.advance(31s);
    // The clock only fires the timer; the request it sends needs the event loop to be answered.
    waitForRefreshedToken();
    const auto current = storedSession();
    ASSERT_TRUE(current);
    EXPECT_EQ(refreshedTokens, QStringList{current->accessToken});
    EXPECT_NE(current->refreshToken, signedIn.refreshToken);
    // The sign-in used another grant type, so this counts the automatic refresh alone.
    EXPECT_EQ(refreshRequests(), 1);

    // The next one is scheduled on the new session. (Advancing further would
    // also pass the refresh request's own time-out.)
    clock.advance(std::chrono::seconds(current->secondsUntilExpiry(clock.now()) - 60));
    // The advance stopped at 60 seconds before the new expiry, which is just enough to fire the
    // second refresh.
    waitForRefreshedToken();
    EXPECT_EQ(refreshedTokens.size(), 2);
}

TEST_F(AuthClientDevstack, RefusedAutomaticRefreshSignsOut)
{
    const AuthSession signedIn = signIn(devstack.createUser(QStringLiteral("ada@example.test")));
    // The service now regards the token as used, while the client still plans to refresh with it.
    EXPECT_EQ(spendRefreshToken(signedIn.refreshToken), 200);
    sessionChanges = 0;
    QEventLoop loop;
    // A refused refresh announces no token, so the loop waits for the session change instead. It
    // is connected before the clock moves, so the signal cannot slip by.
    QObject::connect(client.get(), &AuthClient::sessionChanged, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit); // a safety net
    // Brings the clock to 60 seconds before the expiry, the moment the automatic refresh is due.
    clock.advance(std::chrono::seconds(signedIn.secondsUntilExpiry(clock.now()) - 60));
    loop.exec();

    EXPECT_EQ(sessionChanges, 1);
    EXPECT_EQ(storedSession(), std::nullopt);
    EXPECT_TRUE(refreshedTokens.isEmpty());
}

// --- browser round trips ------------------------------------------------------

TEST_F(AuthClientDevstack, GoogleSignInRoundTrip)
{
    // Making the address also stores a new verifier. Nothing is pending if the address is never
    // asked for.
    const QUrl address = expectOk(awaitTask(client->oauthSignInUrl(QStringLiteral("google"))));
    const QUrlQuery query(address);
    EXPECT_EQ(address.path(), "/auth/v1/authorize");
    EXPECT_EQ(query.queryItemValue("provider"), "google");
    // Decoded for the comparison, because the redirect address is percent-encoded inside the
    // query.
    EXPECT_EQ(query.queryItemValue("redirect_to", QUrl::FullyDecoded), "wenudesktop://auth/callback");
    EXPECT_EQ(query.queryItemValue("code_challenge_method"), "s256");
    const auto pending = pendingFlow();
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->flow, AuthFlow::signIn);
    EXPECT_EQ(query.queryItemValue("code_challenge"), pending->challenge());
    // The address passes through the browser, so it may carry the challenge but never the
    // verifier, without which the code cannot be exchanged.
    EXPECT_FALSE(address.toString().contains(pending->verifier));

    // Devstack shows no page of its own here, so a single request leads straight to the callback
    // with its code.
    const QUrl callback = redirectOf(address);
    ASSERT_TRUE(AuthCallback::isCallbackAddress(callback)) << callback.toString().toStdString();
    const CallbackResult result = expectOk(awaitTask(client->sessionFromCallback(callback)));
    EXPECT_EQ(result.flow, AuthFlow::signIn);
    EXPECT_EQ(result.session.user.email, "google.user@devstack.local");
    ASSERT_FALSE(result.session.user.identities.isEmpty());
    EXPECT_EQ(result.session.user.identities.first().provider, "google");
    EXPECT_EQ(storedSession(), result.session);
    // The exchange uses up the verifier, which is why the same callback fails below.
    EXPECT_EQ(pendingFlow(), std::nullopt);

    // The same address again: nothing of ours is pending, and nothing is sent.
    devstack.clearRequestLog();
    const AuthError replay = expectError(awaitTask(client->sessionFromCallback(callback)));
    EXPECT_EQ(replay.kind, AuthError::Kind::invalidCallback);
    EXPECT_EQ(requestsTo(QStringLiteral("/auth/v1/token")), 0);
}

TEST_F(AuthClientDevstack, RecoveryRoundTripSaysItWasARecoveryAndSetsThePassword)
{
    const auto user = devstack.createUser(QStringLiteral("ada@example.test"), QStringLiteral("old-password"));
    // Sends the mail and stores a verifier marked as a recovery.
    expectOk(awaitTask(client->resetPasswordForEmail(user.email)));
    ASSERT_TRUE(pendingFlow());
    EXPECT_EQ(pendingFlow()->flow, AuthFlow::recovery);

    const QJsonArray emails = devstack.emails();
    ASSERT_EQ(emails.size(), 1);
    EXPECT_EQ(emails[0]["to"].toString(), user.email);
    EXPECT_EQ(emails[0]["kind"].toString(), "recovery");
    const QUrl link(emails[0]["link"].toString());
    const QUrl callback = redirectOf(link);
    // With PKCE nothing in the address tells a recovery apart.
    EXPECT_FALSE(callback.toString(QUrl::FullyEncoded).contains("recovery"));

    const CallbackResult result = expectOk(awaitTask(client->sessionFromCallback(callback)));
    // The flow was stored beside the verifier, which is the only place it can come from when the
    // address does not tell.
    EXPECT_EQ(result.flow, AuthFlow::recovery);
    EXPECT_EQ(result.session.user.id, user.id);
    EXPECT_EQ(pendingFlow(), std::nullopt);

    // The session from the link allows the change of password. The old one is tried first, while
    // it is still in force, because the service refuses a password that changes nothing.
    const AuthError same = expectError(awaitTask(client->updatePassword(QStringLiteral("old-password"))));
    EXPECT_EQ(same.code, "same_password");
    EXPECT_EQ(expectOk(awaitTask(client->updatePassword(QStringLiteral("new-password")))).id, user.id);
    // Both sides are checked: the old password stops working and the new one signs in.
    EXPECT_EQ(expectError(awaitTask(client->signInWithPassword(user.email, "old-password"))).code,
              "invalid_credentials");
    expectOk(awaitTask(client->signInWithPassword(user.email, "new-password")));

    // A spent link comes back with the service's error.
    const AuthError spent = expectError(awaitTask(client->sessionFromCallback(redirectOf(link))));
    // The address is one of ours but brings an error in place of a code, so it has a kind of its
    // own, apart from invalidCallback.
    EXPECT_EQ(spent.kind, AuthError::Kind::callbackError);
    EXPECT_EQ(spent.code, "otp_expired");
    EXPECT_EQ(spent.message, "Email link is invalid or has expired");
}

// A reset, a confirmation and a Google sign-in under way at once: each link
// that comes back brings a code for its own verifier, whichever comes first,
// and a refused request in between changes none of them.
TEST_F(AuthClientDevstack, EveryRoundTripUnderWayKeepsItsOwnVerifier)
{
    // Needed for the second round trip, since a sign-up without confirmation keeps no verifier.
    devstack.setEmailConfirmation(true);
    const auto ada = devstack.createUser(QStringLiteral("ada@example.test"), QStringLiteral("old-password"));
    expectOk(awaitTask(client->resetPasswordForEmail(ada.email)));
    expectOk(awaitTask(client->signUp(QStringLiteral("bob@example.test"), QStringLiteral("password123"), {})));
    const QUrl google = expectOk(awaitTask(client->oauthSignInUrl(QStringLiteral("google"))));
    // Newest first: the Google sign-in is at 0, the confirmation for bob at 1 and the reset for
    // ada at 2.
    const QList<PkceFlow> kept = pendingFlows();
    ASSERT_EQ(kept.size(), 3);

    // Refused requests store nothing.
    EXPECT_EQ(expectError(awaitTask(client->resetPasswordForEmail(QStringLiteral("no dot@")))).code,
              "email_address_invalid");
    // The address is the one already waiting, so a refusal that removed or replaced its verifier
    // would show in the comparison below.
    EXPECT_EQ(expectError(awaitTask(client->signUp(QStringLiteral("bob@example.test"), QStringLiteral("12"), {}))).code,
              "weak_password");
    EXPECT_EQ(pendingFlows(), kept);

    // The oldest round trip comes back first, so a client that tried only its newest verifier
    // would fail here.
    const CallbackResult reset =
        expectOk(awaitTask(client->sessionFromCallback(redirectOf(devstack.mailedLink(ada.email, "recovery")))));
    EXPECT_EQ(reset.flow, AuthFlow::recovery);
    EXPECT_EQ(reset.session.user.id, ada.id);
    const CallbackResult signIn = expectOk(awaitTask(client->sessionFromCallback(redirectOf(google))));
    EXPECT_EQ(signIn.flow, AuthFlow::signIn);
    EXPECT_EQ(signIn.session.user.email, "google.user@devstack.local");
    // Mailed without a redirect, the confirmation lands on the service's site:
    // its verifier waits until the link expires.
    EXPECT_FALSE(
        AuthCallback::isCallbackAddress(redirectOf(devstack.mailedLink(QStringLiteral("bob@example.test"), "signup"))));
    // The reset and the Google sign-in have each used up their own verifier and left the third
    // alone.
    ASSERT_EQ(pendingFlows().size(), 1);
    EXPECT_EQ(pendingFlows().first(), kept.at(1));
    // Opening the link confirmed the address on the service's side, so the password works although
    // the verifier was never used.
    expectOk(awaitTask(client->signInWithPassword(QStringLiteral("bob@example.test"), QStringLiteral("password123"))));
}

// Kept across a restart, also in the form an older version stored; gone once
// the link can no longer work, without asking the service.
TEST_F(AuthClientDevstack, AVerifierOutlivesARestartButNotItsLink)
{
    const auto ada = devstack.createUser(QStringLiteral("ada@example.test"));
    expectOk(awaitTask(client->resetPasswordForEmail(ada.email)));
    const std::optional<PkceFlow> flow = pendingFlow();
    ASSERT_TRUE(flow);
    // The start time is in whole seconds of the manual clock, and the lifetime is measured from
    // it.
    EXPECT_EQ(flow->startedAt, clock.now().toSecsSinceEpoch());
    // Replaces the list with the text of a single flow that has no start time, the older form.
    // Such a flow must still be accepted.
    store.setValue(AuthClient::pkceKey, PkceFlow{flow->verifier, AuthFlow::recovery}.toText());

    // A new client has nothing in memory, so the verifier can only come from the store.
    client = makeClient(devstack.baseUrl(), &store);
    const QUrl callback = redirectOf(devstack.mailedLink(ada.email, "recovery"));
    EXPECT_EQ(expectOk(awaitTask(client->sessionFromCallback(callback))).flow, AuthFlow::recovery);

    expectOk(awaitTask(client->resetPasswordForEmail(ada.email)));
    client = makeClient(devstack.baseUrl(), &store);
    // One second past the lifetime. The text is still in the store, so the client has to judge it
    // by its age.
    clock.advance(PendingFlows::lifetime + 1s);
    devstack.clearRequestLog();
    // Any code will do, because with no live verifier it is never sent.
    const AuthError expired =
        expectError(awaitTask(client->sessionFromCallback(QUrl("wenudesktop://auth/callback?code=any-code"))));
    EXPECT_TRUE(expired.isSpentLink());
    EXPECT_EQ(requestsTo(QStringLiteral("/auth/v1/token")), 0);
    // The outdated entry is removed, not just passed over.
    EXPECT_EQ(store.value(AuthClient::pkceKey), std::nullopt);
}

TEST_F(AuthClientDevstack, RejectsCallbacksThatAreNotOursOrNotAwaited)
{
    devstack.clearRequestLog();
    // Nothing pending: even a well-formed address is refused without a request.
    const AuthError unasked = expectError(awaitTask(
        client->sessionFromCallback(QUrl(QStringLiteral("wenudesktop://auth/callback?code=chosen-by-a-web-page")))));
    EXPECT_EQ(unasked.kind, AuthError::Kind::invalidCallback);

    // From here on a verifier is waiting, so the addresses below can be refused only for their own
    // form.
    const QUrl address = expectOk(awaitTask(client->oauthSignInUrl(QStringLiteral("google"))));
    const QUrl genuine = redirectOf(address);
    const QString code = QUrlQuery(genuine).queryItemValue("code");
    // Each address differs from the genuine one in a single part: the host, the path, then the
    // scheme. They carry the genuine code, so a client that looked only at the code would accept
    // them.
    for (const QString &other :
         {QStringLiteral("wenudesktop://evil/callback?code="), QStringLiteral("wenudesktop://auth/other?code="),
          QStringLiteral("https://auth/callback?code=")}) {
        const AuthError error = expectError(awaitTask(client->sessionFromCallback(QUrl(other + code))));
        EXPECT_EQ(error.kind, AuthError::Kind::invalidCallback) << other.toStdString();
    }
    // Counts over the whole test so far, including the address nobody had asked for.
    EXPECT_EQ(requestsTo(QStringLiteral("/auth/v1/token")), 0);

    // A wrong code is refused by the service and leaves the genuine one usable.
    const AuthError wrong = expectError(awaitTask(
        client->sessionFromCallback(QUrl(QStringLiteral("wenudesktop://auth/callback?code=not-a-real-code")))));
    // This address has the right form, so it is sent and the refusal is the service's own.
    EXPECT_EQ(wrong.kind, AuthError::Kind::api);
    EXPECT_EQ(wrong.code, "flow_state_not_found");
    EXPECT_EQ(storedSession(), std::nullopt);
    // The refused exchange kept the verifier. Dropping it would let any page that opens such an
    // address break a sign-in under way.
    EXPECT_EQ(expectOk(awaitTask(client->sessionFromCallback(genuine))).flow, AuthFlow::signIn);
}

// --- user and sign-out --------------------------------------------------------

TEST_F(AuthClientDevstack, FetchesTheUserForTheSessionOrAGivenToken)
{
    const auto ada =
        devstack.createUser(QStringLiteral("ada@example.test"), "password123", QJsonObject{{"display_name", "Ada"}});
    // With neither a session nor a given token there is nobody to ask about.
    EXPECT_EQ(expectError(awaitTask(client->fetchUser())).kind, AuthError::Kind::sessionMissing);
    const AuthSession session = signIn(ada);
    const AuthUser user = expectOk(awaitTask(client->fetchUser()));
    EXPECT_EQ(user, session.user);
    EXPECT_EQ(user.userMetadata["display_name"].toString(), "Ada");

    const auto bob = devstack.createUser(QStringLiteral("bob@example.test"));
    // A given token takes the place of the session: bob is returned while ada is signed in.
    EXPECT_EQ(expectOk(awaitTask(client->fetchUser(devstack.accessTokenFor(bob)))).id, bob.id);
    EXPECT_EQ(expectError(awaitTask(client->fetchUser(devstack.accessTokenFor(bob, -10)))).httpStatus, 403);
}

TEST_F(AuthClientDevstack, GlobalSignOutEndsEverySession)
{
    const auto ada = devstack.createUser(QStringLiteral("ada@example.test"));
    const AuthSession here = signIn(ada);
    // A store of its own makes the second client another device, which shares the account but no
    // session.
    InMemorySessionStore otherStore;
    const auto otherDevice = makeClient(devstack.baseUrl(), &otherStore);
    signIn(ada, otherDevice.get());
    // Both sign-ins were counted, as both clients report to the fixture.
    sessionChanges = 0;

    expectOk(awaitTask(client->signOut()));
    // The scope asks the service to end every session of the user, which the two refused refreshes
    // at the end confirm.
    EXPECT_TRUE(devstack.requestLog().last()["query"].toString().contains("scope=global"));
    EXPECT_EQ(storedSession(), std::nullopt);
    // The other client reports to the same counter, so a count of one shows that it has noticed
    // nothing yet. It finds out when its refresh is refused.
    EXPECT_EQ(sessionChanges, 1);
    EXPECT_EQ(expectOk(awaitTask(client->currentSession())), std::nullopt);
    // Both refresh tokens are revoked.
    EXPECT_EQ(spendRefreshToken(here.refreshToken), 400);
    EXPECT_EQ(expectError(awaitTask(otherDevice->refreshSession())).httpStatus, 400);
}

TEST_F(AuthClientDevstack, SignOutRemovesTheLocalSessionEvenWhenTheServiceIsUnreachable)
{
    const AuthSession signedIn = signIn(devstack.createUser(QStringLiteral("ada@example.test")));
    // Shares the store with the client that signed in, so it has a session to end but no service
    // to tell.
    const auto offline = makeClient(deadAddress(), &store);
    sessionChanges = 0;

    // The failure is reported, yet the local session goes all the same: a user who signs out must
    // not stay signed in for want of a connection.
    const AuthError error = expectError(awaitTask(offline->signOut()));
    EXPECT_EQ(error.kind, AuthError::Kind::network);
    EXPECT_EQ(storedSession(), std::nullopt);
    EXPECT_EQ(sessionChanges, 1);
    EXPECT_EQ(expectOk(awaitTask(offline->currentSession())), std::nullopt);
    // Only the effect of the sign-in on the store is needed, and this keeps the compiler from
    // warning about the unused result.
    Q_UNUSED(signedIn);
}

// A keychain that refuses every write.
class RefusingStore final : public SessionStore
{
public:
    QCoro::Task<Result<Done>> store(QString, QByteArray) override
    {
        // The status and the text turn up again in the description the test below expects.
        co_return KeychainError{KeychainError::Kind::storeFailed, 7, QStringLiteral("Locked")};
    }
    // Reading succeeds and finds nothing, so an error in the test can come only from a write.
    QCoro::Task<Result<std::optional<QByteArray>>> retrieve(QString) override { co_return std::optional<QByteArray>(); }
    QCoro::Task<Result<Done>> remove(QString) override { co_return Done{}; }
};

TEST_F(AuthClientDevstack, StoreFailuresAreReported)
{
    const auto ada = devstack.createUser(QStringLiteral("ada@example.test"));
    RefusingStore refusing;
    // The store belongs to the test and is declared first, so it outlives the client that writes
    // to it.
    const auto refused = makeClient(devstack.baseUrl(), &refusing);

    const AuthError signIn = expectError(awaitTask(refused->signInWithPassword(ada.email, ada.password)));
    // The service accepted the password, but a session that cannot be stored is reported as a
    // failure to sign in.
    EXPECT_EQ(signIn.kind, AuthError::Kind::storage);
    EXPECT_EQ(signIn.description(), "Keychain store failed (status 7): Locked");
    // The session is not kept in memory either, so the client does not contradict the error it has
    // just given.
    EXPECT_EQ(expectOk(awaitTask(refused->currentSession())), std::nullopt);
    // Without a kept verifier the browser's code could never be exchanged.
    EXPECT_EQ(expectError(awaitTask(refused->oauthSignInUrl(QStringLiteral("google")))).kind, AuthError::Kind::storage);
    // A mail the service has sent is not taken back: its verifier is kept for this run.
    expectOk(awaitTask(refused->resetPasswordForEmail(ada.email)));
    // Counts the one mail, which shows that the reset did go out although the store refused the
    // verifier.
    EXPECT_EQ(devstack.emails().size(), 1);
}

TEST_F(AuthClientDevstack, SignOutWithoutSessionIsQuiet)
{
    // Without a session the call succeeds and the service is not asked, so signing out twice does
    // no harm.
    expectOk(awaitTask(client->signOut()));
    EXPECT_EQ(requestsTo(QStringLiteral("/auth/v1/logout")), 0);
}

} // namespace
