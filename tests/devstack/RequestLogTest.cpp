// The request log that tests read: what each request asked for, with every
// secret masked before it is stored.
#include "devstack/core/RequestLog.h"
#include "support/Devstack.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace wenu::devstack;

namespace {

// One row of the table below: the query and body go into the log, and the two logged texts are
// what must come out of it. Where the expected texts equal the input, the row checks that nothing
// is masked by mistake.
struct MaskCase
{
    // Becomes the last part of the test's name through the lambda at the end of the table, so it
    // must be unique there and hold no blanks or punctuation.
    const char *name;
    const char *query; // as on the wire
    const char *body;
    const char *loggedQuery;
    const char *loggedBody;
};

class RequestLogMasks : public testing::TestWithParam<MaskCase>
{
};

TEST_P(RequestLogMasks, Secrets)
{
    RequestLog log;
    log.append(LoggedRequest{QStringLiteral("POST"), QStringLiteral("/x"), QString::fromUtf8(GetParam().query),
                             QString::fromUtf8(GetParam().body)});
    // Stops the test on a wrong count, since the next lines index entry 0.
    ASSERT_EQ(log.entries().size(), 1);
    EXPECT_EQ(log.entries()[0].query, QString::fromUtf8(GetParam().loggedQuery));
    EXPECT_EQ(log.entries()[0].body, QString::fromUtf8(GetParam().loggedBody));
}

// The PasswordGrant password holds an escaped quote, so its mask has to run past it to the real
// closing quote, and the blanks around the colon must survive. In FormBody the password p%26q
// carries an encoded ampersand, which must not end the value early. In QueryDecodedAndMasked a%20b
// is logged with a plain blank, while apikey and token lose their values.
INSTANTIATE_TEST_SUITE_P(
    Cases, RequestLogMasks,
    testing::Values(
        MaskCase{"PasswordGrant", "grant_type=password", R"({"email":"a@b.c", "password" : "hunter\"2"})",
                 "grant_type=password", R"({"email":"a@b.c", "password" : "***"})"},
        MaskCase{"NestedTokensKeepTheRest", "",
                 R"({"session":{"access_token":"eyJ.x.y","refresh_token":"r1","user":{"id":"u"}},"code":"c-1"})", "",
                 R"({"session":{"access_token":"***","refresh_token":"***","user":{"id":"u"}},"code":"***"})"},
        MaskCase{"PkceExchange", "grant_type=pkce", R"({"auth_code":"x","code_verifier":"v"})", "grant_type=pkce",
                 R"({"auth_code":"***","code_verifier":"***"})"},
        // Names that merely contain a secret's name are no secrets.
        MaskCase{"SimilarNames", "zipcode=12345&codes=1", R"({"zipcode":"12345","passwords_used":"2"})",
                 "zipcode=12345&codes=1", R"({"zipcode":"12345","passwords_used":"2"})"},
        MaskCase{"QueryDecodedAndMasked", "select=*,projects(name)&name=eq.a%20b&apikey=eyJ.k.s&token=t", "",
                 "select=*,projects(name)&name=eq.a b&apikey=***&token=***", ""},
        MaskCase{"FormBody", "", "grant_type=password&username=a&password=p%26q", "",
                 "grant_type=password&username=a&password=***"},
        MaskCase{"PlainText", "", "password is not a field here", "", "password is not a field here"}),
    [](const testing::TestParamInfo<MaskCase> &info) { return std::string(info.param.name); });

TEST(RequestLogOverHttp, RecordsRequestsMaskedAndLeavesOutItsOwnEndpoints)
{
    Devstack devstack;
    devstack.request("POST", QStringLiteral("/auth/v1/token?grant_type=password"),
                     R"({"email":"a@example.com","password":"hunter2"})",
                     {{"apikey", devstack.anonKey().toLatin1()}, {"Content-Type", "application/json"}});
    devstack.request("GET", QStringLiteral("/rest/v1/items?select=*&apikey=") + devstack.anonKey(), {}, {});
    // Runs before the log is read, yet two entries are expected below: the helper's own calls must
    // leave no trace.
    devstack.emails();

    const QJsonArray log = devstack.requestLog();
    ASSERT_EQ(log.size(), 2) << QJsonDocument(log).toJson().toStdString();
    const QJsonObject token = log[0].toObject();
    EXPECT_EQ(token.value(QStringLiteral("method")).toString(), QStringLiteral("POST"));
    EXPECT_EQ(token.value(QStringLiteral("path")).toString(), QStringLiteral("/auth/v1/token"));
    EXPECT_EQ(token.value(QStringLiteral("query")).toString(), QStringLiteral("grant_type=password"));
    EXPECT_EQ(token.value(QStringLiteral("body")).toString(),
              QStringLiteral(R"({"email":"a@example.com","password":"***"})"));
    const QJsonObject items = log[1].toObject();
    EXPECT_EQ(items.value(QStringLiteral("method")).toString(), QStringLiteral("GET"));
    EXPECT_EQ(items.value(QStringLiteral("query")).toString(), QStringLiteral("select=*&apikey=***"));

    // The whole text is searched as well, so a secret that slipped into a field not compared above
    // is still found.
    const QByteArray text = QJsonDocument(log).toJson();
    EXPECT_FALSE(text.contains("hunter2"));
    EXPECT_FALSE(text.contains(devstack.anonKey().toLatin1()));

    devstack.clearRequestLog();
    EXPECT_TRUE(devstack.requestLog().isEmpty());
}

} // namespace

TEST(RequestLogBytes, KeepsTheNewestEntriesWithinItsSize)
{
    RequestLog log;
    log.setMaximumBytes(10000);
    // The bodies are 201 or 202 characters long, 20190 in total and so about twice the limit:
    // older entries have to give way while number 99 stays.
    for (int i = 0; i < 100; ++i)
        log.append(LoggedRequest{"POST", "/rest/v1/items", "", QString::number(i) + QString(200, 'x')});
    EXPECT_LE(log.bytes(), 10000);
    ASSERT_FALSE(log.entries().isEmpty());
    EXPECT_TRUE(log.entries().last().body.startsWith("99"));
    EXPECT_LT(log.entries().size(), 100);

    // A body larger than the whole log is noted, not kept.
    log.append(LoggedRequest{"POST", "/rest/v1/items", "", QString(20000, 'y')});
    // The note put in place of the body counts towards the limit like other text and is short
    // enough to fit, so the entry stays in the log as the newest one.
    EXPECT_LE(log.bytes(), 10000);
    EXPECT_EQ(log.entries().last().body, "(body of 20000 bytes not kept)");
    log.clear();
    EXPECT_EQ(log.bytes(), 0);
}

TEST(RequestLogOverHttp, KeepsNoBodyOfARefusedRequest)
{
    Devstack devstack;
    // Adds up to 100011 bytes: 9 before the run of z, 100000 in it and 2 after.
    const QByteArray body = R"({"name":")" + QByteArray(100000, 'z') + R"("})";
    const auto refused =
        devstack.request("POST", "/rest/v1/items", body, {{"apikey", "wrong"}, {"Content-Type", "application/json"}});
    EXPECT_EQ(refused.status, 401);
    const QJsonArray log = devstack.requestLog();
    // The refused request is still listed; what must be missing is its body.
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].toObject().value("body").toString(), "");
}
