// The admin endpoints that tests and scripts use: creating users as the hosted
// admin API does, the stand-in's settings, refusing chosen requests, and
// unknown paths.
#include "support/Devstack.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <optional>

namespace {

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

TEST(AdminUsers, CreatesTheUserWithHashedPasswordAndTheirRows)
{
    Devstack devstack;
    const QJsonObject metadata{{QStringLiteral("display_name"), QStringLiteral("Ada")}};
    // The address goes in with capitals and is expected back in lower case, which is what lets a
    // later request in another case be recognised as the same address.
    const auto reply = devstack.request("POST", QStringLiteral("/auth/v1/admin/users"),
                                        json({{QStringLiteral("email"), QStringLiteral("Ada@Example.com")},
                                              {QStringLiteral("password"), QStringLiteral("s3cret-pw")},
                                              {QStringLiteral("email_confirm"), true},
                                              {QStringLiteral("user_metadata"), metadata}}),
                                        devstack.serviceHeaders());
    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    const QJsonObject user = reply.json.toObject();
    const QString id = user.value(QStringLiteral("id")).toString();
    EXPECT_EQ(user.value(QStringLiteral("email")).toString(), QStringLiteral("ada@example.com"));
    EXPECT_EQ(user.value(QStringLiteral("user_metadata")).toObject(), metadata);
    EXPECT_TRUE(user.value(QStringLiteral("email_confirmed_at")).isString());
    EXPECT_EQ(user.value(QStringLiteral("identities"))
                  .toArray()
                  .at(0)
                  .toObject()
                  .value(QStringLiteral("provider"))
                  .toString(),
              QStringLiteral("email"));

    // Hashing the password with the stored hash as salt gives that same hash again when the
    // password is right, so the database can do the comparison and the test needs no fixed hash.
    const auto stored =
        devstack.sql(QStringLiteral("SELECT encrypted_password, "
                                    "encrypted_password = crypt('s3cret-pw', encrypted_password) AS matches "
                                    "FROM auth.users WHERE id = ?::uuid"),
                     {id});
    ASSERT_EQ(stored.size(), 1);
    // Hashes made by bcrypt start with this prefix; a password stored as plain text would fail
    // here.
    EXPECT_TRUE(
        stored[0].toObject().value(QStringLiteral("encrypted_password")).toString().startsWith(QLatin1String("$2")));
    EXPECT_TRUE(stored[0].toObject().value(QStringLiteral("matches")).toBool());

    // Each subquery has its own placeholder, so the id is bound twice. A count of 1 shows that
    // creating the user made the row, and made it once.
    const auto rows =
        devstack.sql(QStringLiteral("SELECT (SELECT count(*) FROM profiles WHERE user_id = ?::uuid) AS profiles, "
                                    "(SELECT count(*) FROM user_flow_flags WHERE user_id = ?::uuid) AS flags"),
                     {id, id});
    EXPECT_EQ(rows[0].toObject().value(QStringLiteral("profiles")).toInt(), 1);
    EXPECT_EQ(rows[0].toObject().value(QStringLiteral("flags")).toInt(), 1);
}

TEST(AdminUsers, UnconfirmedUserHasNoConfirmationTime)
{
    Devstack devstack;
    const auto user = devstack.createUser(QStringLiteral("new@example.com"), QStringLiteral("password123"), {}, false);
    const auto rows =
        devstack.sql(QStringLiteral("SELECT email_confirmed_at FROM auth.users WHERE id = ?::uuid"), {user.id});
    ASSERT_EQ(rows.size(), 1);
    // isNull is true for a JSON null but not for an absent key, so a misspelt column name would
    // fail here instead of passing unnoticed.
    EXPECT_TRUE(rows[0].toObject().value(QStringLiteral("email_confirmed_at")).isNull());
}

TEST(AdminUsers, RefusesBadInputAndAnAddressTakenInAnyCase)
{
    Devstack devstack;
    devstack.createUser(QStringLiteral("taken@example.com"));
    // One case for each reason to refuse: an address that differs from a stored one in case alone,
    // one without an at sign, and a body with no password. The status and the error code are both
    // checked, as two of the cases share the same pair.
    const struct
    {
        QJsonObject body;
        int status;
        const char *errorCode;
    } cases[] = {
        {{{QStringLiteral("email"), QStringLiteral("TAKEN@example.com")},
          {QStringLiteral("password"), QStringLiteral("x1234567")}},
         422,
         "email_exists"},
        {{{QStringLiteral("email"), QStringLiteral("no-at-sign")},
          {QStringLiteral("password"), QStringLiteral("x1234567")}},
         400,
         "validation_failed"},
        {{{QStringLiteral("email"), QStringLiteral("b@example.com")}}, 400, "validation_failed"},
    };
    for (const auto &c : cases) {
        const auto reply =
            devstack.request("POST", QStringLiteral("/auth/v1/admin/users"), json(c.body), devstack.serviceHeaders());
        EXPECT_EQ(reply.status, c.status) << reply.body.toStdString();
        EXPECT_EQ(reply.json.toObject().value(QStringLiteral("error_code")).toString(), QLatin1String(c.errorCode));
    }
    // The single row is the user created at the start, so none of the refused requests stored
    // anything.
    EXPECT_EQ(devstack.sql(QStringLiteral("SELECT id FROM auth.users")).size(), 1);
}

TEST(AdminSettings, TakesKnownSettingsAndRefusesWrongTypes)
{
    Devstack devstack;
    // Takes raw bytes instead of a JSON object so that a body that does not parse can be sent too.
    const auto put = [&](const QByteArray &body) {
        return devstack.request("PUT", QStringLiteral("/devstack/v1/settings"), body, devstack.serviceHeaders()).status;
    };
    // The four refusals cover text for a number, a number below the allowed range, a number for a
    // boolean, and a body that is not JSON.
    EXPECT_EQ(put(R"({"access_token_lifetime_seconds":"soon"})"), 400);
    EXPECT_EQ(put(R"({"access_token_lifetime_seconds":0})"), 400);
    EXPECT_EQ(put(R"({"email_confirmation":1})"), 400);
    EXPECT_EQ(put("not json"), 400);
    EXPECT_EQ(put(R"({"access_token_lifetime_seconds":5,"email_confirmation":true})"), 204);
    // The same through the fixture, which checks the answer itself.
    devstack.setAccessTokenLifetime(60);
    devstack.setEmailConfirmation(false);
}

// A test makes the stand-in refuse the next few requests of one method and
// path, as a brief outage would; only the service key may ask for it.
TEST(AdminRefusals, RefuseOnlyTheNamedRequestsAsOftenAsAskedAndWriteNothing)
{
    // Held in an optional so the test can end this fixture and build another in the same scope.
    // The lambdas below capture the optional by reference and reach whatever it holds when they
    // are called.
    std::optional<Devstack> devstack(std::in_place);
    const Devstack::User ada = devstack->createUser(QStringLiteral("ada@example.test"));
    const auto asAda = devstack->userHeaders(devstack->accessTokenFor(ada));
    const auto ask = [&](const QByteArray &body, const QList<QPair<QByteArray, QByteArray>> &headers) {
        return devstack->request("POST", QStringLiteral("/devstack/v1/refusals"), body, headers).status;
    };
    // A signed-in user is known but not allowed, which gives 403; a request without any
    // credentials gives 401.
    EXPECT_EQ(ask(R"({"method":"GET","path":"/rest/v1/items"})", asAda), 403) << "a user may not";
    EXPECT_EQ(ask(R"({"method":"GET","path":"/rest/v1/items"})", {}), 401);
    // Five bodies that must be refused even with the service key: a method and a path that cannot
    // be chosen, a count just outside each end of the range (0 and 101), and a body that is not
    // JSON.
    for (const QByteArray body :
         {QByteArray(R"({"method":"PUT","path":"/rest/v1/items"})"),
          QByteArray(R"({"method":"POST","path":"/auth/v1/token"})"),
          QByteArray(R"({"method":"GET","path":"/rest/v1/items","times":0})"),
          QByteArray(R"({"method":"GET","path":"/rest/v1/items","times":101})"), QByteArray("not json")})
        EXPECT_EQ(ask(body, devstack->serviceHeaders()), 400) << body.toStdString();

    const auto read = [&] { return devstack->request("GET", QStringLiteral("/rest/v1/items?select=id"), {}, asAda); };
    // The row names its owner and is sent with that user's own token; only the status is returned,
    // since the stored rows are counted later through read().
    const auto insert = [&](const QString &name) {
        return devstack
            ->request("POST", QStringLiteral("/rest/v1/items"),
                      json({{QStringLiteral("user_id"), ada.id},
                            {QStringLiteral("type"), QStringLiteral("task")},
                            {QStringLiteral("name"), name}}),
                      asAda)
            .status;
    };
    // Two refusals are armed side by side, two for reading and one for inserting. The inserts
    // below come first and must not use up those meant for reads, although the path is the same.
    devstack->refuseNext("GET", QStringLiteral("/rest/v1/items"), 2);
    devstack->refuseNext("POST", QStringLiteral("/rest/v1/items"));
    EXPECT_EQ(insert(QStringLiteral("Refused")), 503);
    EXPECT_EQ(insert(QStringLiteral("Stored")), 201);
    EXPECT_EQ(devstack->request("GET", QStringLiteral("/rest/v1/projects?select=id"), {}, asAda).status, 200)
        << "another path is answered";
    // Spends the first of the two read refusals. The second read spends the other, and the third
    // is answered normally.
    const auto refused = read();
    EXPECT_EQ(refused.status, 503);
    EXPECT_EQ(refused.json.toObject().value(QStringLiteral("code")).toString(), QStringLiteral("PGRST000"));
    EXPECT_EQ(read().status, 503);
    const auto answered = read();
    EXPECT_EQ(answered.status, 200);
    EXPECT_EQ(answered.json.toArray().size(), 1) << "the refused insert wrote nothing";

    // A reset forgets refusals not yet used.
    devstack->refuseNext("GET", QStringLiteral("/rest/v1/items"));
    devstack.reset();
    // The refusal armed just above is still unused here, so the 200 at the end shows that it did
    // not carry over into the new fixture. A new user is created because the earlier one belonged
    // to the fixture that has ended.
    devstack.emplace();
    const Devstack::User grace = devstack->createUser(QStringLiteral("grace@example.test"));
    EXPECT_EQ(devstack
                  ->request("GET", QStringLiteral("/rest/v1/items?select=id"), {},
                            devstack->userHeaders(devstack->accessTokenFor(grace)))
                  .status,
              200);
}

TEST(AdminEndpoints, StartEmptyAndAnswerUnknownPathsWithNotFound)
{
    Devstack devstack;
    EXPECT_TRUE(devstack.emails().isEmpty());
    // No connection is open at this point, so this checks that dropping none is accepted.
    devstack.dropRealtimeConnections();
    // Sent with the service key, so that the answer is about the path and not about missing
    // credentials.
    const auto reply = devstack.request("GET", QStringLiteral("/no/such/path"), {}, devstack.serviceHeaders());
    EXPECT_EQ(reply.status, 404);
}

// A request still running from a previous test holds a table the reset must
// truncate and then waits for one the reset already holds. PostgreSQL breaks
// the deadlock by failing the reset, which must try again instead of failing.
TEST(AdminEndpoints, ResetOutlivesADeadlockWithAStillRunningRequest)
{
    Devstack devstack;
    const Devstack::Database where = devstack.database();
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("still-running"));
    database.setHostName(where.host);
    database.setPort(where.port);
    database.setDatabaseName(where.name);
    database.setUserName(where.user);
    ASSERT_TRUE(database.open()) << database.lastError().text().toStdString();
    {
        // The inner block ends the query's life before the connection is removed below; Qt expects
        // no query to be using a connection at that point.
        QSqlQuery running(database);
        // The reset, waiting longer, is the one PostgreSQL picks to fail.
        ASSERT_TRUE(running.exec(QStringLiteral("SET deadlock_timeout = '30s'")));
        ASSERT_TRUE(running.exec(QStringLiteral("BEGIN")));
        // Even a plain read locks the table until the transaction ends, and that lock conflicts
        // with the exclusive one that truncating needs. The reset therefore stops when it reaches
        // this table.
        ASSERT_TRUE(running.exec(QStringLiteral("SELECT count(*) FROM public.notes")));

        QNetworkAccessManager network;
        QNetworkRequest post(QUrl(devstack.baseUrl().toString() + QStringLiteral("/devstack/v1/reset")));
        for (const auto &[name, value] : devstack.serviceHeaders())
            post.setRawHeader(name, value);
        // Must not block: the reset waits for a lock held by this very thread, which has to go on
        // running to complete the deadlock and later release it. The request proceeds while events
        // are processed below.
        QNetworkReply *reset = network.post(post, QByteArray());

        // Once the reset waits for the notes, read a table it already holds.
        QString held;
        // Shared by both waiting loops, so the test spends at most about 20 seconds in them
        // together.
        const QDeadlineTimer deadline(20000);
        while (held.isEmpty() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            // Finds a session that is waiting for the notes table and picks one ordinary table it
            // has already locked exclusively. Looking it up avoids relying on the order in which
            // the reset takes its tables. The name comes back quoted for use in SQL, and there is
            // no row until the reset is really waiting.
            const QJsonArray rows = devstack.sql(QStringLiteral(
                "SELECT format('%I.%I', n.nspname, c.relname) AS name FROM pg_locks l "
                "JOIN pg_class c ON c.oid = l.relation JOIN pg_namespace n ON n.oid = c.relnamespace "
                "WHERE l.granted AND l.mode = 'AccessExclusiveLock' AND c.relkind = 'r' "
                "AND n.nspname IN ('public', 'auth') AND l.pid IN "
                "(SELECT pid FROM pg_locks WHERE NOT granted AND relation = 'public.notes'::regclass) LIMIT 1"));
            if (!rows.isEmpty())
                held = rows.first()[QLatin1String("name")].toString();
        }
        ASSERT_FALSE(held.isEmpty()) << "the reset never waited for the notes";
        // This closes the circle: this session holds the notes and wants the other table, the
        // reset holds that table and wants the notes. The read blocks until PostgreSQL cancels the
        // reset, and must then succeed.
        EXPECT_TRUE(running.exec(QStringLiteral("SELECT count(*) FROM ") + held))
            << running.lastError().text().toStdString();
        // Releases the notes. Without it the repeated reset would stop at the same table again and
        // the loop below would run to its deadline.
        ASSERT_TRUE(running.exec(QStringLiteral("COMMIT")));

        while (!reset->isFinished() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // If the deadline passed first, there is no status yet and the value read is 0, so a reset
        // that hangs fails here as well.
        EXPECT_EQ(reset->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 204)
            << reset->readAll().toStdString();
    }
    database.close();
    // The variable is itself a handle on the connection. It is emptied first because Qt warns when
    // a connection is removed while a handle still refers to it.
    database = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("still-running"));
}

} // namespace
