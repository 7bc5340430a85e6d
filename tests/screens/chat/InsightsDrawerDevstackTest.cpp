// The insights drawer's logic against the devstack's assistant stand-in.
#include "support/AwaitTask.h"
#include "support/Devstack.h"
#include "support/FixedTokenSource.h"

#include "assistant/InsightsService.h"
#include "base/ManualClock.h"
#include "screens/chat/InsightsDrawer.h"
#include "state/insights/InsightState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace wenu;
using namespace wenu::test;

namespace {

using Content = InsightsDrawer::Content;

// Members are built in the order they are declared, and that order matters: the user needs the
// devstack, the token source needs both, the service needs the tokens and settings, and the drawer
// takes the service, state and clock. They are destroyed in reverse, so the drawer goes before
// everything it was given.
class InsightsDrawerDevstackTest : public ::testing::Test
{
protected:
    Devstack devstack;
    Devstack::User user = devstack.createUser(QStringLiteral("notified@example.com"));
    FixedTokenSource tokens{devstack.accessTokenFor(user)};
    QTemporaryDir settingsDir;
    // The settings live in a temporary directory made anew for each test, so nothing cached by one
    // test reaches the next.
    QSettings defaults{settingsDir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat};
    InsightsService service{devstack.baseUrl().toString(QUrl::StripTrailingSlash), tokens, defaults};
    InsightState state;
    // Time stands still until a test advances it, which lets a test look at a card in the middle
    // of its slide-out.
    ManualClock clock{QDateTime(QDate(2026, 3, 4), QTime(9, 0), Qt::UTC)};
    InsightsDrawer drawer{service, state, clock};

    // Writes the row straight into the database, so the drawer learns of it only through a load.
    // The order becomes sort_order, by which serverInsights() sorts.
    void addInsight(const QString &id, int order)
    {
        devstack.sql(QStringLiteral("INSERT INTO assistant.insights (id, user_id, title, icon, system_prompt, goal, "
                                    "observation, action_question, action, sort_order) "
                                    "VALUES (?, ?::uuid, ?, 'lightbulb', 'Help me', 'Get it done', NULL, NULL, "
                                    "'{}'::jsonb, ?)"),
                     {id, user.id, QStringLiteral("Insight ") + id, order});
    }

    // Reads the database instead of the drawer, so a test can tell a removal on the server from a
    // card that merely left the screen.
    QStringList serverInsights() const
    {
        QStringList ids;
        for (const QJsonValue &row : devstack.sql(
                 QStringLiteral("SELECT id FROM assistant.insights WHERE user_id = ?::uuid ORDER BY sort_order"),
                 {user.id}))
            ids.append(row[QStringLiteral("id")].toString());
        return ids;
    }

    // The bodies the stand-in received on an insights path, in order.
    QList<QJsonObject> requestsTo(const QString &path) const
    {
        // A logged body that isn't a JSON object is kept as an empty object, so the size still
        // counts every request on the path.
        QList<QJsonObject> bodies;
        for (const QJsonValue &entry : devstack.requestLog()) {
            if (entry[QStringLiteral("path")] == path)
                bodies.append(QJsonDocument::fromJson(entry[QStringLiteral("body")].toString().toUtf8()).object());
        }
        return bodies;
    }

    QStringList visibleIds() const
    {
        QStringList ids;
        for (const DynamicInsight &insight : drawer.visibleInsights())
            ids.append(insight.id);
        return ids;
    }

    // A failed load also ends this wait, since hasLoadedOnce() covers attempts that ended in an
    // error. The function returns void because ASSERT_TRUE needs that.
    void open()
    {
        drawer.setPresented(true);
        ASSERT_TRUE(waitUntil([&] { return drawer.hasLoadedOnce() && !drawer.isLoading(); }));
    }

    // Draining the events gives a load queued by the reopening a chance to start before the caller
    // counts requests.
    void reopen()
    {
        drawer.setPresented(false);
        drawer.setPresented(true);
        drainEvents();
    }
};

} // namespace

TEST_F(InsightsDrawerDevstackTest, TheFirstShowingLoadsAndLaterOnesKeepTheList)
{
    addInsight(QStringLiteral("a"), 0);
    addInsight(QStringLiteral("b"), 1);
    // Before the first showing nothing is being loaded, so the content is empty and not loading.
    EXPECT_EQ(drawer.content(), Content::empty);
    drawer.setPresented(true);
    EXPECT_EQ(drawer.content(), Content::loading);
    // This presents the drawer a second time while the first load is under way. The single request
    // counted below shows that it starts no other load.
    open();
    EXPECT_EQ(drawer.content(), Content::cards);
    EXPECT_EQ(visibleIds(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(drawer.badgeText(), QStringLiteral("2"));

    // The third row exists only in the database. The list staying at two after reopening proves
    // that the drawer kept what it had.
    addInsight(QStringLiteral("c"), 2);
    reopen();
    EXPECT_EQ(requestsTo(QStringLiteral("/api/insights/dynamic")).size(), 1);
    EXPECT_EQ(requestsTo(QStringLiteral("/api/insights/dynamic"))[0][QStringLiteral("forceRefresh")], false);
    EXPECT_EQ(visibleIds().size(), 2);
}

TEST_F(InsightsDrawerDevstackTest, AnEmptyListShowsTheEmptyStateWithoutABadge)
{
    open();
    EXPECT_EQ(drawer.content(), Content::empty);
    // The badge text is absent for an empty list, not "0".
    EXPECT_FALSE(drawer.badgeText());
}

TEST_F(InsightsDrawerDevstackTest, AFailedLoadStaysUntilTryAgainReloadsWithForceRefresh)
{
    addInsight(QStringLiteral("a"), 0);
    // Without a token the load ends in the error checked below.
    tokens.token.reset();
    open();
    EXPECT_EQ(drawer.content(), Content::error);
    EXPECT_EQ(drawer.loadError(),
              QStringLiteral("Couldn't load your notifications: User not authenticated - no access token"));

    reopen();
    EXPECT_EQ(drawer.content(), Content::error) << "reopening shows the error again";
    // The token source was asked once, by the first load, so reopening made no new attempt.
    EXPECT_EQ(tokens.asked, 1);

    tokens.token = devstack.accessTokenFor(user);
    drawer.retry();
    // Unlike the first load, a reload does not show the loading state: with the error cleared and
    // no cards yet, the content is empty until the answer arrives.
    EXPECT_EQ(drawer.content(), Content::empty) << "the error is cleared while the reload runs";
    ASSERT_TRUE(waitUntil([&] { return !drawer.isLoading(); }));
    EXPECT_EQ(drawer.content(), Content::cards);
    EXPECT_EQ(requestsTo(QStringLiteral("/api/insights/dynamic")).last()[QStringLiteral("forceRefresh")], true);
}

TEST_F(InsightsDrawerDevstackTest, ADismissedCardSlidesOutAndIsRemovedOnTheServerOnce)
{
    addInsight(QStringLiteral("a"), 0);
    addInsight(QStringLiteral("b"), 1);
    open();
    ASSERT_EQ(service.cachedInsightsCount(), 2);

    drawer.dismissInsight(QStringLiteral("a"));
    // The repeat comes while the card is still sliding out and must not send a second removal,
    // which the request count at the end confirms.
    drawer.dismissInsight(QStringLiteral("a"));
    EXPECT_TRUE(drawer.isSlidingOut(QStringLiteral("a")));
    EXPECT_EQ(visibleIds().size(), 2) << "the card slides out before it leaves";
    // Advancing by exactly the slide-out time takes the card from the list, the badge and the
    // service's cache at once. The server's row goes later, so that check has to wait.
    clock.advance(InsightsDrawer::slideOut);
    EXPECT_EQ(visibleIds(), QStringList{QStringLiteral("b")});
    EXPECT_EQ(drawer.badgeText(), QStringLiteral("1"));
    EXPECT_EQ(service.cachedInsightsCount(), 1);
    ASSERT_TRUE(waitUntil([&] { return serverInsights() == QStringList{QStringLiteral("b")}; }));
    // The card is no longer listed, so dismissing it again has no effect.
    drawer.dismissInsight(QStringLiteral("a"));
    clock.advance(InsightsDrawer::slideOut);

    drawer.dismissInsight(QStringLiteral("b"));
    clock.advance(InsightsDrawer::slideOut);
    ASSERT_TRUE(waitUntil([&] { return serverInsights().isEmpty(); }));
    // The content depends on more than the number of cards: a list emptied by dismissals stays on
    // cards, while one that loaded empty shows the empty state.
    EXPECT_EQ(drawer.content(), Content::cards) << "no empty-state texts once every card has gone";
    EXPECT_TRUE(drawer.visibleInsights().isEmpty());
    EXPECT_FALSE(drawer.badgeText());
    EXPECT_EQ(service.cachedInsightsCount(), 0);
    // Four dismissals were made, three of them for "a", yet each card cost one request.
    EXPECT_EQ(requestsTo(QStringLiteral("/api/insights/remove")).size(), 2);
}

TEST_F(InsightsDrawerDevstackTest, ACompletedInsightLeavesWhenItsChatCloses)
{
    addInsight(QStringLiteral("a"), 0);
    addInsight(QStringLiteral("b"), 1);
    open();
    // These are copies, so they stay usable after the drawer's list changes.
    const DynamicInsight a = drawer.visibleInsights()[0];
    const DynamicInsight b = drawer.visibleInsights()[1];

    // Closed without completion: the card stays.
    drawer.activateInsight(b);
    EXPECT_EQ(state.activeInsight(), b);
    // Setting the active insight to nothing is how the drawer learns that the chat closed.
    state.setActiveInsight(std::nullopt);
    EXPECT_EQ(visibleIds().size(), 2);

    // Another card clicked while a completed chat is open: the completed one stays listed.
    drawer.activateInsight(a);
    // The completion is marked while a is active, but b then replaces it without a close in
    // between. Closing b removes nothing, because b is not in the completed set, and the mark on a
    // stays for later.
    state.setCompletedInsightIds({a.id});
    drawer.activateInsight(b);
    state.setActiveInsight(std::nullopt);
    EXPECT_EQ(visibleIds().size(), 2);
    EXPECT_TRUE(state.completedInsightIds().contains(a.id));

    // Now a itself is the insight being closed and its mark is still set, so its card leaves and
    // the mark is used up.
    drawer.activateInsight(a);
    state.setActiveInsight(std::nullopt);
    EXPECT_EQ(visibleIds(), QStringList{b.id});
    EXPECT_TRUE(state.completedInsightIds().isEmpty());
}
