// Answers lost on the way back from the assistant server: it acted on the
// request, but the connection closed before a byte of the answer came. Qt
// would send such a request again by itself; these must reach the server once.
#include "support/AwaitTask.h"
#include "support/Devstack.h"
#include "support/DroppingProxy.h"
#include "support/FixedTokenSource.h"

#include "assistant/ChatService.h"
#include "assistant/InsightsService.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace wenu;
using namespace wenu::test;

namespace {

// The clients talk to the devstack through a proxy that can swallow answers, while the database is
// read directly. That lets a test compare what the caller was told with what the server really
// did.
class AssistantLostAnswerTest : public ::testing::Test
{
protected:
    Devstack devstack;
    Devstack::User user = devstack.createUser(QStringLiteral("lost@example.com"));
    FixedTokenSource tokens{devstack.accessTokenFor(user)};
    DroppingProxy proxy{devstack.baseUrl()};
    QString viaProxy = proxy.url().toString(QUrl::StripTrailingSlash);

    // The space after the path ends the match, so "/api/chat" does not also count a longer path
    // that begins the same way.
    qsizetype requestsTo(const QByteArray &path) const
    {
        return std::count_if(proxy.requestLines().cbegin(), proxy.requestLines().cend(),
                             [&](const QByteArray &line) { return line.startsWith("POST " + path + ' '); });
    }

    qint64 itemCount() const
    {
        return devstack
            .sql(QStringLiteral("SELECT count(*) AS n FROM public.items WHERE user_id = ?::uuid"),
                 {user.id})[0][QStringLiteral("n")]
            .toInteger();
    }
};

} // namespace

// The preview and the confirmation make two requests, so a silent resend would show as a third.
// The single row proves that the server acted although the caller got an error.
TEST_F(AssistantLostAnswerTest, AConfirmIsCarriedOutOnceAndReportedAsFailed)
{
    ChatService chat{viaProxy, tokens};
    const auto preview = awaitTask(chat.sendMessage(QStringLiteral("Add a task to buy milk")));
    ASSERT_TRUE(preview) << preview.error().localizedDescription().toStdString();
    ASSERT_TRUE(preview.value()->contains(QStringLiteral("[PREVIEW]")));
    // Set only after the preview has come through, because the confirmation needs that preview to
    // exist on the server.
    proxy.dropAnswersTo("POST /api/chat");

    const auto confirmed = awaitTask(chat.sendMessage(QStringLiteral("confirm")));

    EXPECT_FALSE(confirmed);
    EXPECT_EQ(proxy.droppedAnswers(), 1);
    EXPECT_EQ(requestsTo("/api/chat"), 2);
    EXPECT_EQ(itemCount(), 1);
}

// With no earlier call in this test, exactly one request line is expected. A second one would mean
// the POST was repeated after the connection closed.
TEST_F(AssistantLostAnswerTest, AnInsightRemovalGoesOutOnce)
{
    QTemporaryDir settingsDir;
    QSettings defaults{settingsDir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat};
    InsightsService insights{viaProxy, tokens, defaults};
    proxy.dropAnswersTo("POST /api/insights/remove");

    const auto removed = awaitTask(insights.removeInsight(QStringLiteral("overdue_tasks_warning")));

    ASSERT_FALSE(removed);
    EXPECT_EQ(proxy.droppedAnswers(), 1);
    EXPECT_EQ(requestsTo("/api/insights/remove"), 1);
}
