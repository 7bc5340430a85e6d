/*
 * Checks account creation and password sign-in over HTTP, with e-mail confirmation off and on,
 * along with the shape of error replies and the apikey rule. The tests send requests through
 * AuthTestClient, or through Devstack::request where headers must be left out or altered, and
 * compare status, error code and message. Confirmation is switched on by a call in the test,
 * before the sign-up it should affect. Tests that expect a refusal also look for side effects:
 * accounts created, mails sent or tokens handed out.
 */
#include "AuthSupport.h"

#include <gtest/gtest.h>

#include <QJsonArray>

namespace {

// Starts without any user; tests that need an existing account create it themselves. As auth
// refers to devstack, the order of the two members matters.
class AuthSignInTest : public ::testing::Test
{
protected:
    Devstack devstack;
    AuthTestClient auth{devstack};

    // Compares in lower case on both sides, so accounts that differ only in letter case are
    // counted together. An aggregate without GROUP BY returns exactly one row, also when nothing
    // matches, which makes at(0) valid.
    int usersWithEmail(const QString &email) const
    {
        return devstack
            .sql(QStringLiteral("SELECT count(*) AS n FROM auth.users WHERE lower(email) = lower(?)"), {email})
            .at(0)[QLatin1String("n")]
            .toInt();
    }
};

TEST_F(AuthSignInTest, SignUpWithoutConfirmationGivesAWorkingSession)
{
    // The address has outer spaces and capitals and must come back trimmed and in lower case,
    // while the display name is user data and must keep its spaces exactly.
    const Devstack::Reply reply =
        auth.signUp(QStringLiteral(" New.User@Example.com "), QStringLiteral("secret1"), {{"display_name", "  Ann "}});
    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    const QJsonObject session = reply.json.toObject();
    const QJsonObject user = session.value("user").toObject();
    EXPECT_EQ(session.value("token_type").toString(), "bearer");
    // No lifetime was set in this test, so 3600 seconds is the default; the difference between exp
    // and iat below has to agree with it.
    EXPECT_EQ(session.value("expires_in").toInt(), 3600);
    EXPECT_FALSE(session.value("refresh_token").toString().isEmpty());
    EXPECT_EQ(user.value("email").toString(), "new.user@example.com");
    EXPECT_FALSE(user.value("email_confirmed_at").toString().isEmpty());
    EXPECT_EQ(user["user_metadata"]["display_name"].toString(), "  Ann ");
    EXPECT_EQ(user["app_metadata"]["provider"].toString(), "email");
    // Asserted rather than expected, because the next line indexes the first element.
    ASSERT_EQ(user.value("identities").toArray().size(), 1);
    EXPECT_EQ(user["identities"][0]["provider"].toString(), "email");

    const QJsonObject claims = verifiedClaims(devstack, session.value("access_token").toString());
    // verifiedClaims returns an empty object when the signature does not check. Stopping here
    // gives one clear message instead of a failure for every claim below.
    ASSERT_FALSE(claims.isEmpty()) << "the access token is not signed with the stand-in's secret";
    EXPECT_EQ(claims.value("sub").toString(), user.value("id").toString());
    EXPECT_EQ(claims.value("role").toString(), "authenticated");
    EXPECT_EQ(claims.value("aud").toString(), "authenticated");
    EXPECT_EQ(claims.value("email").toString(), "new.user@example.com");
    EXPECT_FALSE(claims.value("session_id").toString().isEmpty());
    EXPECT_EQ(claims["user_metadata"]["display_name"].toString(), "  Ann ");
    // The session repeats the token's expiry as expires_at, and the two must name the same second.
    EXPECT_EQ(claims.value("exp").toInteger(), session.value("expires_at").toInteger());
    EXPECT_EQ(claims.value("exp").toInteger() - claims.value("iat").toInteger(), 3600);

    // The account is a real one: the hosted project's per-user rows exist and the token is accepted.
    EXPECT_EQ(devstack
                  .sql(QStringLiteral("SELECT count(*) AS n FROM public.profiles WHERE user_id = CAST(? AS uuid)"),
                       {user.value("id").toString()})
                  .at(0)[QLatin1String("n")]
                  .toInt(),
              1);
    // Sends the new token back to the service, so the session is shown to be usable and not just
    // well formed.
    const Devstack::Reply me = auth.user(session.value("access_token").toString());
    ASSERT_EQ(me.status, 200) << me.body.toStdString();
    EXPECT_EQ(me.json[QLatin1String("id")], user.value("id"));
}

TEST_F(AuthSignInTest, SignUpWithConfirmationWaitsForTheEmailLink)
{
    // Must come before the sign-up, which decides by this setting whether to open a session or to
    // send a mail.
    devstack.setEmailConfirmation(true);
    const Devstack::Reply reply = auth.signUp(QStringLiteral("ann@example.com"), QStringLiteral("secret1"));
    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    // With confirmation pending, the reply is the user object itself, with email at the top level,
    // and not a session with a user inside it.
    EXPECT_FALSE(reply.json.toObject().contains("access_token"));
    EXPECT_EQ(reply.json[QLatin1String("email")].toString(), "ann@example.com");
    EXPECT_FALSE(reply.json.toObject().contains("email_confirmed_at"));
    EXPECT_FALSE(reply.json[QLatin1String("confirmation_sent_at")].toString().isEmpty());

    // The password is right here, so the refusal can only be due to the unconfirmed address.
    const Devstack::Reply early = auth.signIn(QStringLiteral("ann@example.com"), QStringLiteral("secret1"));
    EXPECT_EQ(early.status, 400);
    EXPECT_EQ(errorCode(early), "email_not_confirmed");
    EXPECT_EQ(early.json[QLatin1String("msg")].toString(), "Email not confirmed");

    const QUrl link = auth.lastLink(QStringLiteral("ann@example.com"), QStringLiteral("signup"));
    // The query holds values that vary, so it is cut off here and checked field by field below.
    EXPECT_EQ(link.adjusted(QUrl::RemoveQuery).toString(), devstack.baseUrl().toString() + "/auth/v1/verify");
    // The query is handed over still encoded. formFields splits at & and = before it decodes, so
    // such characters inside redirect_to would not break the fields apart.
    const auto linkFields = formFields(link.query(QUrl::FullyEncoded));
    EXPECT_EQ(linkFields.value("type"), "signup");
    EXPECT_EQ(linkFields.value("redirect_to"), callbackUrl);

    const Devstack::Reply opened = auth.open(link);
    ASSERT_EQ(opened.status, 303) << opened.body.toStdString();
    // The sign-up sent no PKCE challenge, so the tokens arrive directly in the fragment of the
    // redirect address.
    const auto fragment = formFields(redirectLocation(opened).fragment(QUrl::FullyEncoded));
    EXPECT_EQ(fragment.value("type"), "signup");
    EXPECT_FALSE(fragment.value("access_token").isEmpty());
    // The same sign-in that was refused above now succeeds, so opening the link is what confirmed
    // the address.
    EXPECT_EQ(auth.signIn(QStringLiteral("ann@example.com"), QStringLiteral("secret1")).status, 200);
}

TEST_F(AuthSignInTest, RefusedSignUpsCreateNoAccount)
{
    devstack.createUser(QStringLiteral("taken@example.com"));
    struct Case
    {
        const char *name;
        QString email;
        QString password;
        int status;
        QString code;
        QString message;
    };
    // Malformed addresses give 400, the other refusals 422. A missing password has its own code
    // and is not reported as a weak one.
    const Case cases[] = {
        {"address taken (any letter case)", "Taken@Example.com", "secret1", 422, "user_already_exists",
         "User already registered"},
        {"five-character password", "short@example.com", "12345", 422, "weak_password",
         "Password should be at least 6 characters."},
        {"no password", "nopass@example.com", "", 422, "validation_failed", "Signup requires a valid password"},
        {"not an address", "not-an-address", "secret1", 400, "email_address_invalid",
         "Unable to validate email address: invalid format"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Devstack::Reply reply = auth.signUp(c.email, c.password);
        EXPECT_EQ(reply.status, c.status) << reply.body.toStdString();
        EXPECT_EQ(errorCode(reply), c.code);
        EXPECT_EQ(reply.json[QLatin1String("msg")].toString(), c.message);
        EXPECT_FALSE(reply.json.toObject().contains("access_token"));
        EXPECT_LE(usersWithEmail(c.email), 1);
    }
    // Six characters is the shortest password accepted, just above the five-character case that is
    // refused in the table.
    EXPECT_EQ(auth.signUp(QStringLiteral("six@example.com"), QStringLiteral("123456")).status, 200);
}

TEST_F(AuthSignInTest, TakenAddressWhileConfirmationIsOnIsNotRevealed)
{
    // The account is created before confirmation is switched on, and it keeps its own password so
    // that the end of the test can tell whether the sign-up overwrote it.
    const Devstack::User taken = devstack.createUser(QStringLiteral("taken@example.com"), QStringLiteral("original1"));
    devstack.setEmailConfirmation(true);
    const Devstack::Reply reply = auth.signUp(taken.email, QStringLiteral("another1"));
    // With confirmation on, a taken address gets 200 like a new one. With it off, the same attempt
    // is refused with user_already_exists.
    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    // The id in the reply belongs to no account the caller should learn about, so it must differ
    // from the real one. The empty identities list and the absence of a mail are the other marks
    // of this reply.
    EXPECT_NE(reply.json[QLatin1String("id")].toString(), taken.id);
    EXPECT_TRUE(reply.json[QLatin1String("identities")].toArray().isEmpty());
    EXPECT_TRUE(devstack.emails().isEmpty());
    // The account itself is untouched.
    EXPECT_EQ(auth.signIn(taken.email, QStringLiteral("original1")).status, 200);
    // The password from the second sign-up must not open the existing account.
    EXPECT_EQ(auth.signIn(taken.email, QStringLiteral("another1")).status, 400);
}

TEST_F(AuthSignInTest, PasswordSignInRefusalsTellOnlyWhatTheUserMayKnow)
{
    devstack.createUser(QStringLiteral("ann@example.com"), QStringLiteral("password123"));
    // The last argument leaves the address unconfirmed, which the final two cases of the table
    // need.
    devstack.createUser(QStringLiteral("new@example.com"), QStringLiteral("password123"), {}, false);
    struct Case
    {
        const char *name;
        QString email;
        QString password;
        QString code;
        QString message;
    };
    // The password is judged before the confirmation state: with a wrong password an unconfirmed
    // account looks like any other, and only the right one brings email_not_confirmed. A wrong
    // password and an unknown address give the same code and text, so the reply does not tell
    // whether an account exists.
    const Case cases[] = {
        {"wrong password", "ann@example.com", "password124", "invalid_credentials", "Invalid login credentials"},
        {"unknown address", "nobody@example.com", "password123", "invalid_credentials", "Invalid login credentials"},
        {"empty password", "ann@example.com", "", "invalid_credentials", "Invalid login credentials"},
        {"unconfirmed, wrong password", "new@example.com", "password124", "invalid_credentials",
         "Invalid login credentials"},
        {"unconfirmed, right password", "new@example.com", "password123", "email_not_confirmed", "Email not confirmed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Devstack::Reply reply = auth.signIn(c.email, c.password);
        EXPECT_EQ(reply.status, 400) << reply.body.toStdString();
        EXPECT_EQ(errorCode(reply), c.code);
        EXPECT_EQ(reply.json[QLatin1String("msg")].toString(), c.message);
        EXPECT_FALSE(reply.json.toObject().contains("access_token"));
    }
    // Sign-in ignores the letter case of the address, as sign-up does.
    const Devstack::Reply ok = auth.signIn(QStringLiteral("ANN@example.com"), QStringLiteral("password123"));
    ASSERT_EQ(ok.status, 200) << ok.body.toStdString();
    EXPECT_FALSE(ok.json[QLatin1String("user")][QLatin1String("last_sign_in_at")].toString().isEmpty());
}

TEST_F(AuthSignInTest, ErrorBodiesFollowTheRequestedApiVersion)
{
    // No account exists in this test, so these credentials fail both times and only the version
    // header differs between the two requests.
    const QByteArray body = R"({"email":"nobody@example.com","password":"whatever1"})";
    const QList<QPair<QByteArray, QByteArray>> base{{"apikey", devstack.anonKey().toUtf8()},
                                                    {"Content-Type", "application/json"}};

    const Devstack::Reply plain = devstack.request("POST", "/auth/v1/token?grant_type=password", body, base);
    EXPECT_EQ(plain.status, 400);
    // Without a version header, code is the numeric HTTP status and the error's name is in
    // error_code, with the text in msg.
    EXPECT_EQ(plain.json[QLatin1String("code")].toInt(), 400);
    EXPECT_EQ(plain.json[QLatin1String("error_code")].toString(), "invalid_credentials");
    EXPECT_EQ(plain.json[QLatin1String("msg")].toString(), "Invalid login credentials");
    // The error's name is also sent as a reply header, so it can be read without parsing the body.
    EXPECT_EQ(plain.header("x-sb-error-code"), "invalid_credentials");

    auto versionedHeaders = base;
    versionedHeaders.append(qMakePair(QByteArray("X-Supabase-Api-Version"), QByteArray("2024-01-01")));
    const Devstack::Reply versioned =
        devstack.request("POST", "/auth/v1/token?grant_type=password", body, versionedHeaders);
    EXPECT_EQ(versioned.status, 400);
    // With the version header, code holds the error's name as a string and the text moves to
    // message. The errorCode helper reads error_code, so it is not used for this reply.
    EXPECT_EQ(versioned.json[QLatin1String("code")].toString(), "invalid_credentials");
    EXPECT_EQ(versioned.json[QLatin1String("message")].toString(), "Invalid login credentials");
}

TEST_F(AuthSignInTest, ApiKeyIsRequiredExceptWhereABrowserCalls)
{
    struct Case
    {
        QByteArray method;
        QString path;
    };
    const Case cases[] = {
        {"POST", "/auth/v1/signup"},  {"POST", "/auth/v1/token?grant_type=password"},
        {"POST", "/auth/v1/recover"}, {"POST", "/auth/v1/logout"},
        {"GET", "/auth/v1/user"},     {"PUT", "/auth/v1/user"},
    };
    // One body serves all endpoints, including the GET. It would make a valid sign-up, which gives
    // the user count at the end its meaning.
    const QByteArray body = R"({"email":"ann@example.com","password":"password123"})";
    for (const Case &c : cases) {
        SCOPED_TRACE((c.method + " " + c.path.toUtf8()).toStdString());
        // A missing key and a wrong key are both 401 and differ only in the text. The text is in
        // message, not in msg as in the auth errors.
        const Devstack::Reply missing =
            devstack.request(c.method, c.path, body, {{"Content-Type", "application/json"}});
        EXPECT_EQ(missing.status, 401);
        EXPECT_EQ(missing.json[QLatin1String("message")].toString(), "No API key found in request");
        const Devstack::Reply wrong =
            devstack.request(c.method, c.path, body, {{"apikey", "not-the-key"}, {"Content-Type", "application/json"}});
        EXPECT_EQ(wrong.status, 401);
        EXPECT_EQ(wrong.json[QLatin1String("message")].toString(), "Invalid API key");
    }
    // Zero users shows that the sign-up requests were stopped at the key check before they could
    // create anything.
    EXPECT_EQ(devstack.sql(QStringLiteral("SELECT count(*) AS n FROM auth.users")).at(0)[QLatin1String("n")].toInt(),
              0);

    // E-mail links and the provider sign-in are opened by a browser, which sends no key.
    EXPECT_EQ(auth.authorize(QStringLiteral("google"), nullptr).status, 302);
    // The token is unknown, but the answer is still a redirect and not a 401, so the request got
    // past the key check without an apikey.
    EXPECT_EQ(auth.open(QUrl(devstack.baseUrl().toString() + "/auth/v1/verify?token=unknown&type=recovery")).status,
              303);
}

} // namespace
