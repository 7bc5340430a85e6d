// The stand-in as a hostile client finds it: requests that used to crash it,
// redirect targets, addresses, NUL characters and signed-out tokens.
#include "AuthSupport.h"
#include "PhoenixTestClient.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Headers = QList<QPair<QByteArray, QByteArray>>;

// Serialises an object to a request body on one line, without added whitespace.
QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

class Hardening : public ::testing::Test
{
protected:
    Devstack devstack;
    AuthTestClient auth{devstack};
};

} // namespace

TEST_F(Hardening, DeeplyNestedRequestsAreRefusedAndTheServerLivesOn)
{
    // Wraps one name in the given number of embedded selects: nested(2) gives "a(a(b))". The text
    // is three characters per level plus one.
    const auto nested = [](int depth) {
        return QString::fromLatin1(QByteArray("a(").repeated(depth) + "b" + QByteArray(")").repeated(depth));
    };
    // Within the head limit the parser refuses it; the one that crashed the
    // server does not get past the head limit.
    const auto select =
        devstack.request("GET", "/rest/v1/projects?select=" + nested(100), {}, devstack.userHeaders({}));
    // At depth 100 the select is 301 characters, short enough to reach the parser, so the refusal
    // carries the parser's own code. At depth 35000 it is 105001 characters and is turned away for
    // its size with 413.
    EXPECT_EQ(select.status, 400);
    EXPECT_EQ(select.json["code"].toString(), "PGRST100");
    EXPECT_EQ(devstack.request("GET", "/rest/v1/projects?select=" + nested(35000), {}, devstack.userHeaders({})).status,
              413);

    // A hundred thousand arrays are opened and none is closed. The expected 400 rather than 413
    // shows that the body is refused for its content, not for its size.
    const auto body =
        devstack.request("POST", "/rest/v1/projects", QByteArray("[").repeated(100000), devstack.userHeaders({}));
    EXPECT_EQ(body.status, 400);

    // Checks both that the process is still there and that it still answers an ordinary request.
    EXPECT_TRUE(devstack.serverRunning());
    EXPECT_EQ(devstack.request("GET", "/rest/v1/projects?select=id", {}, devstack.userHeaders({})).status, 200);
}

namespace {

// One redirect target and whether the session may be sent to it.
struct RedirectCase
{
    const char *name;
    std::function<QString(const QString &site)> target;
    bool honoured;
};

// Takes the parameter through WithParamInterface because Hardening already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class RedirectAllowList : public Hardening, public ::testing::WithParamInterface<RedirectCase>
{
};

} // namespace

// Only the site, the program's callback and configured URLs receive a session;
// anything else falls back to the site, as the hosted allow-list does.
TEST_P(RedirectAllowList, DecidesWhereTheSessionGoes)
{
    const QString site = devstack.baseUrl().toString();
    const QString target = GetParam().target(site);
    // The target is percent-encoded so that its own "?", "&" or "#" stays part of the redirect_to
    // value instead of splitting the request's query.
    const auto reply = devstack.request("GET",
                                        "/auth/v1/authorize?provider=google&redirect_to="
                                            + QString::fromLatin1(QUrl::toPercentEncoding(target)));
    ASSERT_EQ(reply.status, 302) << reply.body.toStdString();
    const QString location = QString::fromUtf8(reply.header("Location"));
    // The fragment must follow the expected address directly. A refused target thus has to yield
    // exactly the site plus "#access_token=", and an honoured one may not have anything appended
    // before the fragment.
    EXPECT_TRUE(location.startsWith((GetParam().honoured ? target : site) + "#access_token="))
        << location.toStdString();

    // The e-mailed recovery link carries the same decision.
    devstack.createUser("reader@example.com");
    // The account has to exist first, since the link is read from the mail sent to it.
    auth.post("/auth/v1/recover?redirect_to=" + QString::fromLatin1(QUrl::toPercentEncoding(target)),
              {{"email", "reader@example.com"}});
    const QUrl link = auth.lastLink("reader@example.com", "recovery");
    // The query is passed on still encoded, so that formFields separates the fields before any "&"
    // inside the redirect value is decoded.
    EXPECT_EQ(formFields(link.query(QUrl::FullyEncoded)).value("redirect_to"), GetParam().honoured ? target : site);
}

// The refused cases include near misses that a plain prefix comparison would accept. In
// SiteAsUserInfo a site at host:5000 appears before an "@", where it is only user information and
// the real host comes after it. CallbackLookalike continues the permitted callback with ".evil".
// OtherPortOfTheHost differs from the site in the port alone. The last argument names each test,
// so the names must be unique and contain no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Devstack, RedirectAllowList,
    ::testing::Values(
        RedirectCase{"ProgramCallback", [](const QString &) { return QStringLiteral("wenudesktop://auth/callback"); },
                     true},
        RedirectCase{"PathOfTheSite", [](const QString &site) { return site + "/welcome"; }, true},
        RedirectCase{"OtherSite", [](const QString &) { return QStringLiteral("https://evil.example/steal"); }, false},
        RedirectCase{"Javascript", [](const QString &) { return QStringLiteral("javascript:alert(document.cookie)"); },
                     false},
        RedirectCase{"DataUrl", [](const QString &) { return QStringLiteral("data:text/html,<script>1</script>"); },
                     false},
        RedirectCase{
            "SiteAsUserInfo",
            [](const QString &site) { return QStringLiteral("http://%1@evil.example/").arg(QUrl(site).authority()); },
            false},
        RedirectCase{"CallbackLookalike",
                     [](const QString &) { return QStringLiteral("wenudesktop://auth/callback.evil"); }, false},
        RedirectCase{
            "OtherPortOfTheHost",
            [](const QString &site) { return QStringLiteral("http://127.0.0.1:%1/").arg(QUrl(site).port() + 1); },
            false}),
    [](const ::testing::TestParamInfo<RedirectCase> &info) { return std::string(info.param.name); });

TEST(RedirectSetting, AdditionalUrlsAreHonouredWithTheirWildcard)
{
    Devstack devstack({QStringLiteral("--additional-redirect-urls"),
                       QStringLiteral("https://app.example/auth/*,https://exact.example/done")});
    // Returns just the Location header; the checks below compare everything up to the "#" that
    // starts the fragment.
    const auto locationFor = [&](const QString &target) {
        return QString::fromUtf8(devstack
                                     .request("GET",
                                              "/auth/v1/authorize?provider=google&redirect_to="
                                                  + QString::fromLatin1(QUrl::toPercentEncoding(target)))
                                     .header("Location"));
    };
    EXPECT_TRUE(locationFor("https://app.example/auth/return").startsWith("https://app.example/auth/return#"));
    EXPECT_TRUE(locationFor("https://exact.example/done").startsWith("https://exact.example/done#"));
    // An entry without a star has to match in full: "/done/more" begins with the permitted "/done"
    // but still falls back to the site.
    EXPECT_TRUE(locationFor("https://exact.example/done/more").startsWith(devstack.baseUrl().toString() + "#"));
    // The host matches the starred entry, but the path lies outside "/auth/", so the star does not
    // cover it.
    EXPECT_TRUE(locationFor("https://app.example/other").startsWith(devstack.baseUrl().toString() + "#"));
}

namespace {

// One e-mail address and whether an account may be created with it.
struct AddressCase
{
    const char *name;
    QString address;
    bool valid;
};

class EmailAddresses : public Hardening, public ::testing::WithParamInterface<AddressCase>
{
};

} // namespace

// Each address goes through public sign-up with a password that is accepted elsewhere, so the
// address alone decides the result.
TEST_P(EmailAddresses, AreCheckedAsTheHostedServiceDoes)
{
    const auto reply = auth.signUp(GetParam().address, "password123");
    if (GetParam().valid) {
        EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
    } else {
        EXPECT_EQ(reply.status, 400) << reply.body.toStdString();
        EXPECT_EQ(errorCode(reply), "email_address_invalid");
    }
    // The admin API checks the same way.
    if (!GetParam().valid) {
        // Only invalid addresses are repeated here. A valid one was registered by the sign-up
        // above, so a second attempt would no longer test the address alone.
        const auto admin = devstack.request("POST", "/auth/v1/admin/users",
                                            json({{"email", GetParam().address}, {"password", "password123"}}),
                                            devstack.serviceHeaders());
        EXPECT_EQ(admin.status, 400) << admin.body.toStdString();
    }
}

// The lengths sit on both sides of the limits. A local part of 64 characters passes and one of 65
// does not. LongerThan255 comes to 310 characters: 2 for "a@", 300 for five labels, 4 for the dots
// between them and 4 for ".com". Its labels have 60 characters each, below the DNS limit of 63, so
// only the total length is at fault.
INSTANTIATE_TEST_SUITE_P(
    Devstack, EmailAddresses,
    ::testing::Values(AddressCase{"Plain", "first.last+tag@mail.example.com", true},
                      AddressCase{"LocalPartOf64", QString(64, 'a') + "@example.com", true},
                      AddressCase{"EmptyLabel", "a@b..c", false}, AddressCase{"Markup", "<script>@x.io", false},
                      AddressCase{"LocalPartOf5000", QString(5000, 'a') + "@example.com", false},
                      AddressCase{"LocalPartOf65", QString(65, 'a') + "@example.com", false},
                      AddressCase{"TwoAts", "a@b@example.com", false},
                      AddressCase{"UndottedDomain", "a@localhost", false},
                      AddressCase{"TrailingDot", "a@example.com.", false},
                      AddressCase{"LongerThan255",
                                  "a@" + QString(60, 'b') + "." + QString(60, 'c') + "." + QString(60, 'd') + "."
                                      + QString(60, 'e') + "." + QString(60, 'f') + ".com",
                                  false}),
    [](const ::testing::TestParamInfo<AddressCase> &info) { return std::string(info.param.name); });

namespace {

// One request carrying a value that cannot be stored as sent, and the two pieces of text its
// refusal must contain.
struct UncleanCase
{
    const char *name;
    QByteArray method;
    QString path;
    QByteArray body;
    bool withUser; // the signed-in user's headers; the anon key's otherwise
    // Looked up anywhere in the reply body, so it may be a phrase instead of a code, as in the
    // assistant's case.
    const char *code; // expected in the answer, with the field's name
    const char *field;
};

class UncleanValues : public Hardening, public ::testing::WithParamInterface<UncleanCase>
{
};

} // namespace

// A NUL would cut the value short in the database, and text that is no UTF-8
// cannot be stored as sent: both are refused before anything runs.
TEST_P(UncleanValues, AreRefusedUpFrontNamingTheField)
{
    // The sign-in and recovery cases send this same address, so they concern an account that
    // exists.
    const auto user = devstack.createUser("nul@example.com");
    const QString token = devstack.accessTokenFor(user);
    const Headers headers = GetParam().withUser ? devstack.userHeaders(token) : devstack.userHeaders({});
    Headers assistantHeaders{{"Authorization", "Bearer " + token.toLatin1()}, {"Content-Type", "application/json"}};
    // The path decides first: for an assistant route withUser has no effect.
    const bool assistant = GetParam().path.startsWith("/api/");
    const auto reply =
        devstack.request(GetParam().method, GetParam().path, GetParam().body, assistant ? assistantHeaders : headers);
    EXPECT_EQ(reply.status, 400) << reply.body.toStdString();
    EXPECT_TRUE(reply.body.contains(GetParam().code)) << reply.body.toStdString();
    EXPECT_TRUE(reply.body.contains(GetParam().field)) << reply.body.toStdString();
    // The refusal must not quote any statement, which would show that the value had got as far as
    // the database or that its SQL leaked into the answer.
    EXPECT_FALSE(reply.body.contains("SELECT") || reply.body.contains("INSERT")) << reply.body.toStdString();
    EXPECT_EQ(devstack.sql("SELECT count(*) AS n FROM items").at(0)["n"].toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Devstack, UncleanValues,
    ::testing::Values(UncleanCase{"RestFilterNul", "GET", "/rest/v1/items?name=eq.a%00b", {}, true, "PGRST100", "name"},
                      UncleanCase{
                          "RestFilterNotUtf8", "GET", "/rest/v1/items?name=eq.%FF", {}, true, "PGRST100", "name"},
                      UncleanCase{"RestBodyNul", "POST", "/rest/v1/items", R"({"name":"a\u0000b","type":"task"})", true,
                                  "22P05", "name"},
                      UncleanCase{"SignInPasswordNul", "POST", "/auth/v1/token?grant_type=password",
                                  R"({"email":"nul@example.com","password":"password123\u0000tail"})", false,
                                  "validation_failed", "password"},
                      UncleanCase{"AuthQueryNul", "POST", "/auth/v1/recover?redirect_to=a%00b",
                                  R"({"email":"nul@example.com"})", false, "validation_failed", "redirect_to"},
                      UncleanCase{"AssistantMessageNul", "POST", "/api/chat", R"({"message":"add a task\u0000"})", true,
                                  "must not contain NUL", "message"}),
    [](const ::testing::TestParamInfo<UncleanCase> &info) { return std::string(info.param.name); });

// Sends one distinctive password along several failing or unusual paths, then searches the whole
// output for its first word, which would also catch a password cut off at the NUL.
TEST_F(Hardening, ServerLogNeverCarriesThePassword)
{
    devstack.createUser("log@example.com", "Correct-Horse-9");
    // QString keeps an embedded NUL, so the text after it is sent too. The account's real password
    // is a different one, which makes this and the last sign-in fail.
    auth.signIn("log@example.com", QStringLiteral("Battery-Staple-7") + QChar(0) + "rest");
    auth.signUp("log2@example.com", QStringLiteral("Battery-Staple-7") + QChar(0));
    auth.signIn("log@example.com", "Battery-Staple-7");
    EXPECT_FALSE(devstack.serverOutput().contains("Battery")) << devstack.serverOutput().toStdString();
}

// The token is issued while the account still exists, so the missing account is the reason left
// for refusing it.
TEST_F(Hardening, DeletedUsersTokenIsAnInvalidTokenForTheAssistant)
{
    const auto user = devstack.createUser("gone@example.com");
    const QString token = devstack.accessTokenFor(user);
    devstack.sql("DELETE FROM auth.users WHERE id = ?::uuid", {user.id});
    const auto reply =
        devstack.request("POST", "/api/insights/dynamic", R"({"forceRefresh":true})",
                         {{"Authorization", "Bearer " + token.toLatin1()}, {"Content-Type", "application/json"}});
    EXPECT_EQ(reply.status, 401) << reply.body.toStdString();
    EXPECT_EQ(reply.json["error"].toString(), "Invalid or expired token");
}

// A sign-out ends the session's tokens everywhere, not only at /auth/v1/user,
// and the realtime channels opened with them close.
TEST_F(Hardening, SignedOutTokensAreRefusedEverywhere)
{
    devstack.createUser("out@example.com", "password123");
    // Two sign-ins give the same user two separate sessions. One is ended below, and the other
    // shows that nothing else was.
    const QString token = auth.session("out@example.com", "password123").value("access_token").toString();
    const QString other = auth.session("out@example.com", "password123").value("access_token").toString();
    // The user's id is read from the token's "sub" claim, because the topic is named after it.
    const QJsonObject claims = verifiedClaims(devstack, token);
    const QString topic = "realtime:sync:" + claims.value("sub").toString();

    PhoenixTestClient open(realtimeUrl(devstack.baseUrl(), devstack.anonKey()));
    ASSERT_TRUE(open.open());
    ASSERT_EQ(open.joinAndWait(topic, broadcastConfig(false, false, true), token)
                  .value_or(QJsonObject())["status"]
                  .toString(),
              "ok");
    // Joins the same topic with the other session's token, so both channels belong to one user and
    // differ only in their session.
    PhoenixTestClient pusher(realtimeUrl(devstack.baseUrl(), devstack.anonKey()));
    ASSERT_TRUE(pusher.open());
    ASSERT_EQ(pusher.joinAndWait(topic, broadcastConfig(false, false, true), other)
                  .value_or(QJsonObject())["status"]
                  .toString(),
              "ok");

    // The "local" scope ends only the session this token belongs to; the final request relies on
    // that.
    ASSERT_EQ(auth.logout(token, "local").status, 204);

    // The refusals differ by service: the REST and assistant routes answer 401, the auth service
    // 403.
    EXPECT_EQ(devstack.request("GET", "/rest/v1/items?select=id", {}, devstack.userHeaders(token)).status, 401);
    const auto chat =
        devstack.request("POST", "/api/chat", R"({"message":"hi"})",
                         {{"Authorization", "Bearer " + token.toLatin1()}, {"Content-Type", "application/json"}});
    EXPECT_EQ(chat.status, 401) << chat.body.toStdString();
    EXPECT_EQ(auth.user(token).status, 403);

    // The channel opened with it is told and closed.
    EXPECT_TRUE(open.take(topic, "system").has_value());
    // Taken after the system message, so the client is told the reason before the channel closes.
    EXPECT_TRUE(open.take(topic, "phx_close").has_value());
    // A new join with it fails.
    PhoenixTestClient late(realtimeUrl(devstack.baseUrl(), devstack.anonKey()));
    ASSERT_TRUE(late.open());
    // A new connection rules out that the refusal comes from the channel just closed.
    EXPECT_EQ(late.joinAndWait(topic, broadcastConfig(false, false, true), token)
                  .value_or(QJsonObject())["status"]
                  .toString(),
              "error");
    // So does pushing it onto a channel of another session.
    pusher.push(topic, "access_token", {{"access_token", token}});
    // This channel was joined with a token that is still good, so the signed-out token pushed onto
    // it is what closes it.
    EXPECT_TRUE(pusher.take(topic, "phx_close").has_value());

    // The other session goes on working.
    EXPECT_EQ(devstack.request("GET", "/rest/v1/items?select=id", {}, devstack.userHeaders(other)).status, 200);
}
