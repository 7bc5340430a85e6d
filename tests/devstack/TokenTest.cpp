// The stand-in's gate: the API key every request needs and the bearer token
// that picks the caller, as the hosted gateway and REST service check them.
#include "devstack/core/Jwt.h"
#include "support/Devstack.h"

#include <QDateTime>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <memory>

using namespace wenu::devstack;

namespace {

// Tests the token code by itself and then the gate that uses it. The Jwt tests sign and verify
// with the secret below, partly on tokens put together by hand, and pass the time in as an
// argument. The Gate tests send requests to a running Devstack, sign with that instance's own
// secret, and read from the status and error body how the request was treated. All times are in
// whole seconds since the epoch, the unit of the exp claim.
const QByteArray secret = QByteArrayLiteral("a-secret-of-at-least-thirty-two-characters");

qint64 now()
{
    return QDateTime::currentSecsSinceEpoch();
}

// Uses a fresh Jwt for each call, so signing with a foreign key leaves no state behind in the
// object under test.
QByteArray signedWith(const QByteArray &key, const QJsonObject &claims)
{
    Jwt jwt;
    jwt.setSecret(key);
    return jwt.sign(claims);
}

// The claims of an ordinary signed-in user. Callers choose the expiry relative to now(), with a
// past value for an expired token.
QJsonObject userClaims(qint64 exp)
{
    return {{QStringLiteral("sub"), QStringLiteral("9f0c1d52-4a8e-4c43-a5a3-1f0e0c3b2a10")},
            {QStringLiteral("role"), QStringLiteral("authenticated")},
            {QStringLiteral("exp"), exp}};
}

// Token parts use the URL-safe alphabet without padding. The forged tokens need the same form, so
// that they are not turned down merely for their encoding.
QByteArray base64Url(const QByteArray &text)
{
    return text.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

TEST(Jwt, VerifiesItsOwnTokenAndReturnsTheClaims)
{
    Jwt jwt;
    jwt.setSecret(secret);
    const QJsonObject claims = userClaims(now() + 60);
    EXPECT_EQ(jwt.verify(jwt.sign(claims), now()), claims);
}

// Checked tokens are remembered, but a remembered one still lapses at its
// exp, and none outlives the secret it was signed with.
TEST(Jwt, RemembersCheckedTokensWithinTheirLifeAndSecret)
{
    Jwt jwt;
    jwt.setSecret(secret);
    const QJsonObject claims = userClaims(now() + 60);
    const QByteArray token = jwt.sign(claims);
    // The first call does the full check and the second may answer from memory; both must give the
    // same claims.
    ASSERT_EQ(jwt.verify(token, now()), claims);
    EXPECT_EQ(jwt.verify(token, now()), claims);
    EXPECT_EQ(jwt.claimsText(token), QJsonDocument(claims).toJson(QJsonDocument::Compact));
    // Since the time is an argument, expiry is tested without waiting: the token lapses at 60
    // seconds and is asked about at 61.
    EXPECT_FALSE(jwt.verify(token, now() + 61).has_value());
    // verifySignature() takes no time, so the refusal just above must not make it forget or reject
    // the token.
    EXPECT_TRUE(jwt.verifySignature(token).has_value());

    // After a change of secret the remembered token must fail the signature check, and
    // claimsText() must answer with empty text instead of the old claims.
    jwt.setSecret("another-secret-of-thirty-two-characters!");
    EXPECT_FALSE(jwt.verifySignature(token).has_value());
    EXPECT_TRUE(jwt.claimsText(token).isEmpty());
}

// The name becomes part of the gtest test name, so it must be unique and made of letters, digits
// and underscores.
struct RejectedToken
{
    const char *name;
    QByteArray token;
};

class JwtRejects : public testing::TestWithParam<RejectedToken>
{
};

TEST_P(JwtRejects, Token)
{
    Jwt jwt;
    jwt.setSecret(secret);
    EXPECT_FALSE(jwt.verify(GetParam().token, now()).has_value());
}

// Swaps the middle part and keeps the header and signature of the original token. The token must
// have at least two parts, or parts[1] is out of range.
QByteArray withPayload(const QByteArray &token, const QJsonObject &claims)
{
    QList<QByteArray> parts = token.split('.');
    parts[1] = base64Url(QJsonDocument(claims).toJson(QJsonDocument::Compact));
    return parts.join('.');
}

// These tokens are signed when gtest registers the tests, before any test runs. Garbage has three
// parts, so it gets past a mere count of the dots, while TwoParts is a good token that has lost
// its signature.
INSTANTIATE_TEST_SUITE_P(
    Forged, JwtRejects,
    testing::Values(
        RejectedToken{"OtherSecret", signedWith("another-secret-of-thirty-two-characters!", userClaims(now() + 60))},
        RejectedToken{"Expired", signedWith(secret, userClaims(now() - 1))},
        RejectedToken{"WithoutExpiry", signedWith(secret, {{QStringLiteral("role"), QStringLiteral("service_role")}})},
        // A valid signature over other claims.
        RejectedToken{"ChangedClaims",
                      withPayload(signedWith(secret, userClaims(now() + 60)),
                                  {{QStringLiteral("role"), QStringLiteral("service_role")},
                                   {QStringLiteral("exp"), now() + 60}})},
        // "alg":"none" with an empty signature must not switch the check off.
        RejectedToken{"AlgorithmNone",
                      base64Url(R"({"alg":"none","typ":"JWT"})") + '.'
                          + base64Url(QJsonDocument(userClaims(now() + 60)).toJson(QJsonDocument::Compact)) + '.'},
        RejectedToken{"TwoParts", signedWith(secret, userClaims(now() + 60)).split('.').mid(0, 2).join('.')},
        RejectedToken{"Garbage", QByteArrayLiteral("not.a.token")}, RejectedToken{"Empty", QByteArray()}),
    [](const testing::TestParamInfo<RejectedToken> &info) { return std::string(info.param.name); });

// The admin endpoints admit the service role only, so their answers tell
// which caller the gate made of a request.
class Gate : public testing::Test
{
protected:
    // Starts one Devstack for a whole suite instead of one per test. Gate and GateAnswers are
    // separate suites to gtest, so each starts and releases its own through the same pointer.
    // Tests within a suite share its state and should not depend on their order.
    static void SetUpTestSuite() { s_devstack = std::make_unique<Devstack>(); }
    static void TearDownTestSuite() { s_devstack.reset(); }
    static inline std::unique_ptr<Devstack> s_devstack;
};

struct GateCase
{
    const char *name;
    // A function and not a finished list, because the table is built before SetUpTestSuite() has
    // started the Devstack whose keys and secret the headers need.
    std::function<QList<QPair<QByteArray, QByteArray>>(Devstack &)> headers;
    int status;
    // Null means that only the status is checked.
    const char *key; // a key of the error body
    const char *value; // and its expected text
};

// Gate already derives from testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class GateAnswers : public Gate, public testing::WithParamInterface<GateCase>
{
};

// An empty bearer leaves the Authorization header out altogether, which is a different request
// from one with an empty token.
QList<QPair<QByteArray, QByteArray>> keyAndBearer(const QString &key, const QByteArray &bearer)
{
    QList<QPair<QByteArray, QByteArray>> headers{{"apikey", key.toLatin1()}};
    if (!bearer.isEmpty())
        headers.append({"Authorization", "Bearer " + bearer});
    return headers;
}

TEST_P(GateAnswers, Request)
{
    Devstack &devstack = *s_devstack;
    const auto reply = devstack.request("GET", QStringLiteral("/devstack/v1/emails"), {}, GetParam().headers(devstack));
    EXPECT_EQ(reply.status, GetParam().status) << reply.body.toStdString();
    if (GetParam().key) {
        // Going through QVariant turns a number into text as well, so value can always be written
        // as a string.
        EXPECT_EQ(reply.json.toObject().value(QLatin1String(GetParam().key)).toVariant().toString(),
                  QLatin1String(GetParam().value))
            << reply.body.toStdString();
    }
}

// The error body shows where a request stopped: a bad API key gives 401 with a message, a bad
// bearer token 401 with a code, and a valid caller without admin rights 403 with an error_code.
// The last case shows that the bearer picks the caller: the anon key opens the gate, and the
// service key as bearer gives the access.
INSTANTIATE_TEST_SUITE_P(
    Keys, GateAnswers,
    testing::Values(
        GateCase{"NoApiKey", [](Devstack &) { return QList<QPair<QByteArray, QByteArray>>{}; }, 401, "message",
                 "No API key found in request"},
        GateCase{"WrongApiKey", [](Devstack &) { return keyAndBearer(QStringLiteral("wrong"), {}); }, 401, "message",
                 "Invalid API key"},
        // A token is no API key, even one signed with the right secret.
        GateCase{"UserTokenAsApiKey",
                 [](Devstack &d) {
                     return keyAndBearer(QString::fromLatin1(signedWith(d.jwtSecret(), userClaims(now() + 60))), {});
                 },
                 401, "message", "Invalid API key"},
        GateCase{"AnonKeyAlone", [](Devstack &d) { return keyAndBearer(d.anonKey(), {}); }, 403, "error_code",
                 "not_admin"},
        GateCase{"AnonKeyAsBearer", [](Devstack &d) { return keyAndBearer(d.anonKey(), d.anonKey().toLatin1()); }, 403,
                 "error_code", "not_admin"},
        GateCase{
            "UserToken",
            [](Devstack &d) { return keyAndBearer(d.anonKey(), signedWith(d.jwtSecret(), userClaims(now() + 60))); },
            403, "error_code", "not_admin"},
        GateCase{
            "ExpiredUserToken",
            [](Devstack &d) { return keyAndBearer(d.anonKey(), signedWith(d.jwtSecret(), userClaims(now() - 5))); },
            401, "code", "PGRST303"},
        GateCase{"TokenOfAnotherSecret",
                 [](Devstack &d) {
                     return keyAndBearer(
                         d.anonKey(), signedWith("another-secret-of-thirty-two-characters!", userClaims(now() + 60)));
                 },
                 401, "code", "PGRST301"},
        // Any role but the hosted ones would switch the database session to it.
        GateCase{"TokenWithOwnerRole",
                 [](Devstack &d) {
                     return keyAndBearer(d.anonKey(),
                                         signedWith(d.jwtSecret(),
                                                    {{QStringLiteral("role"), QStringLiteral("postgres")},
                                                     {QStringLiteral("exp"), now() + 60}}));
                 },
                 401, "code", "PGRST301"},
        GateCase{"ServiceKey", [](Devstack &d) { return d.serviceHeaders(); }, 200, nullptr, nullptr},
        GateCase{"ServiceKeyAsBearerWithAnonKey",
                 [](Devstack &d) { return keyAndBearer(d.anonKey(), d.serviceKey().toLatin1()); }, 200, nullptr,
                 nullptr}),
    [](const testing::TestParamInfo<GateCase> &info) { return std::string(info.param.name); });

TEST_F(Gate, AcceptsTheApiKeyAsQueryParameter)
{
    Devstack &devstack = *s_devstack;
    // No apikey header is sent. The NoApiKey case gets 401 that way, so the 200 shows that the
    // query parameter was accepted in its place.
    const auto reply = devstack.request("GET", QStringLiteral("/devstack/v1/emails?apikey=") + devstack.serviceKey(),
                                        {}, {{"Authorization", "Bearer " + devstack.serviceKey().toLatin1()}});
    EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
}

TEST_F(Gate, ExpiredTokenNamesTheReasonInItsChallenge)
{
    Devstack &devstack = *s_devstack;
    const auto reply =
        devstack.request("GET", QStringLiteral("/devstack/v1/emails"), {},
                         keyAndBearer(devstack.anonKey(), signedWith(devstack.jwtSecret(), userClaims(now() - 5))));
    EXPECT_EQ(reply.json.toObject().value(QStringLiteral("message")).toString(), QStringLiteral("JWT expired"));
    // The challenge header must carry the same reason as the body, so a client can tell an expired
    // token without parsing JSON.
    EXPECT_EQ(reply.header("WWW-Authenticate"),
              QByteArrayLiteral("Bearer error=\"invalid_token\", error_description=\"JWT expired\""));
}

} // namespace
