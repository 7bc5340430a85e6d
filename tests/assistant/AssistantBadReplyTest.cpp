#include "AssistantTestSupport.h"
#include "PendingTask.h"
#include "ScriptedHttpServer.h"
#include "support/FloodingHttpServer.h"

#include "assistant/ChatService.h"
#include "assistant/InsightsService.h"
#include "base/ManualClock.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace wenu;
using namespace wenu::test;
using namespace std::chrono_literals;

namespace {

const QByteArray oneInsight =
    R"({"id": "a", "title": "T", "icon": "i", "systemPrompt": "S", "goal": "G", "action": {}})";

// A reply that starts and then never ends: headers promising more than ever comes.
const QByteArray neverEnding =
    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100000\r\n\r\n{\"resp";

class AssistantBadReplyTest : public ::testing::Test
{
protected:
    ManualClock clock{QDateTime(QDate(2025, 1, 10), QTime(8, 0), Qt::UTC)};
    ScriptedHttpServer server;
    FixedTokenSource tokens{QStringLiteral("secret-token")};
    QTemporaryDir settingsDir;
    QSettings defaults{settingsDir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat};
    ChatService chat{server.baseUrl(), tokens};
    InsightsService insights{server.baseUrl(), tokens, defaults};
    LogCapture log;

    void SetUp() override { Clock::setCurrent(&clock); }
    void TearDown() override { Clock::setCurrent(nullptr); }

    QString chatOutcome(const QByteArray &answer)
    {
        server.respond(ScriptedHttpServer::Mode::answerAndClose, answer);
        const auto result = awaitTask(chat.sendMessage(QStringLiteral("hi")));
        if (!result)
            return QStringLiteral("error: ") + result.error().localizedDescription();
        return result.value().value_or(QStringLiteral("<none>"));
    }

    QString fetchOutcome(const QByteArray &answer)
    {
        server.respond(ScriptedHttpServer::Mode::answerAndClose, answer);
        const auto result = awaitTask(insights.fetchInsights(false));
        if (!result)
            return QStringLiteral("error: ") + result.error().localizedDescription();
        return QStringLiteral("%1 insights").arg(result.value().recommendations.size());
    }

    // Waits until the server has the request, then moves the clock: the task
    // must still wait just before its time-out and be over right after it.
    template <typename T>
    T expectTimeoutAfter(QCoro::Task<T> task, std::chrono::seconds timeout)
    {
        PendingTask<T> pending(std::move(task));
        EXPECT_TRUE(processEventsUntil([&] { return !server.requests.isEmpty(); }));
        clock.advance(timeout - 1s);
        QCoreApplication::processEvents();
        EXPECT_FALSE(pending.done());
        clock.advance(1s);
        EXPECT_TRUE(processEventsUntil([&] { return pending.done(); }));
        return std::move(*pending.result);
    }
};

} // namespace

TEST_F(AssistantBadReplyTest, ChatRepliesOfAnyShapeEndInTheirErrorText)
{
    chat.setCurrentConversationId(QStringLiteral("kept"));
    const std::pair<QByteArray, QString> cases[] = {
        {ScriptedHttpServer::httpAnswer(200, "hello, not json"), "error: Invalid response from server"},
        {ScriptedHttpServer::httpAnswer(200, "[1, 2]"), "error: Invalid response from server"},
        {ScriptedHttpServer::httpAnswer(200, ""), "error: Invalid response from server"},
        {ScriptedHttpServer::httpAnswer(200, R"({"response": 5, "conversationId": 7})"), "<none>"},
        {ScriptedHttpServer::httpAnswer(200, R"({"error": "", "response": "fine"})"), "fine"},
        {ScriptedHttpServer::httpAnswer(200, R"({"error": 5, "response": "<b>plain</b>"})"), "<b>plain</b>"},
        {ScriptedHttpServer::httpAnswer(200, R"({"error": "Nope", "response": "x", "conversationId": "new"})"),
         "error: Nope"},
        {ScriptedHttpServer::httpAnswer(201, R"({"response": "x"})"), "error: HTTP error: 201"},
        {ScriptedHttpServer::httpAnswer(500, "\xff\xfe"), "error: HTTP error: 500"},
        // The body promises 100 bytes and breaks off after a few.
        {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"response\"", "error: Invalid response from server"},
    };
    for (const auto &[answer, expected] : cases)
        EXPECT_EQ(chatOutcome(answer), expected) << answer.toStdString();
    EXPECT_EQ(chat.currentConversationId(), QStringLiteral("kept"));
    EXPECT_TRUE(log.contains(QStringLiteral("❌ API error: 500 - Unknown error")));
    EXPECT_FALSE(chat.isProcessing());
    EXPECT_FALSE(log.anyContains(QStringLiteral("secret-token")));
}

TEST_F(AssistantBadReplyTest, ServerTextInLogLinesIsEscaped)
{
    EXPECT_EQ(chatOutcome(ScriptedHttpServer::httpAnswer(500, "bad\x1b[31m\nfake line")), "error: HTTP error: 500");
    EXPECT_TRUE(log.contains(QStringLiteral("❌ API error: 500 - bad\\u001b[31m\\nfake line")));
    for (const QString &line : log.lines)
        EXPECT_FALSE(line.contains(QChar(0x1b)) || line.contains(QLatin1Char('\n')));
}

TEST_F(AssistantBadReplyTest, RedirectsAreErrorsAndTheTokenGoesNowhereElse)
{
    ScriptedHttpServer elsewhere;
    elsewhere.respondWith(200, R"({"response": "stolen"})");
    const QByteArray location = "Location: " + elsewhere.baseUrl().toUtf8() + "/api/chat\r\n";
    EXPECT_EQ(chatOutcome(ScriptedHttpServer::httpAnswer(302, "", location)), "error: HTTP error: 302");
    EXPECT_EQ(chatOutcome(ScriptedHttpServer::httpAnswer(307, "", location)), "error: HTTP error: 307");
    EXPECT_EQ(fetchOutcome(ScriptedHttpServer::httpAnswer(301, "", location)), "error: HTTP error: 301");
    QCoreApplication::processEvents();
    EXPECT_TRUE(elsewhere.requests.isEmpty());
    // The request itself carried the bearer token and nothing else of ours.
    ASSERT_FALSE(server.requests.isEmpty());
    EXPECT_TRUE(server.requests.first().contains("Authorization: Bearer secret-token\r\n"));
}

TEST_F(AssistantBadReplyTest, FloodedBodiesAreCutOffWithoutWaitingForTheTimeOut)
{
    const QByteArray floodStart = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n{\"response\": \"";
    server.respond(ScriptedHttpServer::Mode::flood, floodStart);
    const auto chatResult = awaitTask(chat.sendMessage(QStringLiteral("hi")));
    ASSERT_FALSE(chatResult);
    EXPECT_EQ(chatResult.error().localizedDescription(), QStringLiteral("Invalid response from server"));

    const auto fetched = awaitTask(insights.fetchInsights(false));
    ASSERT_FALSE(fetched);
    EXPECT_TRUE(fetched.error().as<JsonDecodingError>());

    // A huge error body still gives the status, and the log keeps only its start.
    server.respond(ScriptedHttpServer::Mode::flood, "HTTP/1.1 503 Busy\r\n\r\n");
    const auto busy = awaitTask(chat.sendMessage(QStringLiteral("hi")));
    ASSERT_FALSE(busy);
    EXPECT_EQ(busy.error().localizedDescription(), QStringLiteral("HTTP error: 503"));
    for (const QString &line : log.lines)
        EXPECT_LT(line.size(), 2000);
}

// A server that floods while the program is busy gets no more memory out of it
// than each client's cap.
TEST_F(AssistantBadReplyTest, AFloodWhileTheProgramIsBusyCostsAboutTheCap)
{
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n";
    const auto expectNear = [](qint64 cap, std::optional<qint64> rise) {
        if (rise)
            EXPECT_LT(*rise, PeakMemory::allowedRise(cap)) << *rise / (1024 * 1024) << " MB";
    };
    {
        FloodingHttpServer flood(head, PeakMemory::floodBytes);
        ChatService floodedChat{flood.url().toString(), tokens};
        const auto [result, rise] = awaitWhileFlooded(flood, floodedChat.sendMessage(QStringLiteral("hi")));
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().localizedDescription(), QStringLiteral("Invalid response from server"));
        expectNear(ChatService::maxReplyBytes, rise);
    }
    {
        FloodingHttpServer flood(head, PeakMemory::floodBytes);
        InsightsService floodedInsights{flood.url().toString(), tokens, defaults};
        const auto [result, rise] = awaitWhileFlooded(flood, floodedInsights.fetchInsights(false));
        ASSERT_FALSE(result);
        expectNear(InsightsService::maxReplyBytes, rise);
    }
}

TEST_F(AssistantBadReplyTest, BodiesThatNeverEndTimeOutOnTheClock)
{
    server.respond(ScriptedHttpServer::Mode::keepOpen, neverEnding);
    const auto chatResult = expectTimeoutAfter(chat.sendMessage(QStringLiteral("hi")), ChatService::requestTimeout);
    ASSERT_FALSE(chatResult);
    EXPECT_EQ(chatResult.error(), AssistantError(TransportError::timedOut()));
    EXPECT_EQ(chatResult.error().localizedDescription(), QStringLiteral("The request timed out."));
    EXPECT_FALSE(chat.isProcessing());

    server.requests.clear();
    const auto fetched = expectTimeoutAfter(insights.fetchInsights(false), InsightsService::fetchTimeout);
    ASSERT_FALSE(fetched);
    EXPECT_EQ(fetched.error(), AssistantError(TransportError::timedOut()));
    EXPECT_FALSE(insights.isLoading());

    // No answer at all: the same.
    server.requests.clear();
    server.respond(ScriptedHttpServer::Mode::keepOpen, {});
    const auto removed =
        expectTimeoutAfter(insights.removeInsight(QStringLiteral("a")), InsightsService::removeTimeout);
    ASSERT_FALSE(removed);
    EXPECT_EQ(removed.error(), AssistantError(TransportError::timedOut()));
}

TEST_F(AssistantBadReplyTest, InsightRepliesOfAnyShapeEndInTheirErrorText)
{
    const QString badFormat =
        QStringLiteral("error: The data couldn't be read because it isn't in the correct format.");
    const std::pair<QByteArray, QString> cases[] = {
        {ScriptedHttpServer::httpAnswer(200, "<html>oops</html>"), badFormat},
        {ScriptedHttpServer::httpAnswer(200, R"({"recommendations": "many"})"), badFormat},
        {ScriptedHttpServer::httpAnswer(200, R"({"recommendations": [[[[[]]]]]})"), badFormat},
        {ScriptedHttpServer::httpAnswer(201, "{}"), "error: HTTP error: 201"},
        {ScriptedHttpServer::httpAnswer(500, ""), "error: HTTP error: 500"},
    };
    for (const auto &[answer, expected] : cases)
        EXPECT_EQ(fetchOutcome(answer), expected) << answer.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("❌ [InsightsService] API error: 500 - ")));
    EXPECT_EQ(insights.cachedInsightsCount(), 0);
    EXPECT_FALSE(insights.isLoading());
}

TEST_F(AssistantBadReplyTest, CachedAtWithoutFractionLeavesTheNewFlagAlone)
{
    const QByteArray list = "[" + oneInsight + "]";
    EXPECT_EQ(fetchOutcome(ScriptedHttpServer::httpAnswer(
                  200, R"({"recommendations": )" + list + R"(, "cachedAt": "2025-01-10T08:00:00Z"})")),
              "1 insights");
    EXPECT_FALSE(insights.hasNewInsights());
    EXPECT_EQ(insights.cachedInsightsCount(), 1);

    EXPECT_EQ(fetchOutcome(ScriptedHttpServer::httpAnswer(
                  200, R"({"recommendations": )" + list + R"(, "cachedAt": "2025-01-10T08:00:00.000Z"})")),
              "1 insights");
    EXPECT_TRUE(insights.hasNewInsights());

    EXPECT_EQ(fetchOutcome(ScriptedHttpServer::httpAnswer(
                  200, R"({"recommendations": [], "cachedAt": "2025-01-10T09:00:00Z"})")),
              "0 insights");
    EXPECT_TRUE(insights.hasNewInsights());
    EXPECT_EQ(insights.cachedInsightsCount(), 0);

    EXPECT_EQ(fetchOutcome(ScriptedHttpServer::httpAnswer(200, R"({"recommendations": []})")), "0 insights");
    EXPECT_TRUE(insights.hasNewInsights());
}

TEST_F(AssistantBadReplyTest, ALateOlderFetchDoesNotOverwriteANewerOne)
{
    server.respond(ScriptedHttpServer::Mode::hold, {});
    PendingTask older(insights.fetchInsights(false));
    ASSERT_TRUE(processEventsUntil([&] { return server.requests.size() == 1; }));
    PendingTask newer(insights.fetchInsights(true));
    ASSERT_TRUE(processEventsUntil([&] { return server.requests.size() == 2; }));

    const QByteArray two = "[" + oneInsight + "," + oneInsight + "]";
    server.answerHeld(1,
                      ScriptedHttpServer::httpAnswer(
                          200, R"({"recommendations": )" + two + R"(, "cachedAt": "2025-01-10T08:00:00.000Z"})"));
    ASSERT_TRUE(processEventsUntil([&] { return newer.done(); }));
    EXPECT_EQ(insights.cachedInsightsCount(), 2);
    EXPECT_TRUE(insights.isLoading()); // the older one still runs

    server.answerHeld(
        0, ScriptedHttpServer::httpAnswer(200, R"({"recommendations": [], "cachedAt": "2025-01-10T07:00:00.000Z"})"));
    ASSERT_TRUE(processEventsUntil([&] { return older.done(); }));
    ASSERT_TRUE(*older.result);
    EXPECT_EQ(insights.cachedInsightsCount(), 2);
    EXPECT_TRUE(insights.hasNewInsights());
    EXPECT_FALSE(insights.isLoading());
}

TEST_F(AssistantBadReplyTest, MessagesOfOneConversationGoOutOneAfterTheOther)
{
    chat.startConversation(AgentType::items, std::nullopt);
    server.respond(ScriptedHttpServer::Mode::hold, {});
    PendingTask first(chat.sendMessage(QStringLiteral("first")));
    PendingTask second(chat.sendMessage(QStringLiteral("second")));
    ASSERT_TRUE(processEventsUntil([&] { return server.requests.size() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requests.size(), 1);

    server.answerHeld(0, ScriptedHttpServer::httpAnswer(200, R"({"response": "one", "conversationId": "c-1"})"));
    ASSERT_TRUE(processEventsUntil([&] { return server.requests.size() == 2; }));
    EXPECT_TRUE(first.done());
    EXPECT_TRUE(chat.isProcessing());
    EXPECT_TRUE(server.requests[1].endsWith(R"({"conversationId":"c-1","message":"second"})"));

    server.answerHeld(1, ScriptedHttpServer::httpAnswer(200, R"({"response": "two", "conversationId": "c-1"})"));
    ASSERT_TRUE(processEventsUntil([&] { return second.done(); }));
    EXPECT_EQ(second.result->value(), QStringLiteral("two"));
    EXPECT_FALSE(chat.isProcessing());
}

TEST_F(AssistantBadReplyTest, ANewConversationIgnoresTheOldOnesLateReply)
{
    chat.startConversation(AgentType::items, std::nullopt);
    server.respond(ScriptedHttpServer::Mode::hold, {});
    PendingTask inFlight(chat.sendMessage(QStringLiteral("old")));
    PendingTask queued(chat.sendMessage(QStringLiteral("old too")));
    ASSERT_TRUE(processEventsUntil([&] { return server.requests.size() == 1; }));
    QStringList completed;
    chat.onResponseComplete = [&](const QString &text) { completed.append(text); };

    chat.startConversation(AgentType::notes, std::nullopt);
    // The queued message of the old conversation is dropped, not sent into the new one.
    ASSERT_TRUE(processEventsUntil([&] { return queued.done(); }));
    EXPECT_EQ(queued.result->error(), AssistantError(TransportError::cancelled()));

    server.answerHeld(0, ScriptedHttpServer::httpAnswer(200, R"({"response": "late", "conversationId": "old-id"})"));
    ASSERT_TRUE(processEventsUntil([&] { return inFlight.done(); }));
    EXPECT_EQ(inFlight.result->value(), QStringLiteral("late"));
    EXPECT_FALSE(chat.currentConversationId());
    EXPECT_TRUE(completed.isEmpty());
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_FALSE(chat.isProcessing());
}
