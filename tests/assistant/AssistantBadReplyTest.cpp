/*
 * Feeds the two assistant clients malformed, oversized, unfinished, redirected and out-of-order
 * HTTP replies and checks which error or text the caller gets and what state is left behind. A
 * test scripts the server, starts a client call and waits for its task, then looks at the result,
 * the client's flags and stored values, the requests received and the recorded log lines.
 * Time-outs are driven by moving a manual clock instead of waiting. In hold mode requests stay
 * open until the test answers them by index, so it can choose the order of the replies.
 */
#include "support/AwaitTask.h"
#include "support/FixedTokenSource.h"
#include "support/FloodingHttpServer.h"
#include "support/LogRecorder.h"
#include "support/ScriptedHttpServer.h"

#include "assistant/ChatService.h"
#include "assistant/InsightsService.h"
#include "base/ManualClock.h"

#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace wenu;
using namespace wenu::test;
using namespace std::chrono_literals;

namespace {

// One entry that the insights client accepts, spliced into "recommendations" lists below. Its
// action may be an empty object.
const QByteArray oneInsight =
    R"({"id": "a", "title": "T", "icon": "i", "systemPrompt": "S", "goal": "G", "action": {}})";

// A reply that starts and then never ends: headers promising more than ever comes.
const QByteArray neverEnding =
    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100000\r\n\r\n{\"resp";

// The order of the members matters: both clients are built from the server's URL and refer to the
// token source, and the settings file lies in the temporary directory, so those must be
// constructed earlier and destroyed later.
class AssistantBadReplyTest : public ::testing::Test
{
protected:
    ManualClock clock{QDateTime(QDate(2025, 1, 10), QTime(8, 0), Qt::UTC)};
    ScriptedHttpServer server;
    FixedTokenSource tokens{QStringLiteral("secret-token")};
    QTemporaryDir settingsDir;
    QSettings defaults{settingsDir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat};
    ChatService chat{server.url().toString(), tokens};
    InsightsService insights{server.url().toString(), tokens, defaults};
    LogRecorder log;

    // Installed after the members are built, yet the time-outs of both clients follow this clock,
    // so they must look it up when a call runs. TearDown unhooks it before the member is
    // destroyed, which leaves no dangling global pointer.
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
        // collect() starts the task and hands back a shared slot that stays empty until the task
        // is over. For a time-out of 10 s the clock would move 9 s, where the slot must still be
        // empty, and then 1 s more, where it must fill.
        const auto pending = collect(std::move(task));
        // A request left over from an earlier call would satisfy this at once and the clock could
        // move too early, so clear the server's requests before a second use in the same test.
        EXPECT_TRUE(waitUntil([&] { return !server.requests().isEmpty(); }));
        clock.advance(timeout - 1s);
        // Gives a time-out that fires too early the chance to finish the task before the check
        // that it is still pending.
        drainEvents();
        EXPECT_FALSE(pending->has_value());
        clock.advance(1s);
        EXPECT_TRUE(waitUntil([&] { return pending->has_value(); }));
        return std::move(**pending);
    }
};

} // namespace

TEST_F(AssistantBadReplyTest, ChatRepliesOfAnyShapeEndInTheirErrorText)
{
    // None of the replies below may replace this id, neither the numeric one (7) nor the "new"
    // that comes along with an error.
    chat.setCurrentConversationId(QStringLiteral("kept"));
    // Only status 200 counts as success, so 201 is an error even with a usable body. A non-empty
    // "error" string wins over "response", while an empty or non-string one is ignored. A
    // "response" that is not a string gives a success without text.
    const std::pair<QByteArray, QString> cases[] = {
        {ScriptedHttpServer::answer(200, "hello, not json"), "error: Invalid response from server"},
        {ScriptedHttpServer::answer(200, "[1, 2]"), "error: Invalid response from server"},
        {ScriptedHttpServer::answer(200, ""), "error: Invalid response from server"},
        {ScriptedHttpServer::answer(200, R"({"response": 5, "conversationId": 7})"), "<none>"},
        {ScriptedHttpServer::answer(200, R"({"error": "", "response": "fine"})"), "fine"},
        {ScriptedHttpServer::answer(200, R"({"error": 5, "response": "<b>plain</b>"})"), "<b>plain</b>"},
        {ScriptedHttpServer::answer(200, R"({"error": "Nope", "response": "x", "conversationId": "new"})"),
         "error: Nope"},
        {ScriptedHttpServer::answer(201, R"({"response": "x"})"), "error: HTTP error: 201"},
        {ScriptedHttpServer::answer(500, "\xff\xfe"), "error: HTTP error: 500"},
        // The body promises 100 bytes and breaks off after a few.
        {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"response\"", "error: Invalid response from server"},
    };
    for (const auto &[answer, expected] : cases)
        EXPECT_EQ(chatOutcome(answer), expected) << answer.toStdString();
    EXPECT_EQ(chat.currentConversationId(), QStringLiteral("kept"));
    // Comes from the 500 case, whose two body bytes are not valid UTF-8, so the log falls back to
    // a fixed text.
    EXPECT_TRUE(log.contains(QStringLiteral("❌ API error: 500 - Unknown error")));
    EXPECT_FALSE(chat.isProcessing());
    EXPECT_FALSE(log.anyContains(QStringLiteral("secret-token")));
}

TEST_F(AssistantBadReplyTest, ServerTextInLogLinesIsEscaped)
{
    // The body holds an escape character and a line break. Written raw, the break would let the
    // server forge a log line of its own and the escape could recolour a terminal. The caller sees
    // only the status.
    EXPECT_EQ(chatOutcome(ScriptedHttpServer::answer(500, "bad\x1b[31m\nfake line")), "error: HTTP error: 500");
    EXPECT_TRUE(log.contains(QStringLiteral("❌ API error: 500 - bad\\u{1b}[31m\\nfake line")));
    for (const QString &line : log.lines)
        EXPECT_FALSE(line.contains(QChar(0x1b)) || line.contains(QLatin1Char('\n')));
}

TEST_F(AssistantBadReplyTest, RedirectsAreErrorsAndTheTokenGoesNowhereElse)
{
    // A second server that would answer properly if a client followed the redirect. Success text
    // in the outcome, or a request arriving here, would give that away.
    ScriptedHttpServer elsewhere;
    elsewhere.respond(ScriptedHttpServer::Mode::answerAndClose,
                      ScriptedHttpServer::answer(200, R"({"response": "stolen"})"));
    const QByteArray location = "Location: " + elsewhere.url().toEncoded() + "/api/chat\r\n";
    EXPECT_EQ(chatOutcome(ScriptedHttpServer::answer(302, "", location)), "error: HTTP error: 302");
    EXPECT_EQ(chatOutcome(ScriptedHttpServer::answer(307, "", location)), "error: HTTP error: 307");
    EXPECT_EQ(fetchOutcome(ScriptedHttpServer::answer(301, "", location)), "error: HTTP error: 301");
    // A followed redirect could still be on its way when the calls return, so pending events run
    // before the check that nothing arrived.
    drainEvents();
    EXPECT_TRUE(elsewhere.requests().isEmpty());
    // The request itself carried the bearer token and nothing else of ours.
    ASSERT_FALSE(server.requests().isEmpty());
    EXPECT_TRUE(server.requests().first().contains("Authorization: Bearer secret-token\r\n"));
}

TEST_F(AssistantBadReplyTest, FloodedBodiesAreCutOffWithoutWaitingForTheTimeOut)
{
    // No Content-Length is given, so the size cannot be known up front and the client has to count
    // what arrives. The manual clock stands still in this test, so a time-out on it cannot be what
    // ends the calls.
    const QByteArray floodStart = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n{\"response\": \"";
    server.respond(ScriptedHttpServer::Mode::flood, floodStart);
    const auto chatResult = awaitTask(chat.sendMessage(QStringLiteral("hi")));
    ASSERT_FALSE(chatResult);
    EXPECT_EQ(chatResult.error().localizedDescription(), QStringLiteral("Invalid response from server"));

    // The server is still in flood mode with the same start, so the fetch meets the same endless
    // body. Here the cut-off shows up as a decoding error.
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
    // The rise in peak memory is optional. Without a measurement the comparison is skipped and
    // only the result of the call is checked. The failure text divides by 1024 * 1024, so a rise
    // of 7340032 bytes prints as 7 MB.
    const auto expectNear = [](qint64 cap, std::optional<qint64> rise) {
        if (rise)
            EXPECT_LT(*rise, PeakMemory::allowedRise(cap)) << *rise / (1024 * 1024) << " MB";
    };
    {
        // Each client gets its own flooding server and is built on that server's URL, because the
        // fixture's clients point at the scripted one.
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
    // What Qt itself warns about, such as a read from the aborted reply.
    static QStringList qtWarnings;
    qtWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &message) { qtWarnings << message; });
    // A failed ASSERT returns from the test at once. The guard puts the old handler back on that
    // path too.
    const auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });

    // The headers promise 100000 bytes and only 6 follow. With the connection kept open, neither
    // the end of the body nor a disconnect can finish the call, which leaves the time-out.
    server.respond(ScriptedHttpServer::Mode::keepOpen, neverEnding);
    const auto chatResult = expectTimeoutAfter(chat.sendMessage(QStringLiteral("hi")), ChatService::requestTimeout);
    ASSERT_FALSE(chatResult);
    EXPECT_EQ(chatResult.error(), AssistantError(TransportError::timedOut()));
    EXPECT_EQ(chatResult.error().localizedDescription(), QStringLiteral("The request timed out."));
    EXPECT_FALSE(chat.isProcessing());

    // The chat request is still recorded. Without this the helper would not wait for the fetch to
    // reach the server.
    server.clearRequests();
    const auto fetched = expectTimeoutAfter(insights.fetchInsights(false), InsightsService::fetchTimeout);
    ASSERT_FALSE(fetched);
    EXPECT_EQ(fetched.error(), AssistantError(TransportError::timedOut()));
    EXPECT_FALSE(insights.isLoading());

    // No answer at all: the same. A client of its own: Qt's network thread may
    // still be tearing down the aborted fetch's connection, and that can close
    // the next connection it opens before the removal, sent only once, goes out.
    server.clearRequests();
    server.respond(ScriptedHttpServer::Mode::keepOpen, {});
    InsightsService remover{server.url().toString(), tokens, defaults};
    const auto removed = expectTimeoutAfter(remover.removeInsight(QStringLiteral("a")), InsightsService::removeTimeout);
    ASSERT_FALSE(removed);
    EXPECT_EQ(removed.error(), AssistantError(TransportError::timedOut()));
    EXPECT_EQ(qtWarnings, QStringList());
}

TEST_F(AssistantBadReplyTest, InsightRepliesOfAnyShapeEndInTheirErrorText)
{
    const QString badFormat =
        QStringLiteral("error: The data couldn't be read because it isn't in the correct format.");
    // The bodies go from no JSON at all, through a string in place of the list, to a list whose
    // element is a nested array instead of an object. The last two fail on the status, before the
    // format matters.
    const std::pair<QByteArray, QString> cases[] = {
        {ScriptedHttpServer::answer(200, "<html>oops</html>"), badFormat},
        {ScriptedHttpServer::answer(200, R"({"recommendations": "many"})"), badFormat},
        {ScriptedHttpServer::answer(200, R"({"recommendations": [[[[[]]]]]})"), badFormat},
        {ScriptedHttpServer::answer(201, "{}"), "error: HTTP error: 201"},
        {ScriptedHttpServer::answer(500, ""), "error: HTTP error: 500"},
    };
    for (const auto &[answer, expected] : cases)
        EXPECT_EQ(fetchOutcome(answer), expected) << answer.toStdString();
    // An empty error body leaves nothing after the dash, so the expected line ends in a space.
    EXPECT_TRUE(log.contains(QStringLiteral("❌ [InsightsService] API error: 500 - ")));
    EXPECT_EQ(insights.cachedInsightsCount(), 0);
    EXPECT_FALSE(insights.isLoading());
}

TEST_F(AssistantBadReplyTest, CachedAtWithoutFractionLeavesTheNewFlagAlone)
{
    const QByteArray list = "[" + oneInsight + "]";
    // The list is taken over and counted, but a "cachedAt" without fractional seconds does not
    // raise the new flag. The next reply differs only in ".000" and does raise it.
    EXPECT_EQ(fetchOutcome(ScriptedHttpServer::answer(
                  200, R"({"recommendations": )" + list + R"(, "cachedAt": "2025-01-10T08:00:00Z"})")),
              "1 insights");
    EXPECT_FALSE(insights.hasNewInsights());
    EXPECT_EQ(insights.cachedInsightsCount(), 1);

    EXPECT_EQ(fetchOutcome(ScriptedHttpServer::answer(
                  200, R"({"recommendations": )" + list + R"(, "cachedAt": "2025-01-10T08:00:00.000Z"})")),
              "1 insights");
    EXPECT_TRUE(insights.hasNewInsights());

    // The flag stays as it was while the cached list is still replaced, here by an empty one. A
    // reply with no "cachedAt" at all, as below, behaves the same.
    EXPECT_EQ(
        fetchOutcome(ScriptedHttpServer::answer(200, R"({"recommendations": [], "cachedAt": "2025-01-10T09:00:00Z"})")),
        "0 insights");
    EXPECT_TRUE(insights.hasNewInsights());
    EXPECT_EQ(insights.cachedInsightsCount(), 0);

    EXPECT_EQ(fetchOutcome(ScriptedHttpServer::answer(200, R"({"recommendations": []})")), "0 insights");
    EXPECT_TRUE(insights.hasNewInsights());
}

TEST_F(AssistantBadReplyTest, ALateOlderFetchDoesNotOverwriteANewerOne)
{
    // The held requests are answered by index, so the first must have arrived before the second
    // call starts. Then 0 is the older fetch and 1 the newer.
    server.respond(ScriptedHttpServer::Mode::hold, {});
    const auto older = collect(insights.fetchInsights(false));
    ASSERT_TRUE(waitUntil([&] { return server.requests().size() == 1; }));
    const auto newer = collect(insights.fetchInsights(true));
    ASSERT_TRUE(waitUntil([&] { return server.requests().size() == 2; }));

    // Both entries share the id "a" and still count as 2, so duplicates are not merged.
    const QByteArray two = "[" + oneInsight + "," + oneInsight + "]";
    server.answerHeld(1,
                      ScriptedHttpServer::answer(
                          200, R"({"recommendations": )" + two + R"(, "cachedAt": "2025-01-10T08:00:00.000Z"})"));
    ASSERT_TRUE(waitUntil([&] { return newer->has_value(); }));
    EXPECT_EQ(insights.cachedInsightsCount(), 2);
    EXPECT_TRUE(insights.isLoading()); // the older one still runs

    // The older fetch still succeeds for its own caller, but its empty list must not replace the
    // two cached entries. Loading ends only now, when both fetches are done.
    server.answerHeld(
        0, ScriptedHttpServer::answer(200, R"({"recommendations": [], "cachedAt": "2025-01-10T07:00:00.000Z"})"));
    ASSERT_TRUE(waitUntil([&] { return older->has_value(); }));
    ASSERT_TRUE(**older);
    EXPECT_EQ(insights.cachedInsightsCount(), 2);
    EXPECT_TRUE(insights.hasNewInsights());
    EXPECT_FALSE(insights.isLoading());
}

TEST_F(AssistantBadReplyTest, MessagesOfOneConversationGoOutOneAfterTheOther)
{
    chat.startConversation(AgentType::items, std::nullopt);
    server.respond(ScriptedHttpServer::Mode::hold, {});
    const auto first = collect(chat.sendMessage(QStringLiteral("first")));
    const auto second = collect(chat.sendMessage(QStringLiteral("second")));
    ASSERT_TRUE(waitUntil([&] { return server.requests().size() == 1; }));
    // Gives a second request sent too early the time to show up before the count is checked again.
    drainEvents();
    EXPECT_EQ(server.requests().size(), 1);

    // The second message has to wait for this reply because it carries the conversation id that
    // the reply brings. Sent earlier, it would go out without one.
    server.answerHeld(0, ScriptedHttpServer::answer(200, R"({"response": "one", "conversationId": "c-1"})"));
    ASSERT_TRUE(waitUntil([&] { return server.requests().size() == 2; }));
    EXPECT_TRUE(first->has_value());
    EXPECT_TRUE(chat.isProcessing());
    // QJsonObject keeps its keys sorted, so "conversationId" comes before "message" in the compact
    // body.
    EXPECT_TRUE(server.requests()[1].endsWith(R"({"conversationId":"c-1","message":"second"})"));

    server.answerHeld(1, ScriptedHttpServer::answer(200, R"({"response": "two", "conversationId": "c-1"})"));
    ASSERT_TRUE(waitUntil([&] { return second->has_value(); }));
    EXPECT_EQ((*second)->value(), QStringLiteral("two"));
    EXPECT_FALSE(chat.isProcessing());
}

TEST_F(AssistantBadReplyTest, ANewConversationIgnoresTheOldOnesLateReply)
{
    chat.startConversation(AgentType::items, std::nullopt);
    server.respond(ScriptedHttpServer::Mode::hold, {});
    const auto inFlight = collect(chat.sendMessage(QStringLiteral("old")));
    const auto queued = collect(chat.sendMessage(QStringLiteral("old too")));
    ASSERT_TRUE(waitUntil([&] { return server.requests().size() == 1; }));
    // The callback is set while the first message is still unanswered, so it would record the late
    // reply if the client reported it.
    QStringList completed;
    chat.onResponseComplete = [&](const QString &text) { completed.append(text); };

    chat.startConversation(AgentType::notes, std::nullopt);
    // The queued message of the old conversation is dropped, not sent into the new one.
    ASSERT_TRUE(waitUntil([&] { return queued->has_value(); }));
    EXPECT_EQ((*queued)->error(), AssistantError(TransportError::cancelled()));

    // The caller that sent the message still gets its text. The client itself, now in another
    // conversation, neither stores the old id nor calls onResponseComplete.
    server.answerHeld(0, ScriptedHttpServer::answer(200, R"({"response": "late", "conversationId": "old-id"})"));
    ASSERT_TRUE(waitUntil([&] { return inFlight->has_value(); }));
    EXPECT_EQ((*inFlight)->value(), QStringLiteral("late"));
    EXPECT_FALSE(chat.currentConversationId());
    EXPECT_TRUE(completed.isEmpty());
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_FALSE(chat.isProcessing());
}
