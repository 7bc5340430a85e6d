/*
 * Checks how a session lives and dies over HTTP: refresh token rotation, access token lifetime,
 * the user endpoint, password changes and logout. A test signs in through AuthTestClient, takes
 * the two tokens out of the session JSON, and then sends them back in valid, replayed, expired or
 * revoked form. Claims are read through verifiedClaims, which also checks the signature, and
 * refusals are judged by status together with errorCode. Where the endpoints cannot produce the
 * needed state, the tests go to the database directly or mint a token with accessTokenFor.
 */
#include "AuthSupport.h"

#include "devstack/core/Jwt.h"

#include <gtest/gtest.h>

using namespace wenu::devstack;

namespace {

// GoogleTest builds a new fixture for every test, so settings, users and sessions do not carry
// over from one test to the next.
class AuthSessionTest : public ::testing::Test
{
protected:
    Devstack devstack;
    // The client keeps a reference to devstack, so devstack has to be declared before it: members
    // are built in declaration order and destroyed in reverse.
    AuthTestClient auth{devstack};
    Devstack::User ann = devstack.createUser(QStringLiteral("ann@example.com"), QStringLiteral("password123"));

    // A refused sign-in is already recorded as a failure inside session(), which then returns the
    // error body; the token helpers below would give empty strings for it.
    QJsonObject signIn(const Devstack::User &user) const { return auth.session(user.email, user.password); }
    static QString accessToken(const QJsonObject &session) { return session.value("access_token").toString(); }
    static QString refreshToken(const QJsonObject &session) { return session.value("refresh_token").toString(); }
};

TEST_F(AuthSessionTest, RefreshRotatesTheTokenAndAReplayEndsTheSession)
{
    // Two sign-ins of one user open two separate sessions. The second one is left alone until the
    // end, to show how far the effect of a replay reaches.
    const QJsonObject first = signIn(ann);
    const QJsonObject elsewhere = signIn(ann);

    const Devstack::Reply rotated = auth.refresh(refreshToken(first));
    ASSERT_EQ(rotated.status, 200) << rotated.body.toStdString();
    const QJsonObject second = rotated.json.toObject();
    EXPECT_NE(refreshToken(second), refreshToken(first));
    EXPECT_EQ(second["user"]["id"].toString(), ann.id);
    // Rotation replaces the refresh token but stays within the same session, so the session_id
    // claim must not change.
    EXPECT_EQ(verifiedClaims(devstack, accessToken(second)).value("session_id"),
              verifiedClaims(devstack, accessToken(first)).value("session_id"));

    // The first token was spent by the refresh above, so sending it again counts as a replay and
    // not as an unknown token; the two cases have different error codes.
    const Devstack::Reply replay = auth.refresh(refreshToken(first));
    EXPECT_EQ(replay.status, 400);
    EXPECT_EQ(errorCode(replay), "refresh_token_already_used");
    EXPECT_EQ(replay.json[QLatin1String("msg")].toString(), "Invalid Refresh Token: Already Used");
    // The replay may come from a thief: the successor is void as well ...
    EXPECT_EQ(errorCode(auth.refresh(refreshToken(second))), "refresh_token_already_used");
    // ... but another session of the same user is not affected.
    EXPECT_EQ(auth.refresh(refreshToken(elsewhere)).status, 200);
}

TEST_F(AuthSessionTest, RefreshRefusesTokensItNeverIssued)
{
    const Devstack::Reply unknown = auth.refresh(QStringLiteral("never-issued"));
    EXPECT_EQ(unknown.status, 400);
    EXPECT_EQ(errorCode(unknown), "refresh_token_not_found");
    EXPECT_EQ(unknown.json[QLatin1String("msg")].toString(), "Invalid Refresh Token: Refresh Token Not Found");
    // An empty token is still sent as a JSON field, and is refused as bad input before it can
    // count as a token that was not found.
    EXPECT_EQ(errorCode(auth.refresh(QString())), "validation_failed");
    // Only a hash is kept: the token itself is nowhere in the database.
    const QString issued = refreshToken(signIn(ann));
    EXPECT_TRUE(
        devstack.sql(QStringLiteral("SELECT 1 FROM auth.refresh_tokens WHERE token_hash = ?"), {issued}).isEmpty());
}

TEST_F(AuthSessionTest, AccessTokensLiveAsLongAsTheSettingSays)
{
    // The lifetime has to be set before signing in, because exp is written into the token when it
    // is issued.
    devstack.setAccessTokenLifetime(600);
    const QJsonObject session = signIn(ann);
    EXPECT_EQ(session.value("expires_in").toInt(), 600);
    const QJsonObject claims = verifiedClaims(devstack, accessToken(session));
    // expires_in is relative and exp is absolute: a token issued at iat = 1000 would have exp =
    // 1600. expires_at in the session repeats exp, so a client need not decode the token.
    EXPECT_EQ(claims.value("exp").toInteger() - claims.value("iat").toInteger(), 600);
    EXPECT_EQ(session.value("expires_at").toInteger(), claims.value("exp").toInteger());
    EXPECT_EQ(auth.refresh(refreshToken(session)).json[QLatin1String("expires_in")].toInt(), 600);

    // A negative lifetime puts the expiry 30 seconds into the past, which gives a correctly signed
    // token that is refused for its age alone.
    const Devstack::Reply expired = auth.user(devstack.accessTokenFor(ann, -30));
    EXPECT_EQ(expired.status, 403);
    EXPECT_EQ(errorCode(expired), "bad_jwt");
    EXPECT_TRUE(expired.json[QLatin1String("msg")].toString().contains("token is expired"))
        << expired.body.toStdString();
}

TEST_F(AuthSessionTest, UserEndpointRefusesTokensThatNameNoLiveUser)
{
    // The claims are copied from a genuine token and signed again with a different secret, so the
    // signature is the only thing that can cause the refusal.
    Jwt foreign;
    foreign.setSecret("another-secret-another-secret-12345");
    const QString forged = QString::fromLatin1(foreign.sign(verifiedClaims(devstack, accessToken(signIn(ann)))));
    const Devstack::User gone = devstack.createUser(QStringLiteral("gone@example.com"));
    // The token is minted while the user exists and the row is deleted afterwards. Its signature
    // and expiry therefore still hold, and only the user lookup can fail.
    const QString goneToken = devstack.accessTokenFor(gone);
    devstack.sql(QStringLiteral("DELETE FROM auth.users WHERE id = CAST(? AS uuid)"), {gone.id});

    struct Case
    {
        const char *name;
        // A list of headers instead of a token string, so that a case can send no Authorization
        // header at all.
        QList<QPair<QByteArray, QByteArray>> authorization;
        int status;
        QString code;
    };
    // A missing bearer gives 401, while a bearer that is present but unusable gives 403. Only the
    // deleted user gets user_not_found, since that token passes the checks on the token itself.
    const Case cases[] = {
        {"no bearer", {}, 401, "no_authorization"},
        {"not a token", {{"Authorization", "Bearer not.a.token"}}, 403, "bad_jwt"},
        {"signed with another secret", {{"Authorization", "Bearer " + forged.toUtf8()}}, 403, "bad_jwt"},
        {"service key (no user)", {{"Authorization", "Bearer " + devstack.serviceKey().toUtf8()}}, 403, "bad_jwt"},
        {"deleted user", {{"Authorization", "Bearer " + goneToken.toUtf8()}}, 403, "user_not_found"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case is const, so its headers are copied before the apikey is added. With a valid
        // apikey on every request, a refusal can only come from the bearer part.
        auto headers = c.authorization;
        headers.append({"apikey", devstack.anonKey().toUtf8()});
        const Devstack::Reply reply = devstack.request("GET", QStringLiteral("/auth/v1/user"), {}, headers);
        EXPECT_EQ(reply.status, c.status) << reply.body.toStdString();
        EXPECT_EQ(errorCode(reply), c.code);
        EXPECT_FALSE(reply.json.toObject().contains("id"));
    }
    // A token the fixture minted with the secret is as good as one this service issued.
    const Devstack::Reply minted = auth.user(devstack.accessTokenFor(ann));
    EXPECT_EQ(minted.status, 200);
    EXPECT_EQ(minted.json[QLatin1String("id")].toString(), ann.id);
}

TEST_F(AuthSessionTest, PasswordChangeReplacesTheOldPassword)
{
    // The access token comes from the old password's session and authorizes the change; the old
    // password itself is not sent.
    const QJsonObject session = signIn(ann);
    const Devstack::Reply changed = auth.updatePassword(accessToken(session), QStringLiteral("brand-new-secret"));
    ASSERT_EQ(changed.status, 200) << changed.body.toStdString();
    EXPECT_EQ(changed.json[QLatin1String("id")].toString(), ann.id);

    // Both directions matter: the old password must stop working and the new one must work at
    // once.
    EXPECT_EQ(errorCode(auth.signIn(ann.email, ann.password)), "invalid_credentials");
    EXPECT_EQ(auth.signIn(ann.email, QStringLiteral("brand-new-secret")).status, 200);
    const QString stored =
        devstack.sql(QStringLiteral("SELECT encrypted_password FROM auth.users WHERE id = CAST(? AS uuid)"), {ann.id})
            .at(0)[QLatin1String("encrypted_password")]
            .toString();
    EXPECT_TRUE(stored.startsWith(QLatin1String("$2"))) << "not a bcrypt hash: " << stored.toStdString();
    EXPECT_FALSE(stored.contains(QLatin1String("brand-new-secret")));
}

TEST_F(AuthSessionTest, PasswordChangeRefusals)
{
    const QString token = accessToken(signIn(ann));
    struct Case
    {
        const char *name;
        QString token;
        QString password;
        int status;
        QString code;
    };
    // Five characters fall below the minimum of six. The password column of the last row is not
    // read, because the request without a bearer carries its own literal body.
    const Case cases[] = {
        {"too short", token, "12345", 422, "weak_password"},
        {"same as now", token, ann.password, 422, "same_password"},
        {"no bearer", QString(), "brand-new-secret", 401, "no_authorization"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // updatePassword sends an Authorization header even for an empty token, so the case
        // without a bearer has to build its request by hand.
        const Devstack::Reply reply = c.token.isEmpty()
            ? devstack.request("PUT", "/auth/v1/user", R"({"password":"brand-new-secret"})",
                               {{"apikey", devstack.anonKey().toUtf8()}, {"Content-Type", "application/json"}})
            : auth.updatePassword(c.token, c.password);
        EXPECT_EQ(reply.status, c.status) << reply.body.toStdString();
        EXPECT_EQ(errorCode(reply), c.code);
    }
    // The original password still signs in, so none of the refused changes took effect.
    EXPECT_EQ(auth.signIn(ann.email, ann.password).status, 200);
}

TEST_F(AuthSessionTest, LogoutEndsTheSessionsItsScopeNames)
{
    struct Case
    {
        QString scope;
        // Tells whether the session that asks for the logout is still usable afterwards;
        // othersSurvive says the same for the user's second session.
        bool ownSurvives;
        bool othersSurvive;
    };
    // The scope is seen from the calling session: global ends both, local ends just the caller,
    // and others ends everything but the caller.
    const Case cases[] = {{"global", false, false}, {"local", false, true}, {"others", true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scope.toStdString());
        const Devstack::User user = devstack.createUser(c.scope + QStringLiteral("@example.com"));
        const QJsonObject own = signIn(user);
        const QJsonObject other = signIn(user);

        const Devstack::Reply reply = auth.logout(accessToken(own), c.scope);
        EXPECT_EQ(reply.status, 204) << reply.body.toStdString();

        // Both tokens of a session are tried. The access token has not expired yet, so its refusal
        // shows that the user endpoint looks up the session and does not rely on signature and
        // expiry alone.
        for (const auto &[session, survives] : {std::pair{own, c.ownSurvives}, std::pair{other, c.othersSurvive}}) {
            const Devstack::Reply me = auth.user(accessToken(session));
            EXPECT_EQ(me.status, survives ? 200 : 403);
            if (!survives) {
                EXPECT_EQ(errorCode(me), "session_not_found");
            }
            const Devstack::Reply refreshed = auth.refresh(refreshToken(session));
            EXPECT_EQ(refreshed.status, survives ? 200 : 400);
            if (!survives) {
                // An ended session's refresh token is reported as not found, unlike a replayed
                // one, which is reported as already used.
                EXPECT_EQ(errorCode(refreshed), "refresh_token_not_found");
            }
        }
    }
    // A scope outside the three known ones is refused as bad input instead of falling back to a
    // default.
    const Devstack::Reply unknown = auth.logout(accessToken(signIn(ann)), QStringLiteral("everywhere"));
    EXPECT_EQ(unknown.status, 400);
    EXPECT_EQ(errorCode(unknown), "validation_failed");
}

TEST_F(AuthSessionTest, LogoutVoidsAFixtureMintedToken)
{
    // This token did not come from a sign-in, yet logout must be able to end it too. The code
    // session_not_found shows that it is tied to a session that can be revoked.
    const QString minted = devstack.accessTokenFor(ann);
    ASSERT_EQ(auth.logout(minted, QStringLiteral("global")).status, 204);
    EXPECT_EQ(errorCode(auth.user(minted)), "session_not_found");
}

} // namespace
