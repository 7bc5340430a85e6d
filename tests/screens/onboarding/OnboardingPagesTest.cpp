/*
 * Checks the logic of the welcome, notifications, voice input and accessibility pages without
 * their widgets. The permission pages read the fake permissions at appear() and again at each poll
 * on the manual clock, while the welcome form takes its values from the loaded profile. Their
 * results go through the coordinator, and the tests read them back from the store. Finishing a
 * permission page marks its step done whether or not the permission was given. Notification polls
 * need drainEvents after the clock advance, while the other two pages show the new state as soon
 * as the clock has moved.
 */
#include "OnboardingFixture.h"

#include "screens/onboarding/AccessibilityStep.h"
#include "screens/onboarding/NotificationsStep.h"
#include "screens/onboarding/VoiceInputStep.h"
#include "screens/onboarding/WelcomeForm.h"

using namespace wenu;

namespace {

using Access = OnboardingPermissions::NotificationAccess;
using Pane = OnboardingPermissions::SettingsPane;

class WelcomePage : public OnboardingFixture
{
};

// Blank means spaces and tabs alone: a single newline is accepted, so the rule is narrower than
// QString::trimmed(), which would strip the newline too. One form serves all the cases, so
// canContinue() must also follow the latest input.
TEST_F(WelcomePage, ContinueNeedsANameBesidesSpacesAndTabs)
{
    struct Case
    {
        QString name;
        bool canContinue;
    } cases[] = {
        {QString(), false},
        {QStringLiteral("   "), false},
        {QStringLiteral("\t \t"), false},
        {QStringLiteral(" Ada "), true},
        {QStringLiteral("\n"), true},
        {QStringLiteral("👩‍💻"), true},
    };
    load();
    WelcomeForm form(coordinator);
    for (const Case &c : cases) {
        form.setNameInput(c.name);
        EXPECT_EQ(form.canContinue(), c.canContinue) << c.name.toStdString();
    }
}

TEST_F(WelcomePage, ShowsWhatTheProfileHoldsAndSavesTheNameTrimmedBeforeMovingOn)
{
    // The profile is filled before load() because the form gets its values through the
    // coordinator, which reads the store at that point.
    store.profile.displayName = QStringLiteral("Grace");
    store.profile.timezone = QStringLiteral("Asia/Tokyo");
    load();
    WelcomeForm form(coordinator);
    form.appear();
    EXPECT_EQ(form.nameInput(), "Grace");
    EXPECT_EQ(form.selectedTimezone(), "Asia/Tokyo");

    form.setNameInput(QStringLiteral("  Ada Lovelace\t"));
    form.setSelectedTimezone(QStringLiteral("Europe/Paris"));
    // submit() saves both columns and then completes the step. The name loses its two leading
    // spaces and the trailing tab but keeps the space between its words.
    awaitTask(form.submit());
    EXPECT_EQ(store.profile.displayName, "Ada Lovelace");
    EXPECT_EQ(store.profile.timezone, "Europe/Paris");
    EXPECT_TRUE(store.profile.desktopOnboardingProgress->welcomeCompleted);
    EXPECT_EQ(coordinator.currentStep(), DesktopOnboardingStep::notifications);
    EXPECT_FALSE(form.isSaving());
}

TEST_F(WelcomePage, AFailedSaveStillTriesTheOtherAndStaysOnThePage)
{
    struct Case
    {
        QString failing;
        QString stored; // the column that still went through
    } cases[] = {{QStringLiteral("display_name"), QStringLiteral("timezone")},
                 {QStringLiteral("timezone"), QStringLiteral("display_name")}};
    for (const Case &c : cases) {
        // The order matters here. The new store drops the columns set to fail, so failingColumns
        // is set after it, and load() clears store.writes, so the one write counted below comes
        // from submit().
        store = MemoryOnboardingProfileStore();
        store.failingColumns = {c.failing};
        load();
        WelcomeForm form(coordinator);
        form.setNameInput(QStringLiteral("Ada"));
        form.setSelectedTimezone(QStringLiteral("Europe/Berlin"));
        awaitTask(form.submit());
        // When display_name fails, the recorded write is the timezone, and the other way round in
        // the second case. One failure is enough to keep the step at welcome, with the typed name
        // still in the form.
        ASSERT_EQ(store.writes.size(), 1) << c.failing.toStdString();
        EXPECT_TRUE(store.writes.first().contains(c.stored));
        EXPECT_EQ(coordinator.currentStep(), DesktopOnboardingStep::welcome);
        EXPECT_FALSE(form.isSaving());
        EXPECT_EQ(form.nameInput(), "Ada");
    }
}

TEST_F(WelcomePage, OffersTheSystemZoneOnlyWhenNoCommonRowHasIt)
{
    // London is among the 12 common rows, so nothing is added. Auckland is not, so it becomes row
    // 13, placed last, with its zone id used as its label.
    EXPECT_EQ(WelcomeForm::timezoneRows(QStringLiteral("Europe/London")).size(), 12);
    const QList<TimezoneRow> rows = WelcomeForm::timezoneRows(QStringLiteral("Pacific/Auckland"));
    ASSERT_EQ(rows.size(), 13);
    EXPECT_EQ(rows.first(), (TimezoneRow{QStringLiteral("America/New_York"), QStringLiteral("Eastern (New York)")}));
    EXPECT_EQ(rows.last(), (TimezoneRow{QStringLiteral("Pacific/Auckland"), QStringLiteral("Pacific/Auckland")}));
}

class NotificationsPage : public OnboardingFixture
{
protected:
    // Google Test calls SetUp() once the fixture is built, so the step exists before the progress
    // is loaded. Being a member of the derived class, it is destroyed before the coordinator,
    // permissions and clock it was given.
    void SetUp() override { load(); }
    NotificationsStep step{coordinator, permissions, clock};
};

TEST_F(NotificationsPage, AllowedAtAppearanceShowsContinueAndKeepsFollowingTheStatus)
{
    // Access that is already there at appear() does not stop the poll, so taking it away later
    // still reaches the page.
    permissions.notifications = Access::authorized;
    awaitTask(step.appear());
    EXPECT_TRUE(step.isAllowed());
    EXPECT_TRUE(step.isPolling());
    permissions.notifications = Access::denied;
    clock.advance(NotificationsStep::pollInterval);
    drainEvents();
    EXPECT_FALSE(step.isAllowed());
}

TEST_F(NotificationsPage, ANotificationServiceThatAppearsSwitchesThePageAndEndsThePoll)
{
    awaitTask(step.appear());
    EXPECT_FALSE(step.isAllowed());
    clock.advance(NotificationsStep::pollInterval);
    drainEvents();
    EXPECT_TRUE(step.isPolling()) << "an unchanged status keeps polling";
    // Here the grant arrives while the page is polling, and that change ends the poll, unlike
    // access found at appear(), which leaves it running.
    permissions.notifications = Access::authorized;
    clock.advance(NotificationsStep::pollInterval);
    drainEvents();
    EXPECT_TRUE(step.isAllowed());
    EXPECT_FALSE(step.isPolling());
}

TEST_F(NotificationsPage, AllowAsksOnceAtATimeAndOpensTheSettingsWhenRefusedBefore)
{
    awaitTask(step.appear());
    awaitTask(step.requestPermission());
    EXPECT_EQ(permissions.requests, 1);
    EXPECT_TRUE(step.isAllowed());
    EXPECT_TRUE(permissions.openedPanes.isEmpty());

    // The second page shares the same fake, so the request count still holds the 1 from the first
    // page and must stay there. With access denied, requestPermission() opens the settings pane
    // instead of asking.
    NotificationsStep refused(coordinator, permissions, clock);
    permissions.notifications = Access::denied;
    awaitTask(refused.appear());
    awaitTask(refused.requestPermission());
    EXPECT_EQ(permissions.requests, 1) << "no second system request";
    EXPECT_EQ(permissions.openedPanes, QList<Pane>{Pane::notifications});
    EXPECT_FALSE(refused.isRequesting());
}

TEST_F(NotificationsPage, AFailedRequestIsLoggedAndOpensTheSettings)
{
    // The line break in the error text is expected in the log as a backslash and an n, which keeps
    // the entry on one line.
    permissions.requestAnswer = {false, QStringLiteral("no\nservice")};
    awaitTask(step.appear());
    awaitTask(step.requestPermission());
    EXPECT_TRUE(log.contains(QStringLiteral("❌ [Onboarding] Notification permission error: no\\nservice")))
        << log.lines.join(u'\n').toStdString();
    EXPECT_EQ(permissions.openedPanes, QList<Pane>{Pane::notifications});
    EXPECT_FALSE(step.isRequesting());
}

// A desktop whose notifications need no permission and runs no service to
// show them: there is nothing to allow, and Allow ends the step as Continue
// would instead of leaving the page as it was.
TEST_F(NotificationsPage, AllowWithNobodyToAskEndsTheStep)
{
    // The last field sets this answer apart from a plain refusal: with it true, the request
    // completes the step instead of opening the settings.
    permissions.requestAnswer = {false, std::nullopt, true};
    awaitTask(step.appear());
    awaitTask(step.requestPermission());
    EXPECT_EQ(coordinator.currentStep(), DesktopOnboardingStep::voiceInput);
    EXPECT_TRUE(store.profile.desktopOnboardingProgress->notificationsGranted);
    EXPECT_FALSE(step.isAllowed()) << "nothing claims the notifications show";
    EXPECT_TRUE(permissions.openedPanes.isEmpty());
    EXPECT_FALSE(step.isRequesting());
}

TEST_F(NotificationsPage, TheSampleDropsInAndOutUntilThePageGoes)
{
    awaitTask(step.appear());
    EXPECT_TRUE(step.isSampleShown());
    // The sample stays for sampleShown, is gone for sampleHidden and then returns. After
    // disappear() one more sampleShown passes, which would hide it again if the loop were still
    // running.
    clock.advance(NotificationsStep::sampleShown);
    EXPECT_FALSE(step.isSampleShown());
    clock.advance(NotificationsStep::sampleHidden);
    EXPECT_TRUE(step.isSampleShown());
    step.disappear();
    EXPECT_FALSE(step.isPolling());
    clock.advance(NotificationsStep::sampleShown);
    EXPECT_TRUE(step.isSampleShown()) << "the loop ended with the page";
}

TEST_F(NotificationsPage, SkipCompletesTheStepAsContinueDoes)
{
    // load() left the welcome step undone too, so the expected voiceInput shows that completing a
    // step moves on to the one after it and not back to the first open one.
    awaitTask(step.finish());
    EXPECT_TRUE(store.profile.desktopOnboardingProgress->notificationsGranted);
    EXPECT_EQ(coordinator.currentStep(), DesktopOnboardingStep::voiceInput);
}

class VoiceInputPage : public OnboardingFixture
{
protected:
    void SetUp() override { load(); }
    VoiceInputStep step{coordinator, permissions, clock};
};

TEST_F(VoiceInputPage, AddressesTheMicrophoneFirstThenSpeechRecognition)
{
    using Pending = VoiceInputStep::Pending;
    // The second row lacks both permissions and still names the microphone alone, which fixes the
    // order. It also shows that restricted leads to the settings just as denied does.
    struct Case
    {
        MicrophoneAuthorization microphone;
        SpeechAuthorization speech;
        Pending pending;
        QString button;
        std::optional<Pane> pane;
    } cases[] = {
        {MicrophoneAuthorization::denied, SpeechAuthorization::authorized, Pending::microphone,
         QStringLiteral("Open Microphone Settings"), Pane::microphone},
        {MicrophoneAuthorization::restricted, SpeechAuthorization::denied, Pending::microphone,
         QStringLiteral("Open Microphone Settings"), Pane::microphone},
        {MicrophoneAuthorization::authorized, SpeechAuthorization::denied, Pending::speechRecognition,
         QStringLiteral("Open Speech Recognition Settings"), Pane::speechRecognition},
        {MicrophoneAuthorization::authorized, SpeechAuthorization::authorized, Pending::none, QString(), std::nullopt},
    };
    for (const Case &c : cases) {
        permissions.microphone = c.microphone;
        permissions.speech = c.speech;
        permissions.openedPanes = {}; // no kept allocation: an empty list compares without a null memcmp
        VoiceInputStep page(coordinator, permissions, clock);
        page.appear();
        EXPECT_EQ(page.pendingPermission(), c.pending);
        EXPECT_EQ(page.settingsButtonText(), c.button);
        EXPECT_EQ(page.allPermissionsGranted(), c.pending == Pending::none);
        // In the last case nothing is pending, so this call must leave the list of opened panes
        // empty.
        page.openPermissionSettings();
        EXPECT_EQ(permissions.openedPanes, c.pane ? QList<Pane>{*c.pane} : QList<Pane>{});
    }
}

TEST_F(VoiceInputPage, TheSpeechModelLoadingMeanwhileSwitchesThePageAndEndsThePoll)
{
    // With the microphone already given, speech recognition alone holds the page back, so the
    // first tick after it arrives completes the permissions and ends the poll.
    permissions.microphone = MicrophoneAuthorization::authorized;
    step.appear();
    EXPECT_FALSE(step.allPermissionsGranted());
    permissions.speech = SpeechAuthorization::authorized;
    clock.advance(VoiceInputStep::pollInterval);
    EXPECT_TRUE(step.allPermissionsGranted());
    EXPECT_FALSE(step.isPolling());
}

TEST_F(VoiceInputPage, SkipRecordsTheStepAsSkippedAndContinueDoesNot)
{
    for (const bool skipped : {true, false}) {
        // Loading again replaces the stored progress with an empty one, so the skipped flag set in
        // the first pass cannot carry over into the second, which expects it false.
        load();
        awaitTask(step.finish(skipped));
        const DesktopOnboardingProgress saved = *store.profile.desktopOnboardingProgress;
        EXPECT_TRUE(saved.voiceInputGranted);
        EXPECT_EQ(saved.voiceInputSkipped, skipped);
    }
}

class AccessibilityPage : public OnboardingFixture
{
protected:
    void SetUp() override { load(); }
    AccessibilityStep step{coordinator, permissions, clock};
};

TEST_F(AccessibilityPage, AGrantSeenByThePollStopsIt)
{
    step.appear();
    EXPECT_FALSE(step.isGranted());
    permissions.accessibility = true;
    clock.advance(AccessibilityStep::pollInterval);
    EXPECT_TRUE(step.isGranted());
    EXPECT_FALSE(step.isPolling());
    // The poll ended with the grant, so this withdrawal is not seen and the page keeps its last
    // answer.
    permissions.accessibility = false;
    clock.advance(AccessibilityStep::pollInterval);
    EXPECT_TRUE(step.isGranted()) << "stays granted once a tick saw it";
}

TEST_F(AccessibilityPage, APageThatFoundItGrantedFollowsAWithdrawalUntilItGoes)
{
    // Access found at appear() leaves the poll running, so here a withdrawal does turn isGranted()
    // false. With no grant having ended it, the poll runs until disappear().
    permissions.accessibility = true;
    step.appear();
    EXPECT_TRUE(step.isGranted());
    EXPECT_TRUE(step.isPolling());
    permissions.accessibility = false;
    clock.advance(AccessibilityStep::pollInterval);
    EXPECT_FALSE(step.isGranted());
    step.disappear();
    EXPECT_FALSE(step.isPolling());
}

TEST_F(AccessibilityPage, SettingsOpenTheAccessibilityPaneAndSkipCompletesTheStep)
{
    step.appear();
    step.openSystemSettings();
    EXPECT_EQ(permissions.openedPanes, QList<Pane>{Pane::accessibility});
    // No test line grants accessibility here, yet finish() sets accessibilityGranted: the flag
    // records that the step is over, not what the system allows.
    awaitTask(step.finish());
    EXPECT_TRUE(store.profile.desktopOnboardingProgress->accessibilityGranted);
    EXPECT_EQ(coordinator.currentStep(), DesktopOnboardingStep::firstTask);
}

} // namespace
