/*
 * Runs the chat client against a devstack server and checks the whole exchange: what goes out as
 * JSON, what comes back, and what the client keeps. A test sends messages through the fixture and
 * then compares the server's request log, the database rows, the client's state and the recorded
 * log lines. Messages within a test build on each other, since the conversation id from one reply
 * travels with the next request. The last test needs no devstack and covers a server that cannot
 * be reached.
 */
#include "support/AwaitTask.h"
#include "support/Devstack.h"
#include "support/FixedTokenSource.h"
#include "support/LogRecorder.h"

#include "assistant/AgentService.h"
#include "assistant/ChatService.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace wenu;
using namespace wenu::test;

namespace {

// Members build on one another in order: the user is created in the devstack, the token is issued
// for that user, and the client takes the base URL and a reference to the token source. Changing
// the token in that source therefore affects the next message.
class ChatServiceDevstackTest : public ::testing::Test
{
protected:
    Devstack devstack;
    Devstack::User user = devstack.createUser(QStringLiteral("chat@example.com"));
    FixedTokenSource tokens{devstack.accessTokenFor(user)};
    ChatService chat{devstack.baseUrl().toString(QUrl::StripTrailingSlash), tokens};
    LogRecorder log;

    AssistantResult<std::optional<QString>> send(const QString &text) { return awaitTask(chat.sendMessage(text)); }

    QString reply(const QString &text)
    {
        const auto result = send(text);
        if (!result) {
            ADD_FAILURE() << result.error().localizedDescription().toStdString();
            return {};
        }
        return result.value().value_or(QStringLiteral("<none>"));
    }

    // The JSON bodies the stand-in received on /api/chat, in order.
    QList<QJsonObject> chatBodies() const
    {
        // The request log holds each body as a string, so it is parsed again here. Requests to
        // other paths are skipped, which keeps the indexes in the tests tied to chat messages.
        QList<QJsonObject> bodies;
        for (const QJsonValue &entry : devstack.requestLog()) {
            if (entry[QStringLiteral("path")] == QStringLiteral("/api/chat"))
                bodies.append(QJsonDocument::fromJson(entry[QStringLiteral("body")].toString().toUtf8()).object());
        }
        return bodies;
    }
};

} // namespace

TEST_F(ChatServiceDevstackTest, FirstMessageStartsTheConversationAndLaterOnesCarryItsId)
{
    const FlowContext context =
        AgentService::flowContextForBehavior(QStringLiteral("add_task"), QStringLiteral("What's next?"));
    chat.startConversation(AgentType::items, context);
    QStringList completed;
    chat.onResponseComplete = [&](const QString &text) { completed.append(text); };
    // Counts changes, not states: two messages that each switch processing on and off make the 4
    // expected below.
    QSignalSpy processing(&chat, &ChatService::isProcessingChanged);

    const QString preview = reply(QStringLiteral("Add a task to buy groceries"));
    EXPECT_TRUE(preview.startsWith(QStringLiteral("Here's what I came up with:\n[PREVIEW]"))) << preview.toStdString();
    ASSERT_TRUE(chat.currentConversationId());
    // Copied before the confirmation, so the check after it can show that the second reply did not
    // change the id.
    const QString conversationId = *chat.currentConversationId();
    EXPECT_EQ(reply(QStringLiteral("confirm")), QStringLiteral("✓ Created 1 task(s)."));
    EXPECT_EQ(chat.currentConversationId(), conversationId);

    const QList<QJsonObject> bodies = chatBodies();
    ASSERT_EQ(bodies.size(), 2);
    // Comparing whole objects also rules out extra keys. The first body has no conversation id
    // because the server has not given one yet, while the flow context goes out with both
    // messages.
    EXPECT_EQ(bodies[0], (QJsonObject{{"message", "Add a task to buy groceries"}, {"flowContext", context.toJson()}}));
    EXPECT_EQ(
        bodies[1],
        (QJsonObject{{"message", "confirm"}, {"conversationId", conversationId}, {"flowContext", context.toJson()}}));
    // The confirmation really went through the server to the user's rows.
    EXPECT_EQ(
        devstack
            .sql(QStringLiteral("SELECT count(*) AS n FROM items WHERE user_id = ?"), {user.id})[0][QStringLiteral("n")]
            .toInt(),
        1);

    EXPECT_EQ(completed, (QStringList{preview, QStringLiteral("✓ Created 1 task(s).")}));
    EXPECT_FALSE(chat.isProcessing());
    EXPECT_EQ(processing.count(), 4);
    EXPECT_TRUE(log.contains(QStringLiteral("💬 Stored conversationId: ") + conversationId));
    EXPECT_TRUE(log.anyContains(QStringLiteral("Sending message to server: confirm...")));
    EXPECT_TRUE(log.contains(QStringLiteral("📤 Sending request to ")
                             + devstack.baseUrl().toString(QUrl::StripTrailingSlash) + QStringLiteral("/api/chat...")));
    EXPECT_TRUE(log.contains(QStringLiteral("📥 Response: ✓ Created 1 task(s)....")));
    // The token is looked for inside every recorded line, so it may not appear as part of a longer
    // text either.
    EXPECT_FALSE(log.anyContains(*tokens.token));
}

TEST_F(ChatServiceDevstackTest, WithoutFlowContextOnlyTheMessageAndTheIdGoOut)
{
    chat.startConversation(AgentType::resolver, std::nullopt);
    EXPECT_TRUE(reply(QStringLiteral("hello")).startsWith(QStringLiteral("Hi!")));
    // Only the request matters here. It is the second message of the conversation, so it has to
    // carry the id that came with the first reply.
    reply(QStringLiteral("nope"));
    const QList<QJsonObject> bodies = chatBodies();
    ASSERT_EQ(bodies.size(), 2);
    EXPECT_EQ(bodies[0].keys(), QStringList{QStringLiteral("message")});
    EXPECT_EQ(bodies[1].keys(), (QStringList{QStringLiteral("conversationId"), QStringLiteral("message")}));

    // A new conversation starts without the old id.
    chat.startConversation(AgentType::notes, std::nullopt);
    EXPECT_FALSE(chat.currentConversationId());
    reply(QStringLiteral("hello"));
    // The third body overall and the first of the new conversation, so the message is its only key
    // again.
    EXPECT_EQ(chatBodies().last().keys(), QStringList{QStringLiteral("message")});
}

TEST_F(ChatServiceDevstackTest, StartConversationKeepsTheInstructionsAsTheOnlyHistoryEntry)
{
    chat.startConversation(AgentType::habits, std::nullopt);
    ASSERT_EQ(chat.conversationHistory().size(), 1);
    EXPECT_EQ(chat.conversationHistory()[0].value(QStringLiteral("role")), QStringLiteral("system"));
    EXPECT_EQ(chat.conversationHistory()[0].value(QStringLiteral("content")),
              AgentService::agentConfig(AgentType::habits, std::nullopt).instructions);
    EXPECT_EQ(chat.currentAgent(), AgentType::habits);
    EXPECT_TRUE(log.contains(QStringLiteral("💬 Started conversation with habits agent")));

    // Starting again replaces the history instead of adding to it, so the size stays 1. The
    // settings agent has no instructions, yet its entry is still there with an empty content.
    chat.startConversation(AgentType::settings, std::nullopt);
    ASSERT_EQ(chat.conversationHistory().size(), 1);
    EXPECT_EQ(chat.conversationHistory()[0].value(QStringLiteral("content")), QString());
}

TEST_F(ChatServiceDevstackTest, ServerErrorsReachTheCallerWithTheirTexts)
{
    chat.startConversation(AgentType::items, std::nullopt);
    reply(QStringLiteral("hello"));
    // Taken from a reply that succeeded. Neither of the two failures below may clear or change it.
    const std::optional<QString> conversationId = chat.currentConversationId();

    // Two kinds of failure follow. The first carries the server's own wording to the caller as an
    // API error, the second gives the caller only the status and leaves the body to the log.
    const auto apiError = send(QStringLiteral("this will be an error"));
    ASSERT_FALSE(apiError);
    EXPECT_EQ(apiError.error(),
              AssistantError(ServerError::apiError(QStringLiteral("The assistant could not handle this request."))));
    EXPECT_EQ(apiError.error().localizedDescription(), QStringLiteral("The assistant could not handle this request."));

    const auto serverError = send(QStringLiteral("cause a server error"));
    ASSERT_FALSE(serverError);
    EXPECT_EQ(serverError.error().localizedDescription(), QStringLiteral("HTTP error: 500"));
    EXPECT_TRUE(log.contains(QStringLiteral(R"(❌ API error: 500 - {"error":"Internal server error"})")));

    EXPECT_EQ(chat.currentConversationId(), conversationId);
    EXPECT_FALSE(chat.isProcessing());
}

TEST_F(ChatServiceDevstackTest, AnExpiredTokenIsAnHttpErrorAndNoTokenSendsNothing)
{
    // The negative lifetime yields a token that has already run out. The client still sends it and
    // reports the server's 401 like any other HTTP error.
    tokens.token = devstack.accessTokenFor(user, -60);
    const auto expired = send(QStringLiteral("hello"));
    ASSERT_FALSE(expired);
    EXPECT_EQ(expired.error().localizedDescription(), QStringLiteral("HTTP error: 401"));

    // The request with the expired token is in the log as well, so it is cleared to let the check
    // below speak only for the call without a token.
    devstack.clearRequestLog();
    tokens.token.reset();
    const auto signedOut = send(QStringLiteral("hello"));
    ASSERT_FALSE(signedOut);
    EXPECT_EQ(signedOut.error().localizedDescription(), QStringLiteral("User not authenticated - no access token"));
    EXPECT_TRUE(chatBodies().isEmpty());
    EXPECT_FALSE(chat.isProcessing());
}

TEST(ChatServiceTransportTest, NoServerIsTheTransportsError)
{
    FixedTokenSource tokens{QStringLiteral("token")};
    // Listening without a port number lets the system pick a free one. Closing the server again
    // leaves a port on which nothing should be listening, so the connection is refused.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const quint16 port = closed.serverPort();
    closed.close();
    ChatService chat{QStringLiteral("http://127.0.0.1:%1").arg(port), tokens};
    const auto result = awaitTask(chat.sendMessage(QStringLiteral("hi")));
    ASSERT_FALSE(result);
    // as() gives a null pointer when the error is of another type, so this has to stop the test
    // before the kind is read.
    ASSERT_TRUE(result.error().as<TransportError>());
    EXPECT_EQ(result.error().as<TransportError>()->kind, TransportError::Kind::network);
    EXPECT_FALSE(result.error().localizedDescription().isEmpty());
    EXPECT_FALSE(chat.isProcessing());
}
