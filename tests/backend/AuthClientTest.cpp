/*
 * Checks how auth error answers, sign-in callback addresses, PKCE flows and stored sessions are
 * parsed, written out and judged expired, feeding them literal input and, where time matters,
 * mostly a clock reading passed in by the test. Three table-driven suites pair a struct of inputs
 * and expected results with an empty fixture, one TEST_P body and a list of named cases; the plain
 * TESTs cover round trips and refusals. The tests depend on no order among themselves. What they
 * share is constant text and a function that builds a new sample session on each call, so a test
 * may remove keys from its own copy.
 */
#include "backend/api/AuthError.h"
#include "backend/auth/AuthCallback.h"
#include "backend/auth/AuthSession.h"
#include "backend/auth/PendingFlows.h"
#include "backend/auth/PkceFlow.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

using namespace wenu;

namespace {

// --- error bodies -----------------------------------------------------------

struct ErrorBodyCase
{
    // Becomes part of the test's name once its spaces are replaced, so it has to be unique within
    // the table.
    const char *name;
    int status;
    QByteArray body;
    // Error code sent outside the body, handed to fromResponse as its third argument; empty in the
    // cases where the body alone is to be read.
    QByteArray header;
    QString code;
    QString message;
    // Text expected from description(): the message followed by the code in parentheses, or the
    // message alone when there is no code.
    QString description;
};

class AuthErrorBodies : public testing::TestWithParam<ErrorBodyCase>
{
};

TEST_P(AuthErrorBodies, ReadMessageAndCode)
{
    const ErrorBodyCase &c = GetParam();
    const AuthError error = AuthError::fromResponse(c.status, c.body, c.header);
    EXPECT_EQ(error.kind, AuthError::Kind::api);
    EXPECT_EQ(error.httpStatus, c.status);
    EXPECT_EQ(error.code, c.code);
    EXPECT_EQ(error.message, c.message);
    EXPECT_EQ(error.description(), c.description);
}

// Each row is a different answer shape that must end in the same fields. In "legacy" the body's
// "code" is the number 422, so the code has to come from "error_code" and the text from "msg". In
// "header only" the body is not JSON, so the code comes from the header and the message is built
// from the status. "no code" leaves the code empty, and its description must then have no
// parentheses.
INSTANTIATE_TEST_SUITE_P(
    Shapes, AuthErrorBodies,
    testing::Values(ErrorBodyCase{"versioned",
                                  400,
                                  R"({"code":"invalid_credentials","message":"Invalid login credentials"})",
                                  {},
                                  "invalid_credentials",
                                  "Invalid login credentials",
                                  "Invalid login credentials (invalid_credentials)"},
                    ErrorBodyCase{"legacy",
                                  422,
                                  R"({"code":422,"error_code":"user_already_exists","msg":"User already registered"})",
                                  {},
                                  "user_already_exists",
                                  "User already registered",
                                  "User already registered (user_already_exists)"},
                    ErrorBodyCase{"oauth",
                                  400,
                                  R"({"error":"invalid_grant","error_description":"Invalid Refresh Token"})",
                                  {},
                                  "invalid_grant",
                                  "Invalid Refresh Token",
                                  "Invalid Refresh Token (invalid_grant)"},
                    ErrorBodyCase{"header only", 502, "<html>Bad gateway</html>", "unexpected_failure",
                                  "unexpected_failure", "The auth service answered with status 502",
                                  "The auth service answered with status 502 (unexpected_failure)"},
                    ErrorBodyCase{"no code",
                                  500,
                                  R"({"message":"Database error saving new user"})",
                                  {},
                                  {},
                                  "Database error saving new user",
                                  "Database error saving new user"}),
    [](const auto &info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so "header
        // only" becomes "header_only". A name with any other punctuation would abort the test run
        // at registration.
        QString name = QString::fromLatin1(info.param.name);
        return name.replace(QLatin1Char(' '), QLatin1Char('_')).toStdString();
    });

TEST(AuthErrorTest, OnlyMissingAnswersAndServerFailuresAreRetryable)
{
    EXPECT_TRUE(AuthError::network(QStringLiteral("Connection refused")).isRetryable());
    // The status alone decides here, as the body is empty: 503 may be tried again, while 400 would
    // only be refused again.
    EXPECT_TRUE(AuthError::fromResponse(503, {}).isRetryable());
    EXPECT_FALSE(AuthError::fromResponse(400, {}).isRetryable());
    EXPECT_FALSE(AuthError::invalidCallback(QStringLiteral("x")).isRetryable());
    // The sign-in screens recognise a network failure by its description.
    EXPECT_TRUE(AuthError::network(QStringLiteral("Connection refused")).description().toLower().contains("network"));
}

// --- callback addresses -----------------------------------------------------

struct CallbackCase
{
    const char *name;
    QString url;
    AuthError::Kind kind; // api: accepted
    QString codeOrMessage; // the code when accepted, else the error's code
};

class AuthCallbackAddresses : public testing::TestWithParam<CallbackCase>
{
};

TEST_P(AuthCallbackAddresses, GiveTheCodeOnlyForOurAddress)
{
    const CallbackCase &c = GetParam();
    const auto code = AuthCallback::code(QUrl(c.url));
    // Kind::api is borrowed as the mark for "accepted", so a case that expects a refusal has to
    // name another kind.
    if (c.kind == AuthError::Kind::api) {
        // The text after << is evaluated only when the assertion fails, so error() is read only if
        // there is an error. ASSERT rather than EXPECT stops the test before value() is called on
        // a failed result.
        ASSERT_TRUE(code.ok()) << code.error().description().toStdString();
        EXPECT_EQ(code.value(), c.codeOrMessage);
        return;
    }
    ASSERT_FALSE(code.ok()) << code.value().toStdString();
    EXPECT_EQ(code.error().kind, c.kind);
    EXPECT_EQ(code.error().code, c.codeOrMessage);
}

// QUrl splits this into the scheme "wenudesktop", the host "auth" and the path "/callback". The
// refused addresses below each change one of these parts or add a port, a user or a longer path.
const QString ourAddress = QStringLiteral("wenudesktop://auth/callback");

// In "encoded code", "a%2Bb" must give "a+b"; turning plus signs into spaces after
// percent-decoding would give "a b". An error is read from the query or from the fragment, and
// "error_code" is preferred to "error": the query case gives "otp_expired", not "access_denied".
// An error also wins over a code in the same address. Tokens in the fragment are not accepted in
// place of a code, and the refusals for a wrong or incomplete address carry an empty error code.
INSTANTIATE_TEST_SUITE_P(
    Addresses, AuthCallbackAddresses,
    testing::Values(
        CallbackCase{"code", ourAddress + "?code=abc-123", AuthError::Kind::api, "abc-123"},
        CallbackCase{"encoded code", ourAddress + "?code=a%2Bb&state=x", AuthError::Kind::api, "a+b"},
        CallbackCase{"other scheme", "https://auth/callback?code=abc", AuthError::Kind::invalidCallback, {}},
        CallbackCase{"other host", "wenudesktop://evil/callback?code=abc", AuthError::Kind::invalidCallback, {}},
        CallbackCase{"other path", "wenudesktop://auth/callback/more?code=abc", AuthError::Kind::invalidCallback, {}},
        CallbackCase{"longer path", "wenudesktop://auth/callbacks?code=abc", AuthError::Kind::invalidCallback, {}},
        CallbackCase{"no path", "wenudesktop://auth?code=abc", AuthError::Kind::invalidCallback, {}},
        CallbackCase{"port", "wenudesktop://auth:80/callback?code=abc", AuthError::Kind::invalidCallback, {}},
        CallbackCase{"user", "wenudesktop://me@auth/callback?code=abc", AuthError::Kind::invalidCallback, {}},
        CallbackCase{"no code", ourAddress, AuthError::Kind::invalidCallback, {}},
        CallbackCase{"tokens in fragment",
                     ourAddress + "#access_token=a&refresh_token=r&expires_in=3600",
                     AuthError::Kind::invalidCallback,
                     {}},
        CallbackCase{"error in query",
                     ourAddress
                         + "?error=access_denied&error_code=otp_expired"
                           "&error_description=Email+link+is+invalid+or+has+expired",
                     AuthError::Kind::callbackError, "otp_expired"},
        CallbackCase{"error in fragment", ourAddress + "#error=access_denied&error_description=Cancelled",
                     AuthError::Kind::callbackError, "access_denied"},
        CallbackCase{"error beats code", ourAddress + "?code=abc&error=server_error", AuthError::Kind::callbackError,
                     "server_error"}),
    [](const auto &info) {
        QString name = QString::fromLatin1(info.param.name);
        return name.replace(QLatin1Char(' '), QLatin1Char('_')).toStdString();
    });

// The plus signs in error_description stand for spaces and must be shown as such, while the code
// in parentheses is again the more specific error_code.
TEST(AuthCallbackTest, ErrorCallbackCarriesTheServicesDescription)
{
    const auto code = AuthCallback::code(QUrl(ourAddress
                                              + "?error=access_denied&error_code=otp_expired"
                                                "&error_description=Email+link+is+invalid+or+has+expired"));
    ASSERT_FALSE(code.ok());
    EXPECT_EQ(code.error().description(), "Email link is invalid or has expired (otp_expired)");
}

// --- PKCE -------------------------------------------------------------------

TEST(PkceFlowTest, VerifiersAreLongRandomAndUrlSafe)
{
    const PkceFlow first = PkceFlow::start(AuthFlow::signIn);
    const PkceFlow second = PkceFlow::start(AuthFlow::signIn);
    // PKCE (RFC 7636) allows 43 to 128 characters from this unreserved set. The anchors matter
    // because match() searches for the pattern anywhere, so without them a longer verifier or one
    // with a forbidden character could still pass.
    static const QRegularExpression unreserved(QStringLiteral("^[A-Za-z0-9_~.-]{43,128}$"));
    EXPECT_TRUE(unreserved.match(first.verifier).hasMatch()) << first.verifier.toStdString();
    EXPECT_NE(first.verifier, second.verifier);
    // S256: 32 bytes of digest in unpadded base64url.
    EXPECT_EQ(first.challenge().size(), 43);
    // Rules out the "plain" method, in which the challenge is the verifier itself.
    EXPECT_NE(first.challenge(), first.verifier);
    EXPECT_NE(first.challenge(), second.challenge());
}

TEST(PkceFlowTest, PersistedFormKeepsTheFlow)
{
    for (const AuthFlow flow : {AuthFlow::signIn, AuthFlow::recovery}) {
        const PkceFlow started = PkceFlow::start(flow);
        // fromText returns an optional; an empty one never equals a flow, so a failed read fails
        // this check too.
        EXPECT_EQ(PkceFlow::fromText(started.toText()), started);
    }
    EXPECT_EQ(PkceFlow::fromText("not json"), std::nullopt);
    // Five characters are below the 43 a verifier needs, so stored text is checked for length and
    // not just for its keys.
    EXPECT_EQ(PkceFlow::fromText(R"({"code_verifier":"short","flow":"sign_in"})"), std::nullopt);
    // Fifty characters are a valid verifier length, which leaves the unknown flow name as the
    // reason for the refusal.
    EXPECT_EQ(PkceFlow::fromText(QByteArray(R"({"code_verifier":")") + QByteArray(50, 'a') + R"(","flow":"other"})"),
              std::nullopt);
}

// Newest first, at most a handful, each until its link would have expired;
// the single flow an older version stored reads as one started now.
TEST(PendingFlowsTest, KeepsTheNewestFlowsUntilTheirLinksExpire)
{
    const qint64 start = 1'772'000'000;
    PendingFlows pending;
    QList<PkceFlow> started;
    // Adds two flows more than fit, started one second apart at start + 0, + 1 and so on.
    // `started` mirrors them newest first, so its first maxFlows entries are what must remain: the
    // flows from + 2 up to maxFlows + 1, with + 0 and + 1 pushed out.
    for (int i = 0; i < PendingFlows::maxFlows + 2; ++i) {
        started.prepend(PkceFlow::start(i % 2 ? AuthFlow::recovery : AuthFlow::signIn, start + i));
        pending.add(started.first());
    }
    EXPECT_EQ(pending.flows(), started.first(PendingFlows::maxFlows));
    EXPECT_EQ(PendingFlows::fromText(pending.toText(), start), pending);

    // remove() finds a flow by its verifier and reports whether it was there, so the second call
    // with the same verifier gives false.
    EXPECT_TRUE(pending.remove(started.first().verifier));
    EXPECT_FALSE(pending.remove(started.first().verifier));
    // The oldest flow left started at + 2. At an age of exactly `lifetime` it is still kept and
    // dropExpired() reports no change; one second later it goes, while the flow from + 3 has just
    // reached that age and stays.
    EXPECT_FALSE(pending.dropExpired(start + 2 + PendingFlows::lifetime.count()));
    EXPECT_TRUE(pending.dropExpired(start + 3 + PendingFlows::lifetime.count()));
    // Entry i of `started` began at start + maxFlows + 1 - i, so i = maxFlows - 2 is the flow from
    // + 3.
    EXPECT_EQ(pending.flows().last(), started.at(PendingFlows::maxFlows - 2)) << "the one started at +3 stays";

    // Built without a start time and written as a single flow rather than a list; fromText must
    // give it the time passed in, here `start`.
    const PkceFlow older{QString(50, u'v'), AuthFlow::recovery};
    const PendingFlows read = PendingFlows::fromText(older.toText(), start);
    ASSERT_EQ(read.flows().size(), 1);
    EXPECT_EQ(read.flows().first(), (PkceFlow{older.verifier, AuthFlow::recovery, start}));
    EXPECT_TRUE(PendingFlows::fromText("not json", start).isEmpty());
    // Unusable list entries, a verifier that is too short and a bare number, are left out without
    // being turned into flows.
    EXPECT_TRUE(PendingFlows::fromText(R"([{"code_verifier":"short","flow":"sign_in"}, 7])", start).isEmpty());
}

// --- sessions and users -----------------------------------------------------

QJsonObject serviceSession()
{
    // expires_at lies 3600 seconds after the clock reading used in ReadsTheServicesSession, which
    // makes it agree with expires_in there. Each identity has both "identity_id" and "id", with
    // different values, so that reading the wrong one shows up.
    return QJsonDocument::fromJson(R"({
        "access_token": "header.payload.signature", "token_type": "bearer", "expires_in": 3600,
        "expires_at": 1772357400, "refresh_token": "r3fr3sh",
        "user": {"id": "2f7c6a0e-0c3b-4f39-9a55-2d7a8e1b4c11", "aud": "authenticated", "email": "ada@example.test",
                 "phone": "", "email_confirmed_at": "2026-03-01T09:30:00.123456Z",
                 "user_metadata": {"display_name": "Ada"},
                 "identities": [{"identity_id": "i-1", "id": "100", "provider": "google"},
                                {"identity_id": "i-2", "id": "2f7c", "provider": "email"}]}
    })")
        .object();
}

TEST(AuthSessionTest, ReadsTheServicesSession)
{
    // The clock is set exactly expires_in before expires_at. With a clock far from that, the two
    // would disagree and the expiry would be counted from the clock instead.
    const auto session =
        AuthSession::fromJson(serviceSession(), QDateTime::fromSecsSinceEpoch(1772357400 - 3600, Qt::UTC));
    ASSERT_TRUE(session);
    EXPECT_EQ(session->accessToken, "header.payload.signature");
    EXPECT_EQ(session->refreshToken, "r3fr3sh");
    EXPECT_EQ(session->expiresAt, 1772357400);
    EXPECT_EQ(session->user.id, "2f7c6a0e-0c3b-4f39-9a55-2d7a8e1b4c11");
    EXPECT_EQ(session->user.email, "ada@example.test");
    // The service sends microseconds, but QDateTime holds milliseconds, so .123456 is expected as
    // 123.
    EXPECT_EQ(session->user.emailConfirmedAt, QDateTime(QDate(2026, 3, 1), QTime(9, 30, 0, 123), Qt::UTC));
    EXPECT_EQ(session->user.userMetadata.value("display_name").toString(), "Ada");
    ASSERT_EQ(session->user.identities.size(), 2);
    EXPECT_EQ(session->user.identities[0], (AuthIdentity{"i-1", "google"}));
    EXPECT_EQ(session->user.identities[1].provider, "email");
    EXPECT_EQ(session->secondsUntilExpiry(QDateTime::fromSecsSinceEpoch(1772357400 - 29, Qt::UTC)), 29);

    EXPECT_EQ(AuthSession::fromText(session->toText(), QDateTime::currentDateTimeUtc()), session);
}

// With no expires_at, the expiry is the clock plus expires_in: 1772350000 + 3600 = 1772353600.
TEST(AuthSessionTest, ExpiryFallsBackToExpiresIn)
{
    QJsonObject json = serviceSession();
    json.remove("expires_at");
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1772350000, Qt::UTC);
    EXPECT_EQ(AuthSession::fromJson(json, now)->expiresAt, 1772353600);
}

struct ExpiryCase
{
    const char *name;
    QJsonValue expiresAt;
    QJsonValue expiresIn;
    // May be negative, for a session that has already expired.
    qint64 expected; // seconds from now
};

class AuthSessionExpiry : public testing::TestWithParam<ExpiryCase>
{
};

// The local clock decides when expires_at disagrees with expires_in; no expiry
// lies beyond a week or before 1970, and none overflows.
TEST_P(AuthSessionExpiry, IsReadAgainstTheLocalClockAndClamped)
{
    const qint64 now = 1772350000;
    QJsonObject json = serviceSession();
    json.remove("expires_at");
    json.remove("expires_in");
    // A default-constructed QJsonValue is null, not undefined, so the cases that pass QJsonValue()
    // insert an explicit JSON null. They check that a null counts as no value; the key being
    // absent is covered by ExpiryFallsBackToExpiresIn.
    if (!GetParam().expiresAt.isUndefined())
        json.insert("expires_at", GetParam().expiresAt);
    if (!GetParam().expiresIn.isUndefined())
        json.insert("expires_in", GetParam().expiresIn);
    const auto session = AuthSession::fromJson(json, QDateTime::fromSecsSinceEpoch(now, Qt::UTC));
    ASSERT_TRUE(session);
    EXPECT_EQ(session->expiresAt - now, GetParam().expected);
}

// The longest lifetime a session is given, in seconds (604800).
const qint64 week = 7 * 24 * 3600;

// A gap of 10 seconds between the two fields keeps expires_at ("agreeing" gives 3590), but gaps of
// 7200 and 3600 make expires_in win. Alone, expires_at may lie in the past (-50), while a negative
// expires_in counts as 0. Thirty weeks or a year are cut to a week, yet values around 9.2e18 of
// either sign count as due now rather than being cut. "beforeEpoch" is raised to 1970, that is
// expiresAt 0, which is -1772350000 seconds from now.
INSTANTIATE_TEST_SUITE_P(Cases, AuthSessionExpiry,
                         testing::Values(ExpiryCase{"agreeing", 1772350000 + 3590, 3600, 3590},
                                         ExpiryCase{"clockAhead", 1772350000 - 3600, 3600, 3600},
                                         ExpiryCase{"clockBehind", 1772350000 + 7200, 3600, 3600},
                                         ExpiryCase{"onlyExpiresIn", QJsonValue(), 3600, 3600},
                                         ExpiryCase{"pastWithoutExpiresIn", 1772350000 - 50, QJsonValue(), -50},
                                         ExpiryCase{"zero", QJsonValue(), 0, 0},
                                         ExpiryCase{"negativeLifetime", QJsonValue(), -500, 0},
                                         ExpiryCase{"hugeCountsAsDue", 9.2e18, QJsonValue(), 0},
                                         ExpiryCase{"farFuture", 1772350000.0 + 30 * week, QJsonValue(), week},
                                         ExpiryCase{"hugeLifetime", QJsonValue(), 9.2e18, 0},
                                         ExpiryCase{"hugeNegativeCountsAsDue", -9.2e18, QJsonValue(), 0},
                                         ExpiryCase{"beforeEpoch", -5000.0, QJsonValue(), -1772350000},
                                         ExpiryCase{"yearLong", QJsonValue(), 365 * 24 * 3600, week}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(AuthSessionTest, RefusesIncompleteSessions)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Each key is removed from a new copy, so every refusal is due to that one key alone.
    for (const char *key : {"access_token", "refresh_token", "user"}) {
        QJsonObject json = serviceSession();
        json.remove(QLatin1String(key));
        EXPECT_EQ(AuthSession::fromJson(json, now), std::nullopt) << key;
    }
    // Either expiry field is enough on its own, so both have to go before the session is refused.
    QJsonObject noExpiry = serviceSession();
    noExpiry.remove("expires_at");
    noExpiry.remove("expires_in");
    EXPECT_EQ(AuthSession::fromJson(noExpiry, now), std::nullopt);
    EXPECT_EQ(AuthSession::fromText("{}", now), std::nullopt);
}

TEST(AuthUserTest, AbsentFieldsAreAbsentAndAnEmptyAddressStaysEmpty)
{
    const auto user = AuthUser::fromJson(QJsonObject{{"id", "u"}, {"email", ""}, {"email_confirmed_at", QJsonValue()}});
    ASSERT_TRUE(user);
    // The optional must hold a value here: an absent email would not equal an empty QString. An
    // email of "" and a missing email are therefore different states, while a null
    // email_confirmed_at counts as absent.
    EXPECT_EQ(user->email, QString());
    EXPECT_EQ(AuthUser::fromJson(QJsonObject{{"id", "u"}})->email, std::nullopt);
    EXPECT_EQ(user->emailConfirmedAt, std::nullopt);
    EXPECT_TRUE(user->identities.isEmpty());
    EXPECT_TRUE(user->userMetadata.isEmpty());
    // toJson() has to write the empty email rather than drop it, or it would be read back as
    // absent and the users would differ.
    EXPECT_EQ(AuthUser::fromJson(user->toJson()), user);
    // The id is the one field a user cannot do without.
    EXPECT_EQ(AuthUser::fromJson(QJsonObject{{"email", "x@example.test"}}), std::nullopt);
}

} // namespace
