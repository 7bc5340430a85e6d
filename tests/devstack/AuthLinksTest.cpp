/*
 * Follows the links and redirects of the auth service the way a browser and the app would, from
 * the mail or the authorize address to a usable session. Without PKCE the tokens arrive in the
 * fragment of the callback address; with PKCE a code arrives in its query and must be exchanged
 * together with the matching verifier. Refusals of opened links come back as redirects carrying an
 * error, whereas refusals of an exchange are plain HTTP errors. Ageing is simulated by moving
 * stored times back in the database, so no test has to wait.
 */
#include "AuthSupport.h"

#include <gtest/gtest.h>

#include <QJsonArray>

namespace {

class AuthLinksTest : public ::testing::Test
{
protected:
    // Has to stay ahead of the client and the user, which are both initialised from it.
    Devstack devstack;
    AuthTestClient auth{devstack};
    Devstack::User ann = devstack.createUser(QStringLiteral("ann@example.com"), QStringLiteral("password123"));

    // The auth code a redirect hands to the app; fails the test when there is none.
    static QString codeOf(const Devstack::Reply &reply)
    {
        // The required question mark after the callback address shows that the code comes in the
        // query and not in the fragment. Failed checks do not stop the test, so the result can be
        // empty.
        const QUrl location = redirectLocation(reply);
        EXPECT_TRUE(location.toString().startsWith(callbackUrl + QLatin1Char('?')))
            << location.toString().toStdString();
        const QString code = formFields(location.query(QUrl::FullyEncoded)).value("code");
        EXPECT_FALSE(code.isEmpty()) << reply.header("Location").toStdString();
        return code;
    }

    // Each call sends another mail, and a newer link puts the older one out of use. A test that
    // needs the same link twice therefore has to keep it instead of calling again.
    QUrl recoveryLink(const Pkce *pkce = nullptr) const
    {
        const Devstack::Reply reply = auth.recover(ann.email, pkce);
        EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
        return auth.lastLink(ann.email, QStringLiteral("recovery"));
    }
};

TEST_F(AuthLinksTest, RecoveryLinkSignsInThroughTheFragmentWithoutPkce)
{
    const QUrl link = recoveryLink();
    // The query is cut off so that the address can be compared exactly; its fields are checked one
    // by one below.
    EXPECT_EQ(link.adjusted(QUrl::RemoveQuery).toString(), devstack.baseUrl().toString() + "/auth/v1/verify");
    const auto linkFields = formFields(link.query(QUrl::FullyEncoded));
    EXPECT_EQ(linkFields.value("type"), "recovery");
    EXPECT_EQ(linkFields.value("redirect_to"), callbackUrl);

    const Devstack::Reply opened = auth.open(link);
    // Stops the test here, since everything below reads the address of this redirect.
    ASSERT_EQ(opened.status, 303) << opened.body.toStdString();
    const QUrl location = redirectLocation(opened);
    // With the fragment removed the callback address must be unchanged, so nothing was added to
    // its query.
    EXPECT_EQ(location.adjusted(QUrl::RemoveFragment).toString(), callbackUrl);
    const auto fragment = formFields(location.fragment(QUrl::FullyEncoded));
    EXPECT_EQ(fragment.value("type"), "recovery");
    EXPECT_EQ(fragment.value("token_type"), "bearer");
    EXPECT_EQ(fragment.value("expires_in"), "3600");
    EXPECT_FALSE(fragment.value("expires_at").isEmpty());
    EXPECT_FALSE(fragment.value("refresh_token").isEmpty());
    EXPECT_EQ(verifiedClaims(devstack, fragment.value("access_token")).value("sub").toString(), ann.id);

    // The recovery session sets the new password.
    ASSERT_EQ(auth.updatePassword(fragment.value("access_token"), QStringLiteral("recovered-secret")).status, 200);
    EXPECT_EQ(auth.signIn(ann.email, QStringLiteral("recovered-secret")).status, 200);

    // A link works once.
    const Devstack::Reply again = auth.open(link);
    // A used link still redirects to the app with 303; the failure shows in the fragment and not
    // in the status.
    ASSERT_EQ(again.status, 303);
    const auto error = formFields(redirectLocation(again).fragment(QUrl::FullyEncoded));
    EXPECT_EQ(error.value("error"), "access_denied");
    EXPECT_EQ(error.value("error_code"), "otp_expired");
    EXPECT_EQ(error.value("error_description"), "Email link is invalid or has expired");
    EXPECT_FALSE(error.contains("access_token"));
}

// Equal status and body keep a caller from learning which addresses have an account. The
// difference is visible in the mailbox alone: two requests lead to one mail, addressed to Ann. A
// request without an address is refused openly, as that reveals nothing about accounts.
TEST_F(AuthLinksTest, RecoveryAnswersAlikeForUnknownAddresses)
{
    const Devstack::Reply unknown = auth.recover(QStringLiteral("nobody@example.com"));
    const Devstack::Reply known = auth.recover(ann.email);
    EXPECT_EQ(unknown.status, 200);
    EXPECT_EQ(unknown.body, known.body);
    EXPECT_EQ(unknown.json, QJsonValue(QJsonObject()));
    const QJsonArray emails = devstack.emails();
    ASSERT_EQ(emails.size(), 1);
    EXPECT_EQ(emails.at(0)[QLatin1String("to")].toString(), ann.email);

    const Devstack::Reply missing = auth.recover(QString());
    EXPECT_EQ(missing.status, 422);
    EXPECT_EQ(errorCode(missing), "validation_failed");
}

TEST_F(AuthLinksTest, NewerRecoveryLinkReplacesTheOlder)
{
    const QUrl older = recoveryLink();
    const QUrl newer = recoveryLink();
    // The older link is opened first, while the newer one is still unused, so its failure comes
    // from being replaced. The attempt must not spoil the newer link, which is opened next.
    EXPECT_EQ(formFields(redirectLocation(auth.open(older)).fragment(QUrl::FullyEncoded)).value("error_code"),
              "otp_expired");
    EXPECT_TRUE(formFields(redirectLocation(auth.open(newer)).fragment(QUrl::FullyEncoded)).contains("access_token"));
}

TEST_F(AuthLinksTest, RecoveryWithPkceHandsACodeToTheVerifierOnly)
{
    const Pkce pkce = Pkce::make();
    const Devstack::Reply opened = auth.open(recoveryLink(&pkce));
    ASSERT_EQ(opened.status, 303) << opened.body.toStdString();
    // No token may appear in the redirect itself; it carries a code that is worthless without the
    // verifier.
    EXPECT_TRUE(redirectLocation(opened).fragment().isEmpty());
    const QString code = codeOf(opened);

    // A verifier from a fresh pair does not fit the stored challenge. The refusal leaves the code
    // usable, as the exchange below succeeds with the same one.
    const Devstack::Reply wrong = auth.exchange(code, Pkce::make().verifier);
    EXPECT_EQ(wrong.status, 400);
    EXPECT_EQ(errorCode(wrong), "bad_code_verifier");

    const Devstack::Reply session = auth.exchange(code, pkce.verifier);
    ASSERT_EQ(session.status, 200) << session.body.toStdString();
    EXPECT_EQ(session.json[QLatin1String("user")][QLatin1String("id")].toString(), ann.id);
    EXPECT_EQ(auth.user(session.json[QLatin1String("access_token")].toString()).status, 200);

    // The successful exchange used up the code, so even the right verifier now gets 404, the
    // answer for a code that never existed.
    const Devstack::Reply reused = auth.exchange(code, pkce.verifier);
    EXPECT_EQ(reused.status, 404);
    EXPECT_EQ(errorCode(reused), "flow_state_not_found");
}

TEST_F(AuthLinksTest, CodeExchangeRefusals)
{
    const Pkce pkce = Pkce::make();
    // One code serves all the cases and the expiry check at the end, which works because a refused
    // exchange does not use it up.
    const QString code = codeOf(auth.open(recoveryLink(&pkce)));
    struct Case
    {
        const char *name;
        QString code;
        QString verifier;
        int status;
        QString errorCode;
    };
    // The challenge is sent openly at the start of the flow, so the last case makes sure that
    // knowing it does not replace the verifier. A missing field is reported as a validation error,
    // apart from a code that is unknown.
    const Case cases[] = {
        {"unknown code", QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"), pkce.verifier, 404,
         "flow_state_not_found"},
        {"no verifier", code, QString(), 400, "validation_failed"},
        {"no code", QString(), pkce.verifier, 400, "validation_failed"},
        {"challenge given as verifier", code, pkce.challenge, 400, "bad_code_verifier"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Devstack::Reply reply = auth.exchange(c.code, c.verifier);
        EXPECT_EQ(reply.status, c.status) << reply.body.toStdString();
        EXPECT_EQ(errorCode(reply), c.errorCode);
        EXPECT_FALSE(reply.json.toObject().contains("access_token"));
    }

    // A code lives five minutes.
    devstack.sql(QStringLiteral("UPDATE auth.flow_state SET auth_code_issued_at = now() - interval '301 seconds'"));
    // The code is now 301 seconds old, one more than the 5 × 60 = 300 allowed. The verifier is the
    // right one, so age is the remaining reason, and 422 instead of 404 tells an expired code from
    // an unknown one.
    const Devstack::Reply late = auth.exchange(code, pkce.verifier);
    EXPECT_EQ(late.status, 422);
    EXPECT_EQ(errorCode(late), "flow_state_expired");
}

TEST_F(AuthLinksTest, BrokenLinksReturnTheErrorToTheApp)
{
    const QUrl good = recoveryLink();
    // The token is taken from a valid link so that the second case fails through its type, not
    // through an unknown token.
    const QString token = formFields(good.query(QUrl::FullyEncoded)).value("token");
    // The callback address is itself a URL and has to be percent-encoded to survive as one field
    // of the query.
    const QString base = devstack.baseUrl().toString()
        + "/auth/v1/verify?redirect_to=" + QString::fromLatin1(QUrl::toPercentEncoding(callbackUrl));
    struct Case
    {
        const char *name;
        QString link;
        bool pkce;
    };
    // In the last case the token is unknown, so no stored flow can tell that PKCE was in use; the
    // "pkce_" at the start of the token has to be enough.
    const Case cases[] = {
        {"unknown token", base + "&type=recovery&token=unknown", false},
        {"recovery token as sign-up link", base + "&type=signup&token=" + token, false},
        {"unknown PKCE token", base + "&type=recovery&token=pkce_unknown", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Devstack::Reply reply = auth.open(QUrl(c.link));
        ASSERT_EQ(reply.status, 303) << reply.body.toStdString();
        const QUrl location = redirectLocation(reply);
        EXPECT_TRUE(location.toString().startsWith(callbackUrl));
        EXPECT_EQ(formFields(location.fragment(QUrl::FullyEncoded)).value("error_code"), "otp_expired");
        // The PKCE flow also puts the error where the code would be.
        EXPECT_EQ(formFields(location.query(QUrl::FullyEncoded)).value("error_code"), c.pkce ? "otp_expired" : "");
    }

    // An hour after it was sent the link is dead.
    devstack.sql(QStringLiteral("UPDATE auth.one_time_tokens SET created_at = now() - interval '3601 seconds'"));
    // The token was set back by 3601 seconds, one past the hour of 3600. This link was never
    // opened, so it fails by age and not by earlier use.
    EXPECT_EQ(formFields(redirectLocation(auth.open(good)).fragment(QUrl::FullyEncoded)).value("error_code"),
              "otp_expired");
}

TEST_F(AuthLinksTest, SignUpConfirmationWithPkceEndsInASession)
{
    // Must be switched on before signing up; the sign-up then answers without tokens and leaves
    // the session to the link in the mail.
    devstack.setEmailConfirmation(true);
    const Pkce pkce = Pkce::make();
    const Devstack::Reply signedUp =
        auth.signUp(QStringLiteral("bea@example.com"), QStringLiteral("secret1"), {}, &pkce);
    ASSERT_EQ(signedUp.status, 200) << signedUp.body.toStdString();
    EXPECT_FALSE(signedUp.json.toObject().contains("access_token"));

    // The sign-up stored the challenge, so the link from the mail leads to a code and the verifier
    // kept here completes the flow.
    const QString code = codeOf(auth.open(auth.lastLink(QStringLiteral("bea@example.com"), QStringLiteral("signup"))));
    const Devstack::Reply session = auth.exchange(code, pkce.verifier);
    ASSERT_EQ(session.status, 200) << session.body.toStdString();
    // The session's user already counts as confirmed, which is also why the password sign-in below
    // is accepted.
    EXPECT_FALSE(session.json[QLatin1String("user")][QLatin1String("email_confirmed_at")].toString().isEmpty());
    EXPECT_EQ(auth.signIn(QStringLiteral("bea@example.com"), QStringLiteral("secret1")).status, 200);
}

TEST_F(AuthLinksTest, GoogleSignInWithPkceSignsInTheStandInGoogleAccount)
{
    const Pkce pkce = Pkce::make();
    // The provider step is answered at once with a redirect that already holds the code; its
    // status is 302, unlike the 303 of a mailed link.
    const Devstack::Reply redirected = auth.authorize(QStringLiteral("google"), &pkce);
    ASSERT_EQ(redirected.status, 302) << redirected.body.toStdString();
    const Devstack::Reply session = auth.exchange(codeOf(redirected), pkce.verifier);
    ASSERT_EQ(session.status, 200) << session.body.toStdString();
    const QJsonObject user = session.json[QLatin1String("user")].toObject();
    EXPECT_EQ(user.value("email").toString(), "google.user@devstack.local");
    EXPECT_EQ(user["app_metadata"]["provider"].toString(), "google");
    const QJsonArray identities = user.value("identities").toArray();
    ASSERT_EQ(identities.size(), 1);
    EXPECT_EQ(identities.at(0)[QLatin1String("provider")].toString(), "google");

    // The same account every time, and a password cannot reach it.
    const Pkce again = Pkce::make();
    const Devstack::Reply second =
        auth.exchange(codeOf(auth.authorize(QStringLiteral("google"), &again)), again.verifier);
    EXPECT_EQ(second.json[QLatin1String("user")][QLatin1String("id")], user.value("id"));
    // Even an empty password gets the ordinary refusal for wrong credentials.
    EXPECT_EQ(errorCode(auth.signIn(QStringLiteral("google.user@devstack.local"), QString())), "invalid_credentials");
}

TEST_F(AuthLinksTest, GoogleSignInWithoutPkceUsesTheFragment)
{
    const Devstack::Reply redirected = auth.authorize(QStringLiteral("google"), nullptr);
    ASSERT_EQ(redirected.status, 302);
    const auto fragment = formFields(redirectLocation(redirected).fragment(QUrl::FullyEncoded));
    EXPECT_FALSE(fragment.value("refresh_token").isEmpty());
    // A provider sign-in names no type, whereas a recovery link does; the app can tell by this
    // whether to ask for a new password.
    EXPECT_FALSE(fragment.contains("type"));
    EXPECT_EQ(verifiedClaims(devstack, fragment.value("access_token")).value("app_metadata")["provider"].toString(),
              "google");
}

TEST_F(AuthLinksTest, AuthorizeRefusesWhatItCannotServe)
{
    const Devstack::Reply provider = auth.authorize(QStringLiteral("github"), nullptr);
    EXPECT_EQ(provider.status, 400);
    EXPECT_EQ(errorCode(provider), "validation_failed");
    EXPECT_EQ(provider.json[QLatin1String("msg")].toString(), "Unsupported provider: provider is not enabled");

    // Written out by hand because the helper takes a complete pair, and this request needs a
    // malformed challenge.
    const Devstack::Reply challenge = devstack.request(
        "GET", "/auth/v1/authorize?provider=google&code_challenge=too-short&code_challenge_method=s256");
    EXPECT_EQ(challenge.status, 400);
    EXPECT_EQ(errorCode(challenge), "validation_failed");
    // The challenge is checked before anything is stored, so a refused request leaves no flow
    // behind.
    EXPECT_TRUE(devstack.sql(QStringLiteral("SELECT 1 FROM auth.flow_state")).isEmpty());
}

} // namespace
