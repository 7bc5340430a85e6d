// The chat screen's logic against the devstack's assistant stand-in; delays
// run on a manual clock.
#include "support/AwaitTask.h"
#include "support/Devstack.h"
#include "support/FixedTokenSource.h"

#include "assistant/ChatService.h"
#include "base/ManualClock.h"
#include "screens/chat/ChatView.h"
#include "screens/chatrender/Typewriter.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace wenu;
using namespace wenu::test;
using namespace std::chrono_literals;

namespace {

// What the screen asked of the root view.
struct HostCalls
{
    int hides = 0;
    int closes = 0;
    int refreshes = 0;
    QStringList completedInsights;
    // One entry for each response reported as displayed; false is what a local prompt and an error
    // give.
    QList<bool> responsesDisplayed;
    int stops = 0;
    // Texts the view wants the input field to hold; an empty one clears the field after a send.
    QStringList textInputs;
    int inputResets = 0;
};

DynamicInsight insightWith(const QString &id, const QString &prompt, const QString &type = QStringLiteral("resolve"))
{
    DynamicInsight insight;
    insight.id = id;
    insight.title = QStringLiteral("Plants need water");
    insight.systemPrompt = prompt;
    insight.action.type = type;
    insight.action.targetAgent = QStringLiteral("items");
    return insight;
}

// Members are built in the order they are declared, and each needs the ones above it: the user
// comes from the devstack, the token from the user, the service from both, and the view from the
// service, the calls and the clock. Destruction runs backwards, so the view is gone before the
// counters its callbacks write to. Keep this order when adding members.
class ChatViewDevstackTest : public ::testing::Test
{
protected:
    Devstack devstack;
    Devstack::User user = devstack.createUser(QStringLiteral("chatter@example.com"));
    FixedTokenSource tokens{devstack.accessTokenFor(user)};
    ChatService service{devstack.baseUrl().toString(QUrl::StripTrailingSlash), tokens};
    // Time stands still at this moment until a test advances it, so delays can be checked to the
    // millisecond.
    ManualClock clock{QDateTime(QDate(2026, 3, 4), QTime(9, 0), Qt::UTC)};
    HostCalls calls;
    ChatView chat{service,
                  ChatView::Host{
                      [this] { ++calls.hides; },
                      [this] { ++calls.closes; },
                      [this] { ++calls.refreshes; },
                      [this](const QString &id) { calls.completedInsights.append(id); },
                      [this](bool complete) { calls.responsesDisplayed.append(complete); },
                      [this] { ++calls.stops; },
                      [this](const QString &text) { calls.textInputs.append(text); },
                      [this] { ++calls.inputResets; },
                  },
                  clock};

    // The messages the stand-in received on /api/chat, in order.
    QStringList sentMessages() const
    {
        QStringList sent;
        for (const QJsonValue &entry : devstack.requestLog()) {
            // The log holds each body as a JSON string, so it is parsed again here to get at the
            // message. Requests to other paths are passed over.
            if (entry[QStringLiteral("path")] == QStringLiteral("/api/chat"))
                sent.append(QJsonDocument::fromJson(entry[QStringLiteral("body")].toString().toUtf8())
                                .object()[QStringLiteral("message")]
                                .toString());
        }
        return sent;
    }

    // Hiding the chat sets the phase back to ready at once, so the phase alone does not prove that
    // a request has finished; the service is asked as well. A timeout marks the test as failed but
    // returns only from this helper, and the test itself goes on.
    void waitForReply()
    {
        ASSERT_TRUE(waitUntil([&] { return chat.chatPhase() == ChatPhase::ready && !service.isProcessing(); }));
    }

    // Calls the view directly instead of typing a line break, and returns when the whole task is
    // done, so the reply can be checked without waitForReply().
    void send(const QString &text) { awaitTask(chat.sendMessage(text, false, false)); }

    // Lets every reply type out.
    void typeOut()
    {
        // Steps through 2000 ticks one at a time, which needs no real waiting.
        for (int i = 0; i < 2000; ++i)
            clock.advance(Typewriter::tickInterval);
    }

    // Reads the database directly to see what the server really did. Each test creates its own
    // user, so the count covers that user's rows alone. An aggregate gives one row even when
    // nothing matches, so the first row is always there.
    qint64 itemCount() const
    {
        return devstack
            .sql(QStringLiteral("SELECT count(*) AS n FROM public.items WHERE user_id = ?::uuid"),
                 {user.id})[0][QStringLiteral("n")]
            .toInteger();
    }
};

} // namespace

TEST_F(ChatViewDevstackTest, ALineBreakSendsTheTrimmedWordsOnlyWhileReady)
{
    chat.setVisible(true);
    // Trimming leaves nothing here, so neither a bubble nor a request to clear the field may
    // follow.
    chat.textInputChanged(QStringLiteral("  \n"));
    EXPECT_TRUE(chat.messages().isEmpty()) << "only spaces and a line break send nothing";
    EXPECT_TRUE(calls.textInputs.isEmpty());

    // One line break adds two messages at once: the user's trimmed words and an empty assistant
    // bubble that shows typing until the reply fills it.
    chat.textInputChanged(QStringLiteral("  Add a task to buy milk \n"));
    ASSERT_EQ(chat.messages().size(), 2);
    EXPECT_EQ(chat.messages()[0].role, ChatMessage::Role::user);
    EXPECT_EQ(chat.messages()[0].text, QStringLiteral("Add a task to buy milk"));
    EXPECT_TRUE(chat.messages()[1].isTyping);
    EXPECT_EQ(chat.chatPhase(), ChatPhase::waiting);
    // The single empty text is the request to clear the field after the send.
    EXPECT_EQ(calls.textInputs, QStringList{QString()});

    chat.textInputChanged(QStringLiteral("and another\n"));
    EXPECT_EQ(chat.messages().size(), 2) << "nothing goes while a reply is awaited";
    EXPECT_EQ(calls.textInputs.size(), 1) << "the text stays in the field";

    waitForReply();
    // The reply takes over the waiting bubble at index 1 instead of adding a third message.
    const ChatMessage reply = chat.messages()[1];
    EXPECT_FALSE(reply.isTyping);
    ASSERT_TRUE(reply.previewData);
    EXPECT_EQ(chat.pendingPreviewMessageId(), reply.id);
    // The log also proves that "and another" was not queued and sent later.
    EXPECT_EQ(sentMessages(), QStringList{QStringLiteral("Add a task to buy milk")});
}

TEST_F(ChatViewDevstackTest, EachBehaviourOpensItsConversation)
{
    chat.setVisible(true);
    // All behaviours share one fixture, so every pass has to start from a hidden and reshown chat,
    // with an empty request log and fresh counters.
    for (const DefaultBehavior &behavior : defaultBehaviors()) {
        SCOPED_TRACE(behavior.id.toStdString());
        devstack.clearRequestLog();
        calls = {};
        ASSERT_TRUE(chat.showsBehaviors());
        chat.handleBehaviorTap(behavior);
        EXPECT_EQ(chat.activeBehavior(), behavior);
        EXPECT_FALSE(chat.showsWelcomeText());

        // A behaviour without a local prompt goes straight to the server. One with a local prompt
        // first asks its question on the client and sends nothing until the user answers.
        if (behavior.localPrompt.isEmpty()) {
            // Sent at once, the prefix shown as the user's own words.
            ASSERT_EQ(chat.messages().size(), 2);
            EXPECT_EQ(chat.messages()[0].text, behavior.contextPrefix);
            waitForReply();
            EXPECT_TRUE(chat.messages()[1].reviewData);
            EXPECT_EQ(sentMessages(), QStringList{behavior.contextPrefix});
        } else {
            // The local prompt stands alone: no user bubble and no typing bubble, since no reply
            // is awaited.
            ASSERT_EQ(chat.messages().size(), 1);
            EXPECT_EQ(chat.messages()[0].role, ChatMessage::Role::assistant);
            EXPECT_EQ(chat.messages()[0].text, behavior.localPrompt);
            clock.advance(ChatView::promptShownDelay);
            EXPECT_EQ(calls.responsesDisplayed, QList<bool>{false}) << "dictation restarts";
            EXPECT_TRUE(sentMessages().isEmpty());

            // The context prefix goes out with the first answer only. The server gets prefix +
            // "say: first" and then plain "say: second", while the bubble shows just what the user
            // typed.
            chat.textInputChanged(QStringLiteral("say: first\n"));
            EXPECT_EQ(chat.messages()[1].text, QStringLiteral("say: first")) << "the bubble has no prefix";
            waitForReply();
            send(QStringLiteral("say: second"));
            EXPECT_EQ(
                sentMessages(),
                (QStringList{behavior.contextPrefix + QStringLiteral("say: first"), QStringLiteral("say: second")}));
        }
        // Hiding the chat ends the conversation and brings the welcome back.
        chat.setVisible(false);
        EXPECT_FALSE(chat.activeBehavior());
        EXPECT_FALSE(service.currentConversationId());
        EXPECT_EQ(service.currentAgent(), AgentType::resolver);
        EXPECT_GE(calls.inputResets, 1);
        chat.setVisible(true);
        EXPECT_TRUE(chat.showsWelcomeText());
    }
}

// An insight's hidden prompt is answered with each reply text in turn: only a
// reply that starts with "✓" (after spaces and tabs) completes the insight.
TEST_F(ChatViewDevstackTest, AReplyStartingWithACheckmarkCompletesAndCloses)
{
    struct Case
    {
        const char *reply;
        const char *actionType;
        // Time from the reply to the hide request; empty when the reply must not complete the
        // insight.
        std::optional<std::chrono::milliseconds> closesAfter;
    };
    // The delay depends on the action type: 2000 ms for resolve and 1500 ms for reschedule_tasks.
    // The last two rows come close to the rule but miss it: one has its checkmark at the end, the
    // other starts with a different character that only looks similar.
    const Case cases[] = {
        {"✓ Created 1 task(s).", "resolve", 2000ms},
        {"  \t✓ Rescheduled", "reschedule_tasks", 1500ms},
        {"Done ✓", "resolve", std::nullopt},
        {"✔ a heavier check", "reschedule_tasks", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        calls = {};
        const DynamicInsight insight =
            insightWith(QStringLiteral("water_plants"), QStringLiteral("say: ") + QString::fromUtf8(c.reply),
                        QString::fromUtf8(c.actionType));
        // The insight has to be set before the chat is shown, because showing the chat is what
        // sends its prompt.
        chat.setActiveInsight(insight);
        chat.setVisible(true);
        ASSERT_EQ(chat.messages().size(), 2);
        // The prompt is still the first entry in messages(), but the list model gives it no row.
        EXPECT_EQ(chat.model().rowOf(chat.messages()[0].id), -1) << "the prompt's bubble is hidden";
        waitForReply();
        EXPECT_EQ(chat.messages()[1].text, QString::fromUtf8(c.reply).trimmed()) << "the shown text is trimmed";

        if (c.closesAfter) {
            EXPECT_TRUE(chat.messages()[1].isComplete);
            EXPECT_EQ(calls.refreshes, 1);
            EXPECT_EQ(calls.completedInsights, QStringList{insight.id});
            // For the first case this stops at 1999 ms with nothing hidden; the next millisecond
            // reaches 2000 and triggers the hide.
            clock.advance(*c.closesAfter - 1ms);
            EXPECT_EQ(calls.hides, 0);
            clock.advance(1ms);
            EXPECT_EQ(calls.hides, 1);
            EXPECT_EQ(calls.closes, 0) << "onClose waits for the slide-out";
            clock.advance(ChatView::closeAnimation);
            EXPECT_EQ(calls.closes, 1);
        } else {
            // Five seconds is well past the longest delay of two seconds, so a close that was
            // wrongly scheduled would have fired by now.
            clock.advance(5s);
            EXPECT_FALSE(chat.messages()[1].isComplete);
            EXPECT_EQ(calls.refreshes, 0);
            EXPECT_TRUE(calls.completedInsights.isEmpty());
            EXPECT_EQ(calls.hides, 0);
        }
        // Ends the conversation and drops the insight, so the next case starts with no messages
        // and counts two again.
        chat.setVisible(false);
        chat.setActiveInsight(std::nullopt);
    }
}

TEST_F(ChatViewDevstackTest, ServerErrorsShowInTheWaitingBubble)
{
    // The first request fails at the HTTP level and shows the status. The second shows an error
    // text about the request itself. Both get the "Error: " prefix.
    const std::pair<const char *, const char *> cases[] = {
        {"please cause a server error", "Error: HTTP error: 500"},
        {"please raise an error", "Error: The assistant could not handle this request."},
    };
    chat.setVisible(true);
    // Both messages go into the same conversation, so the newest bubble is read with last() and
    // not by a fixed index.
    for (const auto &[message, shown] : cases) {
        SCOPED_TRACE(message);
        send(QString::fromUtf8(message));
        EXPECT_EQ(chat.chatPhase(), ChatPhase::ready);
        EXPECT_EQ(chat.messages().last().text, QString::fromUtf8(shown));
        EXPECT_FALSE(chat.messages().last().isTyping);
    }
    // The error texts have to be typed out before the view's report that they were displayed is
    // checked.
    typeOut();
    ASSERT_FALSE(calls.responsesDisplayed.isEmpty());
    EXPECT_EQ(calls.responsesDisplayed.last(), false) << "dictation restarts after an error";
    clock.advance(5s);
    EXPECT_EQ(calls.refreshes, 0);
    EXPECT_EQ(calls.hides, 0);
}

TEST_F(ChatViewDevstackTest, ConfirmWaitsUntilTheChatIsReadyAndCarriesOutThePreview)
{
    chat.setVisible(true);
    send(QStringLiteral("Add a task to buy milk"));
    // The id is kept because later messages are looked up in the model by id, not by position.
    const QUuid preview = chat.messages()[1].id;
    ASSERT_TRUE(chat.messages()[1].previewData);

    // An echo leaves the preview pending on the server; Confirm waits for its reply.
    chat.textInputChanged(QStringLiteral("say: one moment\n"));
    ASSERT_EQ(chat.chatPhase(), ChatPhase::waiting);
    EXPECT_FALSE(chat.model().canConfirmPreview(chat.model().rowOf(preview))) << "shown and read as disabled";
    // A press while a reply is awaited must change nothing: no stop, no confirmed mark and no
    // message.
    chat.confirmPreview(preview);
    EXPECT_EQ(calls.stops, 0);
    EXPECT_FALSE(chat.model().message(preview)->isPreviewConfirmed);
    waitForReply();
    EXPECT_TRUE(chat.model().canConfirmPreview(chat.model().rowOf(preview)));

    chat.confirmPreview(preview);
    EXPECT_EQ(calls.stops, 1);
    EXPECT_TRUE(chat.model().message(preview)->isPreviewConfirmed);
    EXPECT_FALSE(chat.pendingPreviewMessageId());
    // The six are the request and its preview, the echo pair, and now "confirm" with its waiting
    // bubble.
    ASSERT_EQ(chat.messages().size(), 6);
    EXPECT_EQ(chat.messages()[4].text, QStringLiteral("confirm"));
    waitForReply();
    EXPECT_TRUE(chat.messages()[5].isComplete);
    EXPECT_EQ(calls.refreshes, 1);
    EXPECT_EQ(itemCount(), 1);
    // Exactly one "confirm" shows that the earlier press was dropped and not kept for later.
    EXPECT_EQ(sentMessages().count(QStringLiteral("confirm")), 1);
    clock.advance(ChatView::closeDelay);
    EXPECT_EQ(calls.hides, 1);
}

// A reply that comes back after the chat was hidden belongs to a conversation
// that has ended: it must not fill the next conversation's bubble, complete
// the insight or close the chat.
TEST_F(ChatViewDevstackTest, AReplyToAnEndedConversationIsDropped)
{
    const DynamicInsight insight = insightWith(QStringLiteral("buy_milk"), QStringLiteral("Add a task to buy milk"));
    chat.setActiveInsight(insight);
    chat.setVisible(true);
    waitForReply();
    const QUuid preview = chat.messages()[1].id;
    // Puts a second request on its way; the chat is hidden before its reply is handled.
    chat.confirmPreview(preview);
    ASSERT_EQ(chat.chatPhase(), ChatPhase::waiting);

    chat.setVisible(false);
    chat.setActiveInsight(std::nullopt);
    EXPECT_TRUE(chat.messages().isEmpty());
    // The view is ready at once, even though the confirm was still awaiting its reply a moment
    // ago.
    EXPECT_EQ(chat.chatPhase(), ChatPhase::ready);
    chat.setVisible(true);
    chat.textInputChanged(QStringLiteral("say: a new start\n"));
    // Three messages are expected in the log: the insight's prompt, "confirm" and the new text.
    // Waiting for all of them gives the late reply its chance to do harm before the checks below.
    ASSERT_TRUE(waitUntil([&] { return !service.isProcessing() && sentMessages().size() == 3; }));
    waitForReply();

    EXPECT_EQ(itemCount(), 1) << "the server did carry out the confirm";
    ASSERT_EQ(chat.messages().size(), 2);
    EXPECT_EQ(chat.messages()[1].text, QStringLiteral("a new start"));
    EXPECT_FALSE(chat.messages()[1].isComplete);
    // A close scheduled by the old reply would fire within this time.
    clock.advance(5s);
    EXPECT_EQ(calls.refreshes, 0);
    EXPECT_TRUE(calls.completedInsights.isEmpty());
    EXPECT_EQ(calls.hides, 0);
}

TEST_F(ChatViewDevstackTest, AnOverdueTasksInsightAsksAboutItsTasksWithoutSending)
{
    // If this prompt were sent after all, it would turn up in the request log checked at the end.
    DynamicInsight insight = insightWith(QStringLiteral("overdue_tasks_warning"), QStringLiteral("say: never sent"));
    // Task b has no scheduled date and is left out, so three tasks in the context give two in the
    // question, in their original order.
    const QJsonObject context = QJsonDocument::fromJson(R"({"tasks": [
        {"id": "a", "name": "File taxes", "scheduled_date": "2026-03-01"},
        {"id": "b", "name": "Call mum"},
        {"id": "c", "name": "Water plants", "scheduled_date": "2026-03-02"}]})")
                                    .object();
    insight.action.context = std::get<AnyCodable::Object>(AnyCodable::fromJson(context)->value);
    chat.setActiveInsight(insight);
    chat.setVisible(true);

    ASSERT_EQ(chat.messages().size(), 1);
    const ChatMessage question = chat.messages()[0];
    EXPECT_EQ(question.text, ChatView::overdueQuestion);
    ASSERT_TRUE(question.overdueTasksData);
    EXPECT_EQ(
        question.overdueTasksData->tasks,
        (QList<OverdueTask>{{QStringLiteral("a"), QStringLiteral("File taxes"), QStringLiteral("2026-03-01")},
                            {QStringLiteral("c"), QStringLiteral("Water plants"), QStringLiteral("2026-03-02")}}));
    clock.advance(ChatView::promptShownDelay);
    EXPECT_EQ(calls.responsesDisplayed, QList<bool>{false});
    // Lets queued work run first, so that an empty log means nothing was sent and not merely that
    // nothing was sent yet.
    drainEvents();
    EXPECT_TRUE(sentMessages().isEmpty());
}
