/*
 * Walks the onboarding pages against a running backend and checks the result in its database. Each
 * test signs in a newly created user and loads a coordinator over the profile store; the pages
 * then save their steps through it. Calling startCoordinator again plays a restart of the program,
 * as only what was stored can come back. Timers run on the manual clock, but answers from the
 * backend take real time, so tests use awaitTask or waitUntil for those.
 */
#include "app/BackendTokenSource.h"
#include "app/ChatServiceAssistant.h"
#include "backend/service/SupabaseOnboardingProfileStore.h"
#include "panel/fake/FakeDictation.h"
#include "screens/onboarding/AccessibilityStep.h"
#include "screens/onboarding/FirstTaskChat.h"
#include "screens/onboarding/NotificationsStep.h"
#include "screens/onboarding/TourCard.h"
#include "screens/onboarding/VoiceInputStep.h"
#include "screens/onboarding/WelcomeForm.h"
#include "screens/onboarding/fake/FakeOnboardingPermissions.h"
#include "state/DesktopOnboardingCoordinator.h"

#include "support/SupabaseServiceFixture.h"

#include <QJsonDocument>

using namespace wenu;

namespace {

// The pages over the real coordinator, the backend service and the stand-in,
// the first task against the stand-in's assistant.
class OnboardingDevstack : public SupabaseServiceDevstack
{
protected:
    // The base class comes first, since it provides the service. The user must be signed in before
    // the coordinator loads the progress.
    void SetUp() override
    {
        SupabaseServiceDevstack::SetUp();
        ada = createUser(QStringLiteral("ada@example.test"));
        secrets << ada.password;
        signIn(ada);
        startCoordinator();
    }
    void TearDown() override
    {
        // Taken down from the top: the coordinator works on the profile store, and the store on
        // the service that the base class ends.
        coordinator.reset();
        profiles.reset();
        SupabaseServiceDevstack::TearDown();
    }
    // A coordinator as a new run of the program makes it.
    void startCoordinator()
    {
        // The old coordinator goes before the store it refers to is replaced.
        coordinator.reset();
        profiles = std::make_unique<SupabaseOnboardingProfileStore>(*service);
        coordinator = std::make_unique<DesktopOnboardingCoordinator>(*profiles);
        awaitTask(coordinator->loadProgress());
    }
    QJsonObject profileRow() const
    {
        // Reads the table directly, so a value kept only in the program's memory cannot make a
        // test pass. The progress is cast to text and parsed in storedProgress.
        const QJsonArray rows = devstack.sql(
            QStringLiteral("SELECT display_name, timezone, desktop_onboarding_completed AS completed, "
                           "desktop_onboarding_progress::text AS progress FROM public.profiles WHERE user_id = "
                           "?::uuid"),
            {ada.id});
        return rows.first().toObject();
    }
    DesktopOnboardingProgress storedProgress() const
    {
        const QJsonObject json =
            QJsonDocument::fromJson(profileRow()[QLatin1String("progress")].toString().toUtf8()).object();
        // Progress that cannot be decoded counts as none done, so a check for a finished step
        // fails instead of crashing.
        return fromJson<DesktopOnboardingProgress>(json, nullptr).value_or(DesktopOnboardingProgress{});
    }

    Devstack::User ada;
    FakeOnboardingPermissions permissions;
    std::unique_ptr<SupabaseOnboardingProfileStore> profiles;
    std::unique_ptr<DesktopOnboardingCoordinator> coordinator;
};

TEST_F(OnboardingDevstack, EachPageSavesItsStepAndTheNextRunOpensTheFollowingPage)
{
    WelcomeForm welcome(*coordinator);
    welcome.appear();
    welcome.setNameInput(QStringLiteral("  Ada "));
    welcome.setSelectedTimezone(QStringLiteral("Europe/London"));
    awaitTask(welcome.submit());
    // The blanks around the typed name are gone in the stored row.
    EXPECT_EQ(profileRow()[QLatin1String("display_name")].toString(), "Ada");
    EXPECT_EQ(profileRow()[QLatin1String("timezone")].toString(), "Europe/London");
    EXPECT_TRUE(storedProgress().welcomeCompleted);

    // From here on every page opens on a fresh coordinator. The step it reports is therefore
    // derived from the stored progress alone.
    startCoordinator();
    ASSERT_EQ(coordinator->currentStep(), DesktopOnboardingStep::notifications);
    NotificationsStep notifications(*coordinator, permissions, clock);
    awaitTask(notifications.finish());

    startCoordinator();
    ASSERT_EQ(coordinator->currentStep(), DesktopOnboardingStep::voiceInput);
    VoiceInputStep voice(*coordinator, permissions, clock);
    // The argument marks the step as skipped. A skipped step counts as finished, so the next run
    // moves on to accessibility.
    awaitTask(voice.finish(true));
    EXPECT_TRUE(storedProgress().voiceInputSkipped);

    startCoordinator();
    ASSERT_EQ(coordinator->currentStep(), DesktopOnboardingStep::accessibility);
    AccessibilityStep accessibility(*coordinator, permissions, clock);
    awaitTask(accessibility.finish());

    startCoordinator();
    EXPECT_EQ(coordinator->currentStep(), DesktopOnboardingStep::firstTask);
    EXPECT_EQ(coordinator->displayName(), "Ada");
    EXPECT_TRUE(coordinator->progress().voiceInputSkipped);
}

TEST_F(OnboardingDevstack, TheFirstTaskIsMadeInAChatWithTheAssistant)
{
    // Declared before the chat, so it outlives the assistant that uses it and that the chat owns.
    BackendTokenSource tokens(*service);
    auto assistant =
        std::make_unique<ChatServiceAssistant>(devstack.baseUrl().toString(QUrl::StripTrailingSlash), tokens);
    FirstTaskChat chat(*coordinator, std::move(assistant), std::make_unique<panel::FakeDictation>(), clock);
    chat.appear();
    clock.advance(FirstTaskChat::greetingDelay);

    chat.setTextInput(QStringLiteral("buy milk"));
    chat.sendTextMessage();
    // Sending has put the phase to waiting, so this ends with the reply and not at once.
    ASSERT_TRUE(waitUntil([&] { return chat.phase() == ChatPhase::ready; }));
    // A copy, because the list grows with the confirmation and the proposal is still needed to
    // compare names at the end.
    const ChatMessage proposal = chat.messages().last();
    ASSERT_TRUE(proposal.previewData) << proposal.text.toStdString();
    EXPECT_FALSE(chat.taskCreated());
    EXPECT_EQ(chat.bottomArea(), FirstTaskChat::BottomArea::none);

    chat.confirmPreview(proposal.id);
    ASSERT_TRUE(waitUntil([&] { return chat.phase() == ChatPhase::ready; }));
    EXPECT_TRUE(chat.taskCreated());
    EXPECT_TRUE(chat.messages().last().isComplete) << chat.messages().last().text.toStdString();
    // The item must exist in the database under the name the preview showed. Before the
    // confirmation the chat had only proposed it.
    const QJsonArray items =
        devstack.sql(QStringLiteral("SELECT name FROM public.items WHERE user_id = ?::uuid"), {ada.id});
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first()[QLatin1String("name")].toString(), proposal.previewData->items->first().name);

    awaitTask(chat.continueOnboarding());
    EXPECT_TRUE(storedProgress().firstTaskCreated);
}

TEST_F(OnboardingDevstack, AnAssistantErrorIsShownAndTheUserMaySendAgain)
{
    BackendTokenSource tokens(*service);
    FirstTaskChat chat(
        *coordinator,
        std::make_unique<ChatServiceAssistant>(devstack.baseUrl().toString(QUrl::StripTrailingSlash), tokens),
        std::make_unique<panel::FakeDictation>(), clock);
    chat.setTextInput(QStringLiteral("server error"));
    chat.sendTextMessage();
    ASSERT_TRUE(waitUntil([&] { return chat.phase() == ChatPhase::ready; }));
    // The failure shows as a message in the chat, and the phase is back at ready for another try.
    EXPECT_EQ(chat.messages().last().text, FirstTaskChat::failureNotice());
    EXPECT_FALSE(chat.taskCreated());
}

TEST_F(OnboardingDevstack, TheTourResumesAfterARestartAndMarksTheProfileCompleteAtTheEnd)
{
    // Writes the finished pages straight into the profile, which leaves the tour as the only part
    // still to do.
    DesktopOnboardingProgress pages;
    pages.welcomeCompleted = pages.notificationsGranted = pages.voiceInputGranted = true;
    pages.accessibilityGranted = pages.firstTaskCreated = true;
    devstack.sql(QStringLiteral("UPDATE public.profiles SET desktop_onboarding_progress = ?::jsonb WHERE user_id = "
                                "?::uuid"),
                 {QString::fromUtf8(QJsonDocument(toJson(pages)).toJson()), ada.id});
    startCoordinator();
    {
        // The block ends this card before startCoordinator replaces the coordinator it refers to.
        // Its finish callback is empty, as two steps do not reach the end.
        TourCard card(*coordinator, {}, clock);
        for (int i = 0; i < 2; ++i) {
            card.advance();
            // The fade-out runs on the manual clock, while saving the step takes real time. Both
            // must be over before the next advance.
            clock.advance(TourCard::fadeOut);
            ASSERT_TRUE(waitUntil([&] { return !card.isAdvancing(); }));
        }
    }

    startCoordinator();
    int finished = 0;
    TourCard card(
        *coordinator, [&] { ++finished; }, clock);
    // Two of the five cards were stored before the restart, so the tour opens on the third.
    EXPECT_EQ(card.counterText(), "3 of 5");
    // The remaining three, 2 + 3 = 5, bring the tour to its end.
    for (int i = 0; i < 3; ++i) {
        card.advance();
        clock.advance(TourCard::fadeOut);
        ASSERT_TRUE(waitUntil([&] { return !card.isAdvancing(); }));
    }
    // The callback runs once for the whole tour, not once per card.
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(profileRow()[QLatin1String("completed")].toBool());
    startCoordinator();
    // Asked of a new coordinator, so the answer rests on the stored profile.
    EXPECT_FALSE(coordinator->needsTooltips());
}

} // namespace
