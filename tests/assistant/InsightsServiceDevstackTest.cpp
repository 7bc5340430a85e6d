/*
 * Runs the insights service against a real development server and its database. Tests put rows
 * straight into the tables, call the service, and then check the decoded result, the service's own
 * state, the log lines and, where it matters, the requests the server received. The count, the new
 * flag and the loading flag live in the service and carry over from one fetch to the next within a
 * test, so the order of the steps matters. The last-seen date comes from a settings file that
 * belongs to the test alone.
 */
#include "support/AwaitTask.h"
#include "support/Devstack.h"
#include "support/FixedTokenSource.h"
#include "support/LogRecorder.h"

#include "assistant/InsightsService.h"

#include <QJsonDocument>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace wenu;
using namespace wenu::test;

namespace {

// Members are initialized in the order they are declared, and later ones use earlier ones: the
// user needs the server, the token needs the user, the settings need the directory, and the
// service needs the server's address, the tokens and the settings. Keep that order when adding or
// moving members.
class InsightsServiceDevstackTest : public ::testing::Test
{
protected:
    Devstack devstack;
    Devstack::User user = devstack.createUser(QStringLiteral("insights@example.com"));
    FixedTokenSource tokens{devstack.accessTokenFor(user)};
    // A temporary directory gives each test empty settings, so no last-seen date is stored at the
    // start, and it is removed with the fixture.
    QTemporaryDir settingsDir;
    QSettings defaults{settingsDir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat};
    InsightsService insights{devstack.baseUrl().toString(QUrl::StripTrailingSlash), tokens, defaults};
    LogRecorder log;

    // Writes the row without going through the service. The database only requires the action to
    // be valid JSON, so a test can store one that the client cannot decode. A higher order puts
    // the insight later in the list.
    void addInsight(const QString &id, const QString &action = QStringLiteral("{}"), int order = 0)
    {
        devstack.sql(
            QStringLiteral("INSERT INTO assistant.insights (id, user_id, title, icon, system_prompt, goal, "
                           "observation, action_question, action, sort_order) "
                           "VALUES (?, ?::uuid, 'Overdue tasks', 'exclamationmark.triangle', "
                           "'Help me with my overdue tasks', 'Clear the backlog', 'You have 2 overdue tasks.', "
                           "NULL, ?::jsonb, ?)"),
            {id, user.id, action, order});
    }

    AssistantResult<DynamicInsightsResponse> fetch(bool forceRefresh = false)
    {
        return awaitTask(insights.fetchInsights(forceRefresh));
    }

    QDateTime storedCachedAt() const
    {
        const QString text =
            devstack
                .sql(QStringLiteral("SELECT cached_at::text AS t FROM assistant.insight_cache WHERE user_id = ?::uuid"),
                     {user.id})[0][QStringLiteral("t")]
                .toString();
        // The first 23 characters reach to the milliseconds, as in 2025-01-10 08:00:00.123, and
        // leave out finer digits and the offset. The space becomes a T and a Z is added, so the
        // digits are read as UTC.
        return QDateTime::fromString(text.left(23).replace(QLatin1Char(' '), QLatin1Char('T')) + QStringLiteral("Z"),
                                     Qt::ISODateWithMs);
    }
};

} // namespace

TEST_F(InsightsServiceDevstackTest, FetchDecodesTheListAndMarksItNew)
{
    addInsight(QStringLiteral("overdue_tasks_warning"),
               QStringLiteral(R"({"type": "reschedule_tasks", "targetAgent": "items", "context": {"count": 2}})"));
    addInsight(QStringLiteral("second"), QStringLiteral("{}"), 1);
    // The spy is created before the fetch so that it sees both changes, loading turned on and then
    // off, which makes the count of 2 below.
    QSignalSpy loading(&insights, &InsightsService::isLoadingChanged);

    const auto result = fetch(false);
    ASSERT_TRUE(result) << result.error().localizedDescription().toStdString();
    const DynamicInsightsResponse &response = result.value();
    ASSERT_EQ(response.recommendations.size(), 2);
    const DynamicInsight &first = response.recommendations[0];
    EXPECT_EQ(first.id, QStringLiteral("overdue_tasks_warning"));
    EXPECT_EQ(first.observation, QStringLiteral("You have 2 overdue tasks."));
    EXPECT_FALSE(first.actionQuestion);
    EXPECT_EQ(first.action.type, QStringLiteral("reschedule_tasks"));
    EXPECT_EQ(first.action.targetAgent, QStringLiteral("items"));
    EXPECT_EQ(first.action.context, (AnyCodable::Object{{QStringLiteral("count"), AnyCodable{qint64(2)}}}));
    EXPECT_EQ(response.recommendations[1].action, DynamicInsightAction{});
    EXPECT_TRUE(response.cached);
    // The client's default is true, so false proves that the value came from the server.
    EXPECT_FALSE(response.showDefaultBehaviors);
    ASSERT_TRUE(response.cachedAt);
    // Ties the server's real date format to the strict parser, which wants a fraction of a second
    // and a zone.
    EXPECT_TRUE(parseCachedAt(*response.cachedAt)) << response.cachedAt->toStdString();

    EXPECT_EQ(insights.cachedInsightsCount(), 2);
    // No last-seen date is stored yet, so a list that is not empty counts as new.
    EXPECT_TRUE(insights.hasNewInsights());
    EXPECT_FALSE(insights.isLoading());
    EXPECT_EQ(loading.count(), 2);
    EXPECT_TRUE(log.contains(QStringLiteral("📊 [InsightsService] Fetching dynamic insights...")));
    EXPECT_TRUE(log.contains(QStringLiteral("✅ [InsightsService] Loaded 2 insights (cached: true)")));

    // forceRefresh goes to the server as it is.
    ASSERT_TRUE(fetch(true));
    EXPECT_TRUE(log.contains(QStringLiteral("✅ [InsightsService] Loaded 2 insights (cached: false)")));
    // The forced fetch was the last request. Its body is compared as a whole object, so an extra
    // field would fail the test too.
    const QJsonArray requests = devstack.requestLog();
    EXPECT_EQ(QJsonDocument::fromJson(requests.last()[QStringLiteral("body")].toString().toUtf8()).object(),
              (QJsonObject{{"forceRefresh", true}}));
}

TEST_F(InsightsServiceDevstackTest, NewInsightsRuleAgainstTheLastSeenDate)
{
    addInsight(QStringLiteral("a"));
    ASSERT_TRUE(fetch());
    // Read once and used for all the cases, which relies on the plain fetches in the loop leaving
    // the stored date as it is. A date renewed by the server would make the equal case come out as
    // new.
    const QDateTime cachedAt = storedCachedAt();
    ASSERT_TRUE(cachedAt.isValid());

    // Insights are new only when their date is strictly later than the last-seen one: one
    // millisecond earlier gives true, the same instant gives false.
    const std::pair<QVariant, bool> cases[] = {
        {cachedAt.addMSecs(-1), true},
        {cachedAt, false},
        {cachedAt.addSecs(60), false},
        {QStringLiteral("not a date"), true}, // not a date: as if none were stored
    };
    for (const auto &[lastSeen, expected] : cases) {
        // The date is written before the fetch, so that the flag is checked after a fetch that
        // could see it.
        defaults.setValue(InsightsService::lastSeenKey, lastSeen);
        ASSERT_TRUE(fetch());
        EXPECT_EQ(insights.hasNewInsights(), expected) << lastSeen.toString().toStdString();
    }

    // With nothing stored, an empty list is not new.
    defaults.remove(InsightsService::lastSeenKey);
    devstack.sql(QStringLiteral("DELETE FROM assistant.insights WHERE user_id = ?::uuid"), {user.id});
    ASSERT_TRUE(fetch());
    EXPECT_FALSE(insights.hasNewInsights());
    EXPECT_EQ(insights.cachedInsightsCount(), 0);
}

TEST_F(InsightsServiceDevstackTest, OneUndecodableInsightFailsTheFetchAndKeepsTheCounts)
{
    addInsight(QStringLiteral("good"));
    ASSERT_TRUE(fetch());
    ASSERT_EQ(insights.cachedInsightsCount(), 1);
    // Valid JSON, so the database takes it, but requiredFields must be an array. Order 1 puts it
    // after the good insight, hence index 1 in the failure's path below.
    addInsight(QStringLiteral("bad"), QStringLiteral(R"({"requiredFields": "name"})"), 1);

    const auto result = fetch();
    ASSERT_FALSE(result);
    ASSERT_TRUE(result.error().as<JsonDecodingError>());
    EXPECT_TRUE(result.error().as<JsonDecodingError>()->detail.startsWith(
        QStringLiteral("recommendations[1].action.requiredFields")));
    // The state of the last good fetch stays: the count is neither 0 nor 2, and the flag is still
    // set. Only the loading flag is put back, as after a success.
    EXPECT_EQ(insights.cachedInsightsCount(), 1);
    EXPECT_TRUE(insights.hasNewInsights());
    EXPECT_FALSE(insights.isLoading());
}

TEST_F(InsightsServiceDevstackTest, RemoveTakesTheInsightOffTheServersList)
{
    addInsight(QStringLiteral("done_one"));
    addInsight(QStringLiteral("kept"), QStringLiteral("{}"), 1);
    ASSERT_TRUE(fetch());
    // The screens lower the count as they take an insight off, never below zero.
    for (int expected : {1, 0, 0}) {
        insights.lowerCachedInsightsCount();
        EXPECT_EQ(insights.cachedInsightsCount(), expected);
    }
    // Lowering the count above was local and told the server nothing. This call changes the
    // server's list, which the next fetch confirms.
    ASSERT_TRUE(awaitTask(insights.removeInsight(QStringLiteral("done_one"))));
    EXPECT_TRUE(log.contains(QStringLiteral("🗑️ [InsightsService] Removing completed insight: done_one")));
    EXPECT_TRUE(log.contains(QStringLiteral("✅ [InsightsService] Successfully removed insight from cache")));

    const auto result = fetch();
    ASSERT_TRUE(result);
    ASSERT_EQ(result.value().recommendations.size(), 1);
    EXPECT_EQ(result.value().recommendations[0].id, QStringLiteral("kept"));

    // The empty id is sent all the same and the server refuses it. The caller gets only the
    // status, while the server's own words go to the log.
    const auto refused = awaitTask(insights.removeInsight(QString()));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().localizedDescription(), QStringLiteral("HTTP error: 400"));
    EXPECT_TRUE(log.contains(
        QStringLiteral(R"(❌ [InsightsService] Remove insight error: 400 - {"error":"insightId is required"})")));
}

TEST_F(InsightsServiceDevstackTest, TokenFailuresEndBeforeOrAtTheServer)
{
    // The negative lifetime gives a token that has already expired. The service still sends it,
    // and the 401 is the server's answer.
    tokens.token = devstack.accessTokenFor(user, -60);
    const auto expired = fetch();
    ASSERT_FALSE(expired);
    EXPECT_EQ(expired.error(), AssistantError(ServerError::httpError(401)));
    EXPECT_TRUE(
        log.contains(QStringLiteral(R"(❌ [InsightsService] API error: 401 - {"error":"Invalid or expired token"})")));
    EXPECT_FALSE(insights.isLoading());

    // Empties the log of the expired attempt, so that the check at the end covers only the calls
    // made without a token.
    devstack.clearRequestLog();
    tokens.token.reset();
    // Both calls run before the first check. The removal has another result type, so its error is
    // wrapped in a fetch result to let one loop check both.
    for (const auto &result :
         {fetch(),
          AssistantResult<DynamicInsightsResponse>(awaitTask(insights.removeInsight(QStringLiteral("x"))).error())}) {
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().localizedDescription(), QStringLiteral("User not authenticated - no access token"));
    }
    EXPECT_TRUE(devstack.requestLog().isEmpty());
    EXPECT_FALSE(insights.isLoading());
}
