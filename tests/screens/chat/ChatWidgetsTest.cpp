// The chat and insights widgets, offscreen, over their logic objects. The chat
// client has no token, so anything sent fails at once without a network.
#include "support/FixedTokenSource.h"
#include "support/ManualAnimationDriver.h"

#include "assistant/ChatService.h"
#include "assistant/InsightsService.h"
#include "base/ManualClock.h"
#include "panel/controls/SymbolButton.h"
#include "panel/theme/Animation.h"
#include "screens/chat/ChatScreen.h"
#include "screens/chat/ChatView.h"
#include "screens/chat/DefaultBehaviorButton.h"
#include "screens/chat/InsightCardsView.h"
#include "screens/chat/InsightsDrawer.h"
#include "screens/chat/InsightsDrawerWidget.h"
#include "screens/chatrender/ChatListView.h"
#include "screens/chatrender/TopicBox.h"
#include "state/insights/InsightState.h"

#include <QCoreApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace wenu;
using namespace wenu::test;

namespace {

// The widgets are driven through a real ChatView whose service has no token. The view is declared
// after the service, the clock and the counters because it uses all three.
class ChatWidgetsTest : public ::testing::Test
{
protected:
    // The switch is shared by the whole process, so the destructor turns it back on for later
    // tests. Tests about the shimmer turn it on themselves.
    ChatWidgetsTest() { AnimatedValue::setAnimationsEnabled(false); }
    ~ChatWidgetsTest() override { AnimatedValue::setAnimationsEnabled(true); }

    FixedTokenSource tokens{std::nullopt};
    ChatService service{QStringLiteral("http://127.0.0.1:9"), tokens};
    ManualClock clock{QDateTime(QDate(2026, 3, 4), QTime(9, 0), Qt::UTC)};
    int hides = 0;
    int closes = 0;
    // Only hide and close are counted; the six remaining callbacks are left empty.
    ChatView chat{service, ChatView::Host{[this] { ++hides; }, [this] { ++closes; }, {}, {}, {}, {}, {}, {}}, clock};
};

// The observation ends up as the card's accessible description, and the title becomes part of the
// dismiss button's name.
DynamicInsight insight(const QString &id, const QString &title)
{
    DynamicInsight insight;
    insight.id = id;
    insight.title = title;
    insight.systemPrompt = QStringLiteral("Help me with it");
    insight.observation = QStringLiteral("Two tasks slipped.");
    return insight;
}

// Counts the paint events a widget receives while it lives.
class PaintCounter : public QObject
{
public:
    // Watches from outside through an event filter, so the widget needs no subclass.
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // Returning false passes the event on, so the widget still paints as usual.
        return false;
    }
};

} // namespace

TEST_F(ChatWidgetsTest, TheEmptyChatOffersTheBehavioursUntilOneStarts)
{
    ChatScreen screen(chat);
    screen.resize(320, 640);
    chat.setVisible(true);
    screen.show();
    // The same three buttons are used by index in the tests below; the last one is "Review day".
    ASSERT_EQ(screen.behaviorButtons().size(), 3);
    EXPECT_EQ(screen.behaviorButtons()[2]->accessibleName(), QStringLiteral("Review day"));
    EXPECT_TRUE(screen.welcome()->isVisible());
    EXPECT_FALSE(screen.conversation()->isVisible());
    EXPECT_FALSE(screen.topicBox()->isVisible());

    // One click swaps the whole page: the welcome goes, and the conversation and its topic box
    // take its place.
    QTest::mouseClick(screen.behaviorButtons()[0], Qt::LeftButton);
    EXPECT_FALSE(screen.welcome()->isVisible());
    EXPECT_TRUE(screen.conversation()->isVisible());
    EXPECT_TRUE(screen.topicBox()->isVisible());
    EXPECT_TRUE(screen.topicBox()->texts().contains(QStringLiteral("Creating Tasks")));
}

// The welcome buttons' shimmer repaints every frame: it runs only while they are on screen.
TEST_F(ChatWidgetsTest, OnlyTheShownWelcomeButtonsShimmer)
{
    // The fixture has switched animations off, so they are enabled before the screen exists and
    // can start its shimmer.
    AnimatedValue::setAnimationsEnabled(true);
    ChatScreen screen(chat);
    screen.resize(320, 640);
    chat.setVisible(true);
    screen.show();
    EXPECT_TRUE(screen.isShimmering());
    QTest::mouseClick(screen.behaviorButtons()[0], Qt::LeftButton);
    EXPECT_FALSE(screen.isShimmering()) << "a conversation has replaced the buttons";
    screen.hide();
    EXPECT_FALSE(screen.isShimmering());
}

// Each frame of the shimmer repaints the buttons it crosses and nothing around
// them: a repainted screen costs the whole panel's glass without a compositor.
TEST_F(ChatWidgetsTest, TheShimmerRepaintsOnlyTheWelcomeButtons)
{
    AnimatedValue::setAnimationsEnabled(true);
    // Frames are driven by the loop below and not by real time, which makes the number of paints
    // repeatable.
    ManualAnimationDriver animations;
    ChatScreen screen(chat);
    screen.resize(320, 640);
    chat.setVisible(true);
    screen.show();
    // A window that is not exposed yet gets no paint events, which would make both counts zero and
    // the second check meaningless.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    ASSERT_TRUE(screen.isShimmering());
    // Gets the first full paint out of the way before the counters are attached, so they see only
    // what the shimmer causes.
    screen.repaint();

    QWidget *back = nullptr;
    for (SymbolButton *button : screen.findChildren<SymbolButton *>()) {
        if (button->accessibleName() == QStringLiteral("Back"))
            back = button;
    }
    ASSERT_NE(back, nullptr);
    // The back button stands for everything around the welcome buttons: it lies on the same
    // screen, so a repaint of the whole screen would reach it.
    PaintCounter backPaints(back);
    PaintCounter buttonPaints(screen.behaviorButtons()[0]);
    // Ten frames of 16 ms cover 160 ms of the animation.
    for (int frame = 0; frame < 10; ++frame) {
        animations.advanceBy(std::chrono::milliseconds(16));
        // update() only posts a request, and several of them merge into one paint. Delivering them
        // after each step makes every frame paint on its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QCoreApplication::processEvents();
    }
    EXPECT_GT(buttonPaints.count, 0) << "the buttons shimmer";
    EXPECT_EQ(backPaints.count, 0) << "the header does not change";
}

TEST_F(ChatWidgetsTest, TheBehavioursAreDisabledWhileAReplyIsAwaited)
{
    // A server that takes the request and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    // This test needs its own service with a token, because the fixture's fails at once and would
    // never leave the chat waiting.
    FixedTokenSource token{QStringLiteral("token")};
    ChatService waiting{QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort()), token};
    ChatView view{waiting, {}, clock};
    ChatScreen screen(view);
    view.setVisible(true);
    // This behaviour sends its request as soon as it is tapped. One that opens with a local prompt
    // would leave the phase at ready.
    view.handleBehaviorTap(defaultBehaviors()[2]);
    ASSERT_EQ(view.chatPhase(), ChatPhase::waiting);
    for (DefaultBehaviorButton *button : screen.behaviorButtons())
        EXPECT_FALSE(button->isEnabled());
    // Nothing has answered the request, so only hiding the chat can have enabled the buttons
    // again.
    view.setVisible(false);
    for (DefaultBehaviorButton *button : screen.behaviorButtons())
        EXPECT_TRUE(button->isEnabled()) << "hiding the chat ends the wait";
}

TEST_F(ChatWidgetsTest, TheBackButtonHidesTheChatAndClosesAfterTheSlide)
{
    ChatScreen screen(chat);
    screen.show();
    QTest::mouseClick(screen.backButton(), Qt::LeftButton);
    EXPECT_EQ(hides, 1);
    // The hide request goes out with the click, but the close has to wait, or the screen would
    // vanish in the middle of its slide.
    EXPECT_EQ(closes, 0);
    clock.advance(ChatView::closeAnimation);
    EXPECT_EQ(closes, 1);
}

TEST_F(ChatWidgetsTest, InsightCardsOfferTheirCardAndDismissButtonToScreenReaders)
{
    InsightCardsView cards;
    cards.resize(240, 400);
    // The flag after each insight marks a card that is sliding out. The third card has it, so
    // three cards give only four controls: a card and a dismiss button for each of the first two.
    cards.setCards({{insight(QStringLiteral("a"), QStringLiteral("Water the plants")), false},
                    {insight(QStringLiteral("overdue_tasks_warning"), QStringLiteral("3 overdue tasks")), false},
                    {insight(QStringLiteral("c"), QStringLiteral("Leaving")), true}});
    cards.show();
    EXPECT_EQ(
        cards.paintedChildren(QString()),
        (QStringList{QStringLiteral("card:a"), QStringLiteral("dismiss:a"),
                     QStringLiteral("card:overdue_tasks_warning"), QStringLiteral("dismiss:overdue_tasks_warning")}));
    EXPECT_EQ(cards.paintedControl(QStringLiteral("dismiss:a"))->name, QStringLiteral("Dismiss Water the plants"));
    EXPECT_EQ(cards.paintedControl(QStringLiteral("card:a"))->description, QStringLiteral("Two tasks slipped."));
    EXPECT_FALSE(cards.paintedControl(QStringLiteral("card:c"))) << "a sliding card takes no presses";
    // The first card ends above the second, so a click can belong to only one of them.
    EXPECT_LT(cards.cardRect(0).bottom(), cards.cardRect(1).top());

    QSignalSpy activated(&cards, &InsightCardsView::activated);
    QSignalSpy dismissed(&cards, &InsightCardsView::dismissed);
    // Three presses follow: one through the accessible control and two with the mouse, on the
    // first card's dismiss button and near its corner.
    cards.pressPaintedControl(QStringLiteral("card:overdue_tasks_warning"));
    QTest::mouseClick(&cards, Qt::LeftButton, {}, cards.dismissRect(0).center());
    QTest::mouseClick(&cards, Qt::LeftButton, {}, cards.cardRect(0).topLeft() + QPoint(10, 10));
    // Two activations and one dismissal mean that the click on the dismiss button did not also
    // open the card.
    ASSERT_EQ(activated.size(), 2);
    EXPECT_EQ(activated[0][0].value<DynamicInsight>().id, QStringLiteral("overdue_tasks_warning"));
    EXPECT_EQ(activated[1][0].value<DynamicInsight>().id, QStringLiteral("a"));
    EXPECT_EQ(dismissed.size(), 1);
}

// A receiver that replaces the cards (the drawer does, as it syncs) still holds
// the id it was given; the sanitizers catch a reference into the old cards.
TEST_F(ChatWidgetsTest, ADismissThatReplacesTheCardsKeepsItsId)
{
    InsightCardsView cards;
    cards.resize(240, 400);
    const auto fill = [&cards] {
        cards.setCards(
            {{insight(QStringLiteral("a-rather-long-insight-id"), QStringLiteral("Water the plants")), false}});
    };
    fill();
    cards.show();
    QStringList received;
    // The cards are emptied before the id is used, so the id has to stay valid without them.
    // Filling them again gives the second press a card to hit.
    QObject::connect(&cards, &InsightCardsView::dismissed, &cards, [&](const QString &id) {
        cards.setCards({});
        received << id;
        fill();
    });
    cards.pressPaintedControl(QStringLiteral("dismiss:a-rather-long-insight-id"));
    // The same dismissal is repeated with the mouse, since the accessible press and the click may
    // reach the signal by different routes.
    QTest::mouseClick(&cards, Qt::LeftButton, {}, cards.dismissRect(0).center());
    EXPECT_EQ(received, QStringList(2, QStringLiteral("a-rather-long-insight-id")));
}

// The drawer follows its content: it grows with the cards and shrinks back,
// reporting each new height once, so the panel's hit area never lags a step.
TEST_F(ChatWidgetsTest, TheInsightsDrawerFitsItsHeightToItsCards)
{
    // Keeps the settings in a temporary file, away from the user's own. The directory is declared
    // first so that it outlives the QSettings object that writes into it.
    QTemporaryDir settingsDir;
    QSettings defaults(settingsDir.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
    InsightsService insights{QStringLiteral("http://127.0.0.1:9"), tokens, defaults};
    InsightState state;
    InsightsDrawer logic(insights, state, clock);
    InsightsDrawerWidget drawer(logic, {});
    // Loaded with no insights, the drawer gives the base height that the later steps are compared
    // with.
    logic.showLoaded({});
    drawer.resize(drawer.sizeHint());
    drawer.show();
    // The layout settles while events are processed, so the height is read only afterwards.
    QCoreApplication::processEvents();
    const int empty = drawer.height();

    // The spy is attached after the first layout, so it counts only the changes caused below.
    QSignalSpy heights(&drawer, &InsightsDrawerWidget::heightChanged);
    logic.showLoaded({insight(QStringLiteral("a"), QStringLiteral("Water the plants")),
                      insight(QStringLiteral("b"), QStringLiteral("Call the bank"))});
    QCoreApplication::processEvents();
    // Two cards arrive together and must give one report; a second one would mean that the drawer
    // passed through a height in between.
    ASSERT_EQ(heights.size(), 1);
    const int withCards = heights[0][0].toInt();
    EXPECT_GT(withCards, empty);
    EXPECT_EQ(drawer.height(), withCards);

    logic.showLoaded({});
    QCoreApplication::processEvents();
    ASSERT_EQ(heights.size(), 2);
    // The drawer has to return to exactly the height it had before the cards, with nothing left
    // over from them.
    EXPECT_EQ(heights[1][0].toInt(), empty);
    EXPECT_EQ(drawer.height(), empty);
}
