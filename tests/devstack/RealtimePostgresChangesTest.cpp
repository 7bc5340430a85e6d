/*
 * Runs row-change subscriptions end to end: a client joins a channel with a postgres_changes
 * config, SQL updates a flags row, and the resulting message is read back from the socket. The
 * fixture holds one Devstack with two users; connect opens a socket, subscribe joins and consumes
 * both confirmations, and setInsights makes the change. A subscription has to be confirmed before
 * the update, since only then is the server listening. Identity comes from the token given at the
 * join, so the same row can be tried as its owner, as another user and without a token.
 */
#include "PhoenixTestClient.h"
#include "support/Devstack.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString text(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toString();
}

// An absent message becomes an empty object, so a missing answer fails the comparisons that follow
// instead of dereferencing an empty optional.
QJsonObject payloadOf(const std::optional<QJsonObject> &message)
{
    return message ? message->value(QStringLiteral("payload")).toObject() : QJsonObject();
}

// A join config as the insights channel sends it: updates of one user's flags row.
QJsonObject flagsConfig(const QString &userId, const QString &table = QStringLiteral("user_flow_flags"))
{
    QJsonObject config = broadcastConfig(false, false);
    // The filter is a column, an operator and a value in one string: for user id 7 it reads
    // user_id=eq.7.
    config.insert(QStringLiteral("postgres_changes"),
                  QJsonArray{QJsonObject{{QStringLiteral("event"), QStringLiteral("UPDATE")},
                                         {QStringLiteral("schema"), QStringLiteral("public")},
                                         {QStringLiteral("table"), table},
                                         {QStringLiteral("filter"), QStringLiteral("user_id=eq.") + userId}}});
    return config;
}

qsizetype countChanges(const QList<QJsonObject> &messages)
{
    return std::count_if(messages.begin(), messages.end(), [](const QJsonObject &message) {
        return text(message, "event") == QStringLiteral("postgres_changes");
    });
}

class RealtimePostgresChanges : public ::testing::Test
{
protected:
    std::unique_ptr<PhoenixTestClient> connect()
    {
        auto client = std::make_unique<PhoenixTestClient>(realtimeUrl(dev.baseUrl(), dev.anonKey()));
        // A fatal assertion needs a void function, so a failed open is only recorded here and the
        // client is returned all the same.
        EXPECT_TRUE(client->open());
        return client;
    }

    // Joins and waits until the server listens for the rows; the subscription's id.
    qint64 subscribe(PhoenixTestClient &client, const QString &topic, const QJsonObject &config,
                     const std::optional<QString> &token)
    {
        const QJsonObject reply = client.joinAndWait(topic, config, token).value_or(QJsonObject());
        EXPECT_EQ(text(reply, "status"), QStringLiteral("ok"));
        // The ok reply only accepts the join. Whether the rows are being listened for is told by
        // this later system message, so an update made before it could be missed.
        const QJsonObject system = payloadOf(client.take(topic, QStringLiteral("system")));
        EXPECT_EQ(text(system, "message"), QStringLiteral("Subscribed to PostgreSQL"));
        EXPECT_EQ(text(system, "status"), QStringLiteral("ok"));
        return reply.value(QStringLiteral("response"))
            .toObject()
            .value(QStringLiteral("postgres_changes"))
            .toArray()
            .first()
            .toObject()
            .value(QStringLiteral("id"))
            .toInteger();
    }

    void setInsights(const Devstack::User &user, const QJsonValue &insights)
    {
        // A QJsonDocument takes only an array or an object at its top, so the value travels as the
        // one element of an array and the SQL picks it out with ->0. A null thus goes as [null]
        // and is stored as a JSON null, not an SQL NULL.
        const QString json = QString::fromUtf8(QJsonDocument(QJsonArray{insights}).toJson(QJsonDocument::Compact));
        dev.sql(
            QStringLiteral("update public.user_flow_flags set cached_insights = (?::jsonb)->0 where user_id = ?::uuid"),
            {json, user.id});
    }

    // Members are initialised in the order of declaration, so the stack has to stand before the
    // users that are created through it.
    Devstack dev;
    Devstack::User alice = dev.createUser(QStringLiteral("alice@example.com"));
    Devstack::User bob = dev.createUser(QStringLiteral("bob@example.com"));
};

TEST_F(RealtimePostgresChanges, DeliversUpdatesOfTheUsersOwnRow)
{
    const QString topic = QStringLiteral("realtime:insights:") + alice.id;
    auto client = connect();
    // Joined by hand, not through subscribe, because the whole subscription entry of the reply is
    // checked and not just its id.
    const QJsonObject reply =
        client->joinAndWait(topic, flagsConfig(alice.id), dev.accessTokenFor(alice)).value_or(QJsonObject());
    const QJsonObject subscription = reply.value(QStringLiteral("response"))
                                         .toObject()
                                         .value(QStringLiteral("postgres_changes"))
                                         .toArray()
                                         .first()
                                         .toObject();
    EXPECT_EQ(text(subscription, "event"), QStringLiteral("UPDATE"));
    EXPECT_EQ(text(subscription, "table"), QStringLiteral("user_flow_flags"));
    EXPECT_EQ(text(subscription, "filter"), QStringLiteral("user_id=eq.") + alice.id);
    // The id has to exist before the loop, where each change is matched to this subscription by
    // it.
    ASSERT_TRUE(subscription.value(QStringLiteral("id")).isDouble());
    // The whole payload is compared, so an extra field fails too. The channel is named without the
    // realtime: prefix that the topic carries.
    EXPECT_EQ(payloadOf(client->take(topic, QStringLiteral("system"))),
              (QJsonObject{{QStringLiteral("channel"), QStringLiteral("insights:") + alice.id},
                           {QStringLiteral("extension"), QStringLiteral("postgres_changes")},
                           {QStringLiteral("message"), QStringLiteral("Subscribed to PostgreSQL")},
                           {QStringLiteral("status"), QStringLiteral("ok")}}));

    // The second value is larger than a NOTIFY payload may be.
    const QJsonValue values[] = {QJsonValue::Null,
                                 QJsonArray{QJsonObject{{QStringLiteral("title"), QStringLiteral("Plan the week")}}},
                                 QJsonArray{QString(12000, QLatin1Char('x'))}};
    for (const QJsonValue &value : values) {
        // The trace is cut to 60 bytes so that the 12000-character value does not flood the
        // output.
        SCOPED_TRACE(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).left(60).toStdString());
        // Each update is followed by its own take, so a change is compared with the value that
        // caused it.
        setInsights(alice, value);
        const QJsonObject change = payloadOf(client->take(topic, QStringLiteral("postgres_changes")));
        EXPECT_EQ(change.value(QStringLiteral("ids")), QJsonArray{subscription.value(QStringLiteral("id"))});
        const QJsonObject data = change.value(QStringLiteral("data")).toObject();
        EXPECT_EQ(text(data, "type"), QStringLiteral("UPDATE"));
        EXPECT_EQ(text(data, "schema"), QStringLiteral("public"));
        EXPECT_EQ(text(data, "table"), QStringLiteral("user_flow_flags"));
        EXPECT_FALSE(text(data, "commit_timestamp").isEmpty());
        const QJsonObject record = data.value(QStringLiteral("record")).toObject();
        EXPECT_EQ(text(record, "user_id"), alice.id);
        // In the round with null this tells a column sent as null from one that was left out.
        ASSERT_TRUE(record.contains(QStringLiteral("cached_insights")));
        EXPECT_EQ(record.value(QStringLiteral("cached_insights")), value);
        EXPECT_TRUE(data.value(QStringLiteral("old_record")).toObject().contains(QStringLiteral("id")));
        EXPECT_TRUE(data.value(QStringLiteral("columns"))
                        .toArray()
                        .contains(QJsonObject{{QStringLiteral("name"), QStringLiteral("cached_insights")},
                                              {QStringLiteral("type"), QStringLiteral("jsonb")}}));
    }
}

TEST_F(RealtimePostgresChanges, DeliversNothingTheSubscriberMayNotRead)
{
    const QString own = QStringLiteral("realtime:insights:") + alice.id;
    const QString snooping = QStringLiteral("realtime:insights:") + bob.id;
    auto aliceClient = connect();
    auto anonClient = connect();
    subscribe(*aliceClient, own, flagsConfig(alice.id), dev.accessTokenFor(alice));
    // Subscribing to Bob's row is confirmed like any other; what Alice may not read is withheld
    // change by change, not at the join.
    subscribe(*aliceClient, snooping, flagsConfig(bob.id), dev.accessTokenFor(alice));
    subscribe(*anonClient, own, flagsConfig(alice.id), std::nullopt);

    // Changes arrive in commit order: once Alice has her own, Bob's is past.
    setInsights(bob, QJsonArray{QStringLiteral("bob's")});
    // Bob's row is updated first on purpose: Alice's change then marks the point by which his
    // would have arrived.
    setInsights(alice, QJsonArray{QStringLiteral("alice's")});
    const QJsonObject data =
        payloadOf(aliceClient->take(own, QStringLiteral("postgres_changes"))).value(QStringLiteral("data")).toObject();
    EXPECT_EQ(text(data.value(QStringLiteral("record")).toObject(), "user_id"), alice.id);

    // Her own change has been taken out already, so zero means neither Bob's row on the snooping
    // topic nor a second copy of hers.
    EXPECT_EQ(countChanges(aliceClient->takeAllBeforeHeartbeat()), 0);
    // Nothing was taken from this client since it subscribed, so zero covers both updates, Alice's
    // included.
    EXPECT_EQ(countChanges(anonClient->takeAllBeforeHeartbeat()), 0);
}

TEST_F(RealtimePostgresChanges, RefusesTablesWhoseChangesAreNotReported)
{
    const QString topic = QStringLiteral("realtime:items:") + alice.id;
    auto client = connect();
    const QJsonObject reply =
        client->joinAndWait(topic, flagsConfig(alice.id, QStringLiteral("items")), dev.accessTokenFor(alice))
            .value_or(QJsonObject());
    // The join itself succeeds even for such a table; the refusal follows in the system message,
    // so an ok reply alone proves no subscription.
    EXPECT_EQ(text(reply, "status"), QStringLiteral("ok"));
    const QJsonObject system = payloadOf(client->take(topic, QStringLiteral("system")));
    EXPECT_EQ(text(system, "status"), QStringLiteral("error"));
    EXPECT_EQ(text(system, "extension"), QStringLiteral("postgres_changes"));
    EXPECT_TRUE(
        text(system, "message").startsWith(QStringLiteral("Unable to subscribe to changes with given parameters")));
}

} // namespace
