/*
 * Runs the onboarding widgets themselves: the container that swaps pages, the first task chat and
 * the tour overlay. Tests complete steps on the coordinator, send real key and mouse events or
 * change the fake permissions, then check visible texts, focus, geometry and the stored profile.
 * The widgets follow the coordinator through the event loop, so drainEvents comes between a change
 * and its check. Focus checks also need a shown and active window, and time runs on the fixture's
 * manual clock, either handed to the object or installed as the current clock.
 */
#include "OnboardingFixture.h"

#include "panel/controls/GlassTextField.h"
#include "panel/controls/KeyboardFocus.h"
#include "panel/fake/FakeDictation.h"
#include "panel/theme/Animation.h"
#include "screens/chatrender/ChatListView.h"
#include "screens/onboarding/FirstTaskChat.h"
#include "screens/onboarding/FirstTaskPageView.h"
#include "screens/onboarding/OnboardingContainerView.h"
#include "screens/onboarding/OnboardingFlow.h"
#include "screens/onboarding/OnboardingKit.h"
#include "screens/onboarding/TourCard.h"
#include "screens/onboarding/TourOverlayView.h"
#include "screens/onboarding/WelcomePageView.h"
#include "screens/onboarding/fake/FakeOnboardingAssistant.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace wenu;

namespace {

class OnboardingWidgets : public OnboardingFixture
{
protected:
    // The switch is static and so outlives the test: it is turned off to let widgets reach their
    // final state at once, and the destructor turns it on again for the tests that follow.
    OnboardingWidgets() { AnimatedValue::setAnimationsEnabled(false); }
    ~OnboardingWidgets() override { AnimatedValue::setAnimationsEnabled(true); }

    // The assistant and the dictation are passed as factories, so each call builds a fresh fake
    // that its receiver owns through the unique_ptr.
    OnboardingServices services()
    {
        return {coordinator, permissions, [] { return std::make_unique<FakeOnboardingAssistant>(); },
                [] { return std::make_unique<panel::FakeDictation>(); }};
    }
    // The container in an active window of the panel's size, as the keyboard finds it.
    OnboardingContainerView *showWithTheKeyboard(QWidget &window)
    {
        window.resize(320, 760);
        // The window is the container's parent and deletes it, so the returned pointer is good
        // only as long as the caller's window lives.
        auto *container = new OnboardingContainerView(
            new OnboardingFlow(coordinator, {}), services(), [] {}, &window);
        container->resize(320, 760);
        window.show();
        // QApplication::focusWidget() reports a widget only in the active window, so the window is
        // activated before the events run that load the progress and open the first page.
        QApplication::setActiveWindow(&window);
        drainEvents();
        return container;
    }
    static QStringList shownTexts(QWidget *root)
    {
        QStringList texts;
        // isVisible() is false for a widget with a hidden ancestor, so the texts of pages that are
        // built but hidden stay out. Labels are listed first and buttons after them, not in screen
        // order.
        for (QLabel *label : root->findChildren<QLabel *>()) {
            if (label->isVisible())
                texts << label->text();
        }
        for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
            if (button->isVisible())
                texts << button->text();
        }
        return texts;
    }
};

TEST_F(OnboardingWidgets, TheContainerLoadsThenShowsEachStepsPageAndNothingForTheTour)
{
    int signOuts = 0;
    OnboardingContainerView container(new OnboardingFlow(coordinator, {}), services(), [&] { ++signOuts; });
    container.resize(320, 760);
    // Loading starts when the container is shown, so before that there is no page at all.
    EXPECT_FALSE(container.page());
    container.show();
    drainEvents();
    ASSERT_TRUE(qobject_cast<WelcomePageView *>(container.page()));
    EXPECT_TRUE(shownTexts(&container).contains(QStringLiteral("Welcome to Wenu")));

    // Each row pairs the step being completed with a text of the page that must follow it:
    // finishing welcome, for example, brings up "Stay Updated".
    struct Case
    {
        DesktopOnboardingStep step;
        QString shows;
    } cases[] = {
        {DesktopOnboardingStep::welcome, QStringLiteral("Stay Updated")},
        {DesktopOnboardingStep::notifications, QStringLiteral("Voice Input")},
        {DesktopOnboardingStep::voiceInput, QStringLiteral("Enable Accessibility")},
        {DesktopOnboardingStep::accessibility, QStringLiteral("Create Your First Task")},
    };
    for (const Case &c : cases) {
        awaitTask(coordinator.completeStep(c.step, false));
        drainEvents();
        EXPECT_TRUE(shownTexts(&container).contains(c.shows)) << c.shows.toStdString();
    }
    awaitTask(coordinator.completeStep(DesktopOnboardingStep::firstTask, false));
    drainEvents();
    EXPECT_FALSE(container.page());

    ASSERT_TRUE(container.signOutButton());
    QTest::mouseClick(container.signOutButton(), Qt::LeftButton);
    EXPECT_EQ(signOuts, 1);
    // An empty sign-out callback means that the container offers no chip.
    OnboardingContainerView without(new OnboardingFlow(coordinator, {}), services(), {});
    EXPECT_FALSE(without.signOutButton());
}

// Each page takes the keyboard as it opens, where the one before had it: the
// sign-out chip, the control a hidden page hands it to, never keeps it.
TEST_F(OnboardingWidgets, EachPageOpensWithTheKeyboardOnItsFirstControlAndNeverOnSignOut)
{
    QWidget window;
    OnboardingContainerView *container = showWithTheKeyboard(window);
    // The test places the focus only this once. From then on each new page has to take it over by
    // itself.
    ASSERT_TRUE(focusFirstIn(container));

    // The first row completes nothing and checks the page that is already open. In the others,
    // opensOn names the first control of the page that comes after the completed step.
    struct Case
    {
        std::optional<DesktopOnboardingStep> done;
        const char *opensOn;
    } cases[] = {
        {std::nullopt, "Your name"},
        {DesktopOnboardingStep::welcome, "Allow Notifications"},
        {DesktopOnboardingStep::notifications, "Open Microphone Settings"},
        {DesktopOnboardingStep::voiceInput, "Open Settings"},
        {DesktopOnboardingStep::accessibility, "Conversation"},
    };
    for (const Case &c : cases) {
        if (c.done)
            awaitTask(coordinator.completeStep(*c.done, false));
        drainEvents();
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << c.opensOn;
        EXPECT_TRUE(container->page() && container->page()->isAncestorOf(focused)) << c.opensOn;
        // The accessible name serves here because the focused controls are of different kinds, a
        // text field, buttons and the conversation, and do not share a text() of their own.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(focused)->text(QAccessible::Name),
                  QString::fromLatin1(c.opensOn));
    }
    // The tour runs over the panel: the page area is empty, and the chip is no place to land.
    awaitTask(coordinator.completeStep(DesktopOnboardingStep::firstTask, false));
    drainEvents();
    EXPECT_FALSE(container->signOutButton()->hasFocus());
}

// On a panel as short as a 1080p screen's at 200 %, each page scrolls with its
// bar showing, and at neither end does a text show under the Sign Out chip.
TEST_F(OnboardingWidgets, ShortPanelPagesScrollAndKeepClearOfSignOut)
{
    QWidget window;
    window.resize(320, 540);
    auto *container = new OnboardingContainerView(
        new OnboardingFlow(coordinator, {}), services(), [] {}, &window);
    container->resize(320, 540);
    window.show();
    drainEvents();
    const QRect chip = container->signOutButton()->geometry();

    // The empty first entry stands for the welcome page as it opens, and the three completions
    // bring up the notifications, voice input and accessibility pages.
    for (const std::optional<DesktopOnboardingStep> done :
         {std::optional<DesktopOnboardingStep>(), std::optional(DesktopOnboardingStep::welcome),
          std::optional(DesktopOnboardingStep::notifications), std::optional(DesktopOnboardingStep::voiceInput)}) {
        if (done)
            awaitTask(coordinator.completeStep(*done, false));
        drainEvents();
        const QString page = shownTexts(container->page()).join(QLatin1Char('|')).left(40);
        // Searching direct children only picks the page's own scroll area and passes over one
        // nested deeper in its content.
        auto *scroll = container->page()->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(scroll, nullptr) << page.toStdString();
        QScrollBar *bar = scroll->verticalScrollBar();
        EXPECT_GT(bar->maximum(), 0) << page.toStdString();
        EXPECT_TRUE(bar->isVisible()) << page.toStdString();
        // The viewport is mapped into the container's coordinates, the ones the chip's geometry is
        // given in, so that the rectangles can be compared.
        const QRect view(scroll->viewport()->mapTo(container, QPoint()), scroll->viewport()->size());
        for (const int at : {bar->minimum(), bar->maximum()}) {
            bar->setValue(at);
            drainEvents();
            QList<QWidget *> texts;
            for (QLabel *label : scroll->widget()->findChildren<QLabel *>())
                texts << label;
            for (QAbstractButton *button : scroll->widget()->findChildren<QAbstractButton *>())
                texts << button;
            for (QWidget *text : texts) {
                // Clipping to the viewport leaves the part of the text that can be seen. A label
                // scrolled wholly out of view gives an empty rectangle, which intersects nothing,
                // so only text really drawn under the chip fails.
                const QRect shown = QRect(text->mapTo(container, QPoint()), text->size()) & view;
                EXPECT_FALSE(text->isVisible() && shown.intersects(chip))
                    << page.toStdString() << " at " << at << ": " << text->property("text").toString().toStdString();
            }
        }
    }
}

// Granted while its page shows, a permission swaps the page's buttons under
// the keyboard: the focus goes on to Continue, not to the sign-out chip.
TEST_F(OnboardingWidgets, APermissionGrantedUnderTheFocusLeavesItOnContinue)
{
    // The container builds its pages without being handed a clock, so the manual one is installed
    // as the current clock to let the test drive their polls. It is removed at the end because it
    // is a member of the fixture and dies with it.
    Clock::setCurrent(&clock);
    struct Case
    {
        DesktopOnboardingStep step;
        const char *asks;
        std::function<void()> grant;
    } cases[] = {
        {DesktopOnboardingStep::notifications, "Allow Notifications",
         [&] { permissions.notifications = OnboardingPermissions::NotificationAccess::authorized; }},
        {DesktopOnboardingStep::voiceInput, "Open Microphone Settings",
         [&] {
             permissions.microphone = MicrophoneAuthorization::authorized;
             permissions.speech = SpeechAuthorization::authorized;
         }},
        {DesktopOnboardingStep::accessibility, "Open Settings", [&] { permissions.accessibility = true; }},
    };
    DesktopOnboardingProgress progress;
    progress.welcomeCompleted = true;
    for (const Case &c : cases) {
        // Each pass starts with the permissions back at their defaults and the coordinator loaded
        // at the page under test, so the grant made in one pass does not help the next.
        permissions = {};
        load(progress);
        QWidget window;
        OnboardingContainerView *container = showWithTheKeyboard(window);
        ASSERT_TRUE(focusFirstIn(container));
        const auto focusedName = [] {
            return QAccessible::queryAccessibleInterface(QApplication::focusWidget())->text(QAccessible::Name);
        };
        ASSERT_EQ(focusedName(), QString::fromLatin1(c.asks));
        c.grant();
        // The page learns of the grant from its poll, so the clock must move far enough for a tick
        // before the buttons are swapped.
        clock.advance(std::chrono::seconds(1));
        drainEvents();
        EXPECT_EQ(focusedName(), QStringLiteral("Continue")) << c.asks;
        // Continue is never pressed here, so the finished step is marked by hand and the next pass
        // loads at the following page. Accessibility is the last case and needs no mark.
        if (c.step == DesktopOnboardingStep::notifications)
            progress.notificationsGranted = true;
        if (c.step == DesktopOnboardingStep::voiceInput)
            progress.voiceInputGranted = true;
    }
    Clock::setCurrent(nullptr);
}

TEST_F(OnboardingWidgets, ReturnInTheTaskFieldWhileAReplyIsAwaitedSendsNothing)
{
    DesktopOnboardingProgress progress;
    progress.welcomeCompleted = progress.notificationsGranted = progress.voiceInputGranted = true;
    progress.accessibilityGranted = progress.voiceInputSkipped = true;
    load(progress);
    auto fake = std::make_unique<FakeOnboardingAssistant>();
    // The reference is taken before the pointer moves into the chat. The chat owns the fake from
    // then on, and the reference holds as long as the chat does.
    FakeOnboardingAssistant &assistant = *fake;
    FirstTaskChat chat(coordinator, std::move(fake), std::make_unique<panel::FakeDictation>(), clock);
    FirstTaskPageView page(chat);
    page.resize(320, 760);
    page.show();
    QWidget *editor = page.textField()->editor();
    QTest::keyClicks(editor, QStringLiteral("buy milk"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(page.sendButton()->isEnabled());
    // The first message is still waiting for its reply, which is why the send button is disabled.
    // This Return must neither send the second text nor clear it, so one message is sent and "call
    // mum" remains in the field.
    QTest::keyClicks(editor, QStringLiteral("call mum"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(assistant.sent.size(), 1);
    EXPECT_EQ(page.textField()->text(), "call mum");
}

TEST_F(OnboardingWidgets, TheGreetingStandsInsideTheChatsRoundedGround)
{
    DesktopOnboardingProgress progress;
    progress.welcomeCompleted = progress.notificationsGranted = progress.voiceInputGranted = true;
    progress.accessibilityGranted = progress.voiceInputSkipped = true;
    load(progress);
    FirstTaskChat chat(coordinator, std::make_unique<FakeOnboardingAssistant>(),
                       std::make_unique<panel::FakeDictation>(), clock);
    FirstTaskPageView page(chat);
    page.resize(320, 760);
    page.show();
    // The greeting comes only after its delay, so without this advance the list would have no row
    // to measure.
    clock.advance(FirstTaskChat::greetingDelay);
    drainEvents();
    ChatListView *list = page.chatList();
    ASSERT_GE(list->model()->rowCount(), 1);
    ASSERT_TRUE(list->model()->index(0, 0).data(Qt::AccessibleTextRole).toString().contains(chat.greeting()));
    // The reply's text starts at its row's left edge: the row keeps clear of the ground's rounded sides.
    const QWidget *ground = list->parentWidget();
    const QRect row = list->visualRect(list->model()->index(0, 0));
    // visualRect() answers in the viewport's coordinates, so the row is mapped to the parent that
    // paints the rounded ground before the margins are measured.
    const QRect inGround(list->viewport()->mapTo(ground, row.topLeft()), row.size());
    EXPECT_GE(inGround.left(), 16) << "the greeting touches the ground's left edge";
    // QRect::right() is the last column inside the rectangle, hence the 1. On a ground 288 wide
    // the row may reach column 271, leaving columns 272 to 287, which are 16, just as columns 0 to
    // 15 stay free on the left.
    EXPECT_LE(inGround.right(), ground->width() - 1 - 16) << "a user's bubble would touch its right edge";
}

TEST_F(OnboardingWidgets, TheTourCardTellsWhenItIsOnScreenAndNextAdvances)
{
    load(pagesDone());
    QWidget window;
    window.resize(900, 700);
    TourOverlayView *tour = new TourOverlayView(new TourCard(coordinator, {}, clock), &window);
    window.show();
    // Showing the window does not show the overlay, so the spy is attached while it is still
    // hidden and tour->show() must give exactly one signal.
    QSignalSpy onScreen(tour, &TourOverlayView::onScreenChanged);
    tour->show();
    ASSERT_EQ(onScreen.size(), 1);
    EXPECT_TRUE(onScreen.last().first().toBool());
    // The overlay was given no size here, so it has to take the window's whole area by itself.
    EXPECT_EQ(tour->geometry(), window.rect());
    EXPECT_EQ(tour->nextButton()->text(), "Next");
    EXPECT_TRUE(tour->cardRect().contains(tour->nextButton()->geometry()));

    QTest::mouseClick(tour->nextButton(), Qt::LeftButton);
    // The press only starts the fade; the counter moves to step 2 once the fade has run out and
    // the events are handled.
    clock.advance(TourCard::fadeOut);
    drainEvents();
    EXPECT_EQ(tour->card().counterText(), "2 of 5");
    tour->hide();
    EXPECT_FALSE(onScreen.last().first().toBool());
}

// Escape reaches the card wherever the keyboard is in its window, and only
// while the card shows.
TEST_F(OnboardingWidgets, EscapeLeavesTheTourWhereverTheKeyboardIs)
{
    load(pagesDone());
    int finished = 0;
    QWidget window;
    window.resize(900, 700);
    auto *elsewhere = new GlassTextField(QStringLiteral("Elsewhere"), Qt::Horizontal, &window);
    TourOverlayView *tour = new TourOverlayView(new TourCard(
                                                    coordinator, [&] { ++finished; }, clock),
                                                &window);
    window.show();
    QApplication::setActiveWindow(&window);
    // The focus sits in a field outside the overlay, so an Escape that reaches the card must have
    // been caught at the window and not by a focused tour button.
    elsewhere->editor()->setFocus();

    QTest::keyClick(elsewhere->editor(), Qt::Key_Escape);
    // The clock moves on even though nothing should happen: had the hidden card taken the key, its
    // fade would be over by now and the tour ended instead of standing at step 1.
    clock.advance(TourCard::fadeOut);
    drainEvents();
    EXPECT_EQ(tour->card().counterText(), "1 of 5") << "a hidden card takes no keys";

    tour->show();
    QTest::keyClick(elsewhere->editor(), Qt::Key_Escape);
    clock.advance(TourCard::fadeOut);
    drainEvents();
    // The same key in the same field now ends the tour, so the visible card is the only difference
    // between the two presses.
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(store.profile.desktopOnboardingCompleted);
}

} // namespace
