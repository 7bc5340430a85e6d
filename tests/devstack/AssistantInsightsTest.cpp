/*
 * Drives the assistant's insights endpoints as two users, each with an own client and token, to
 * show that lists, removals and cache times stay separate per user. Rows go straight into the
 * database with SQL, are read back as replies of the dynamic endpoint, and are compared with the
 * list stored in the user's flags row. That row is examined by content and by version, because a
 * needless rewrite with equal values would still count as a change. Tests that expect a change, or
 * none, therefore take their snapshots after the inserts and a first fetch, but before the
 * removal.
 */
#include "AssistantSupport.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

class AssistantInsightsTest : public ::testing::Test
{
protected:
    // Members are built in the order of declaration: the users are created in the devstack, and
    // the clients need the devstack and a token of their user. The clients keep a reference to the
    // devstack, so it has to be declared first and thus be destroyed last.
    Devstack devstack;
    Devstack::User anna = devstack.createUser(QStringLiteral("anna@example.com"));
    Devstack::User ben = devstack.createUser(QStringLiteral("ben@example.com"));
    AssistantTestClient annasAssistant{devstack, devstack.accessTokenFor(anna)};
    AssistantTestClient bensAssistant{devstack, devstack.accessTokenFor(ben)};

    // Writes one row without going through the assistant. Title and prompt are derived from the
    // id, so "a" gives "Title of a", and the observation is bound twice, which fills both
    // observation and action_question with the same text or leaves both NULL. The bound values
    // must keep the order of the placeholders.
    void addInsight(const Devstack::User &user, const QString &id, int sortOrder, const QVariant &observation,
                    const QString &action = QStringLiteral("{}"))
    {
        devstack.sql(
            QStringLiteral("INSERT INTO assistant.insights (id, user_id, title, icon, system_prompt, goal,"
                           " observation, action_question, action, sort_order)"
                           " VALUES (?, CAST(? AS uuid), ?, 'lightbulb', ?, 'A goal', ?, ?, CAST(? AS jsonb), ?)"),
            {id, user.id, QStringLiteral("Title of ") + id, QStringLiteral("Prompt of ") + id, observation, observation,
             action, sortOrder});
    }

    // Always sends forceRefresh, also when it is false. A status other than 200 marks the test as
    // failed but does not end it, so the caller still gets an object, possibly an empty one.
    QJsonObject fetch(const AssistantTestClient &client, bool forceRefresh = false) const
    {
        const Devstack::Reply reply =
            client.post(QStringLiteral("/api/insights/dynamic"), {{QStringLiteral("forceRefresh"), forceRefresh}});
        EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
        return reply.json.toObject();
    }

    // Keeps the order of the reply, so one comparison of the lists covers membership and sorting
    // together.
    QStringList ids(const QJsonObject &reply) const
    {
        QStringList result;
        for (const QJsonValue &insight : reply[QLatin1String("recommendations")].toArray())
            result.append(insight[QLatin1String("id")].toString());
        return result;
    }

    // The user's user_flow_flags row as the realtime insights channel sees it.
    QJsonValue cachedInsights(const Devstack::User &user) const
    {
        // The column is read as text and parsed here. An SQL NULL is not a string and is handed on
        // unparsed, which keeps a row without a published list distinct from one that holds an
        // empty array.
        const QJsonArray rows = devstack.sql(
            QStringLiteral(
                "SELECT cached_insights::text AS cached FROM public.user_flow_flags WHERE user_id = CAST(? AS uuid)"),
            {user.id});
        EXPECT_EQ(rows.size(), 1);
        const QJsonValue cached = rows.at(0)[QLatin1String("cached")];
        return cached.isString() ? QJsonDocument::fromJson(cached.toString().toUtf8()).array() : cached;
    }

    // Changes with every update of the row, even one that writes the same values.
    QString flagsVersion(const Devstack::User &user) const
    {
        // PostgreSQL's xmin is the id of the transaction that wrote the current version of the
        // row. Equal values before and after a request prove that the row was not touched, which
        // comparing the content could not.
        return devstack
            .sql(QStringLiteral("SELECT xmin::text AS version FROM public.user_flow_flags"
                                " WHERE user_id = CAST(? AS uuid)"),
                 {user.id})
            .at(0)[QLatin1String("version")]
            .toString();
    }

    int removeAs(const AssistantTestClient &client, const QString &id) const
    {
        return client.post(QStringLiteral("/api/insights/remove"), {{QStringLiteral("insightId"), id}}).status;
    }
};

// Returns an invalid time when the field is missing, after failing the test on the pattern. For
// example, "2025-03-01T08:30:00.123Z" passes, while the same text without ".123" or without "Z"
// does not.
QDateTime cachedAt(const QJsonObject &reply)
{
    // The client reads only an internet date-time with fractional seconds and a zone.
    const QString text = reply[QLatin1String("cachedAt")].toString();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d+(Z|[+-]\\d\\d:\\d\\d)$"))
            .match(text)
            .hasMatch())
        << text.toStdString();
    // The parser is more lenient than the pattern above, which is why the text is checked
    // separately. QDateTime counts in milliseconds, so finer digits take no part in later
    // comparisons.
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}

TEST_F(AssistantInsightsTest, ServesTheUsersOwnInsightsInOrder)
{
    // Nested objects, an array, a boolean and a fractional number are mixed here so that an action
    // rebuilt from a few known fields would not compare equal.
    const QString action = QStringLiteral(
        R"({"type": "reschedule_tasks", "targetAgent": "items", "requiredFields": ["date"], "allowMultiple": true,)"
        R"( "context": {"tasks": [{"id": "t1", "name": "Old task", "scheduled_date": "2025-03-01"}], "n": 3.5}})");
    // The rows go in against their sort order, 2 before 1, so insertion order cannot produce the
    // expected list. Ben's row has 0 and would come first if it leaked into Anna's reply.
    addInsight(anna, QStringLiteral("second"), 2, QStringLiteral("You skipped the gym."));
    // A typed null binds as SQL NULL, so this insight has neither an observation nor an action
    // question.
    addInsight(anna, QStringLiteral("overdue_tasks_warning"), 1, QVariant(QMetaType(QMetaType::QString)), action);
    addInsight(ben, QStringLiteral("bens"), 0, QStringLiteral("Ben's own"));

    const QJsonObject reply = fetch(annasAssistant);
    EXPECT_EQ(ids(reply), (QStringList{QStringLiteral("overdue_tasks_warning"), QStringLiteral("second")}));
    // The default of true makes a missing flag fail the check. The next line gets the same effect
    // from the default of false.
    EXPECT_FALSE(reply[QLatin1String("showDefaultBehaviors")].toBool(true));
    EXPECT_TRUE(reply[QLatin1String("cached")].toBool());
    EXPECT_TRUE(cachedAt(reply).isValid());

    const QJsonObject first = reply[QLatin1String("recommendations")][0].toObject();
    // Comparing the whole object also catches surplus keys, such as an observation sent as null.
    EXPECT_EQ(first,
              (QJsonObject{
                  {QStringLiteral("id"), QStringLiteral("overdue_tasks_warning")},
                  {QStringLiteral("title"), QStringLiteral("Title of overdue_tasks_warning")},
                  {QStringLiteral("icon"), QStringLiteral("lightbulb")},
                  {QStringLiteral("systemPrompt"), QStringLiteral("Prompt of overdue_tasks_warning")},
                  {QStringLiteral("goal"), QStringLiteral("A goal")},
                  {QStringLiteral("action"), QJsonDocument::fromJson(action.toUtf8()).object()},
              }))
        << "absent optional fields are left out, the action passes through unchanged";
    const QJsonObject second = reply[QLatin1String("recommendations")][1].toObject();
    EXPECT_EQ(second[QLatin1String("observation")].toString(), QStringLiteral("You skipped the gym."));
    EXPECT_EQ(second[QLatin1String("actionQuestion")].toString(), QStringLiteral("You skipped the gym."));

    EXPECT_EQ(ids(fetch(bensAssistant)), QStringList{QStringLiteral("bens")});
    // A forced refresh reports the list as not cached, whereas the plain fetch above reported it
    // as cached.
    EXPECT_FALSE(fetch(annasAssistant, true)[QLatin1String("cached")].toBool(true));
    // The assistant's own table is no backend table.
    EXPECT_NE(devstack
                  .request("GET", QStringLiteral("/rest/v1/insights?select=*"), {},
                           devstack.userHeaders(devstack.accessTokenFor(anna)))
                  .status,
              200);
}

TEST_F(AssistantInsightsTest, AUserWithoutInsightsGetsAnEmptyList)
{
    const QJsonObject reply = fetch(annasAssistant);
    EXPECT_EQ(reply[QLatin1String("recommendations")].toArray(), QJsonArray());
    // The counterpart to the previous test: the flag is true for an empty list and false as soon
    // as the user has insights.
    EXPECT_TRUE(reply[QLatin1String("showDefaultBehaviors")].toBool());
    // With nothing changed in between, the list keeps its time.
    EXPECT_EQ(cachedAt(reply), cachedAt(fetch(annasAssistant)));
}

TEST_F(AssistantInsightsTest, RemovalTakesTheInsightOffAndUpdatesTheFlagsRow)
{
    addInsight(anna, QStringLiteral("a"), 0, QStringLiteral("first"));
    addInsight(anna, QStringLiteral("b"), 1, QStringLiteral("second"));
    // Both users own an insight with the id "a", so a removal that matched the id without the user
    // would take Ben's as well.
    addInsight(ben, QStringLiteral("a"), 0, QStringLiteral("ben's"));
    const QDateTime before = cachedAt(fetch(annasAssistant));
    ASSERT_EQ(cachedInsights(anna).toArray().size(), 2) << "filling the table publishes the list";
    // Ben's content and version are kept too, since the removal must leave his row unwritten and
    // not merely equal.
    const QJsonValue bensFlags = cachedInsights(ben);
    const QString annasVersion = flagsVersion(anna);
    const QString bensVersion = flagsVersion(ben);

    EXPECT_EQ(removeAs(annasAssistant, QStringLiteral("a")), 200);

    const QJsonObject after = fetch(annasAssistant);
    EXPECT_EQ(ids(after), QStringList{QStringLiteral("b")});
    // The time moves on when the list changes, although the client did not force a refresh.
    EXPECT_GT(cachedAt(after), before);
    const QJsonArray published = cachedInsights(anna).toArray();
    ASSERT_EQ(published.size(), 1);
    // The flags row and the endpoint must give an insight in the same form, as a client may
    // receive it by either way.
    EXPECT_EQ(published[0].toObject(), after[QLatin1String("recommendations")][0].toObject());
    EXPECT_NE(flagsVersion(anna), annasVersion);
    EXPECT_EQ(cachedInsights(ben), bensFlags) << "another user's row is left alone";
    EXPECT_EQ(flagsVersion(ben), bensVersion);
    EXPECT_EQ(ids(fetch(bensAssistant)), QStringList{QStringLiteral("a")});
}

// Tries another user's id, an unknown id and an id containing SQL text, which has to be matched as
// a plain value. Each is answered with 200 like a real removal, so the status does not tell
// whether something was removed; the list, its time and the row version do.
TEST_F(AssistantInsightsTest, RemovingAnInsightTheUserDoesNotHaveChangesNothing)
{
    addInsight(anna, QStringLiteral("annas"), 0, QStringLiteral("first"));
    const QDateTime before = cachedAt(fetch(annasAssistant));
    const QJsonValue annasFlags = cachedInsights(anna);
    const QString annasVersion = flagsVersion(anna);

    EXPECT_EQ(removeAs(bensAssistant, QStringLiteral("annas")), 200);
    EXPECT_EQ(removeAs(annasAssistant, QStringLiteral("no-such-insight")), 200);
    EXPECT_EQ(removeAs(annasAssistant, QStringLiteral("annas' OR true --")), 200);

    const QJsonObject after = fetch(annasAssistant);
    EXPECT_EQ(ids(after), QStringList{QStringLiteral("annas")});
    EXPECT_EQ(cachedAt(after), before);
    EXPECT_EQ(cachedInsights(anna), annasFlags);
    EXPECT_EQ(flagsVersion(anna), annasVersion) << "nothing removed, nothing to notify";
}

} // namespace
