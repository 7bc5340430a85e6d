/*
 * Drives the start-up path with real backend services talking to a Devstack, while the desktop,
 * the panel window and the notifier are fakes. The first two tests let DesktopEntry check for a
 * session, then read the outcome from AppState, the overlay layout, the request log and the
 * journal of notices. The last two leave the entry alone and check the adapters that carry values
 * between AppState and the panel. Tests that look at requests clear the log just before the step
 * they measure.
 */
#include "app/AppShellState.h"
#include "app/AssistantInsightsSource.h"
#include "app/BackendShellAdapter.h"
#include "app/BackendTokenSource.h"
#include "app/CoordinatorOnboarding.h"
#include "app/PanelStateAdapter.h"
#include "app/PanelViewModelBinding.h"
#include "panel/content/PanelViewModel.h"
#include "support/FakeFocusPlatform.h"
#include "support/ShellFakes.h"

#include "assistant/InsightsService.h"
#include "backend/api/RealtimeNotifications.h"
#include "backend/auth/InMemorySessionStore.h"
#include "backend/service/RealtimeSyncService.h"
#include "backend/service/SupabaseOnboardingProfileStore.h"
#include "backend/service/SupabaseService.h"
#include "base/NotificationCenter.h"
#include "shell/notifications/Notifier.h"
#include "shell/overlay/OverlayWindowController.h"
#include "shell/overlay/PanelWindow.h"
#include "shell/startup/DesktopEntry.h"
#include "state/AppState.h"
#include "state/DesktopOnboardingCoordinator.h"
#include "support/AwaitTask.h"
#include "support/Devstack.h"

#include <QJsonArray>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace wenu;

namespace {

// Runs a backend call to its end; whether it succeeded.
template <typename T>
bool succeeded(QCoro::Task<ServiceResult<T>> task)
{
    // The task comes in as a by-value parameter, so the coroutine's own frame keeps it alive
    // across the suspension; a capture would live in the lambda object instead.
    auto ok = [](QCoro::Task<ServiceResult<T>> inner) -> QCoro::Task<bool> {
        // Only ok() is kept. The value or the error is dropped, so a failed set-up call shows up
        // as a plain false.
        co_return (co_await std::move(inner)).ok();
    };
    // Blocks the test by running an event loop until the task ends, which lets the network replies
    // it waits for arrive.
    return QCoro::waitFor(ok(std::move(task)));
}

// Points the backend and the assistant at the same devstack. The assistant URL loses a trailing
// slash, while the backend URL keeps the form baseUrl() gives it.
BackendSettings settingsFor(const Devstack &devstack)
{
    BackendSettings settings;
    settings.backendUrl = devstack.baseUrl().toString();
    settings.anonKey = devstack.anonKey();
    settings.assistantUrl = devstack.baseUrl().toString(QUrl::StripTrailingSlash);
    return settings;
}

// The start-up sequence over the real services and the program's adapters,
// against a fresh stand-in: everything main() joins except the windows.
class StartupDevstackTest : public ::testing::Test
{
protected:
    StartupDevstackTest()
    {
        // The overlay is built without a window, so it gets the fake one here, before a test can
        // start the entry.
        overlay.setupOverlay(window);
        // The callback reaches entry through this. That works although entry is declared after
        // shellState, because the constructor body runs once all members exist.
        shellState.onAuthenticationChange = [this](bool before, bool now) {
            entry.handleAuthenticationChange(before, now);
        };
    }

    // The destructor body runs before the members are destroyed, so listening ends while the
    // service and the notification center that realtime was built with are still there. It also
    // runs for tests that never listened.
    ~StartupDevstackTest() override { QCoro::waitFor(realtime.stopListening()); }

    // Counts by prefix, so "/rest/v1/" covers everything below it and "/rest/v1/items" would also
    // count a longer name that starts the same way.
    int requestCount(const QString &path) const
    {
        int count = 0;
        for (const QJsonValue &request : devstack.requestLog()) {
            if (request[QStringLiteral("path")].toString().startsWith(path))
                ++count;
        }
        return count;
    }
    bool requested(const QString &path) const { return requestCount(path) > 0; }

    // Members are built in this order and later ones use earlier ones: the devstack must exist
    // before settingsFor() asks for its URL and key, and the directory before the settings file
    // inside it. Keep the order when adding a member.
    Devstack devstack;
    QTemporaryDir home;
    // An INI file in the temporary directory keeps the user's own settings out of the test. Each
    // test gets a new fixture, so no insight is recorded as seen at the start.
    QSettings defaults{home.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat};
    InMemorySessionStore store;
    NotificationCenter center;
    SupabaseService supabase{settingsFor(devstack), &store};
    RealtimeSyncService realtime{supabase, center};
    RealtimeNotifications notifications{center};
    FakeFocusPlatform desktop;
    AppState state{supabase, notifications, desktop.layers()};
    SupabaseOnboardingProfileStore profiles{supabase};
    DesktopOnboardingCoordinator coordinator{profiles};
    BackendTokenSource tokens{supabase};
    InsightsService insights{supabase.settings().assistantUrl, tokens, defaults};

    BackendShellAdapter backend{supabase, realtime};
    AppShellState shellState{state};
    CoordinatorOnboarding onboarding{coordinator};
    AssistantInsightsSource insightsSource{insights};
    Journal notices;
    FakeNotifier notifier{notices};
    Journal windowCalls;
    FakePanelWindow window{windowCalls};
    OverlayWindowController overlay;
    // The entry works on the same adapters, overlay and center that the tests hold, so its effects
    // can be read from the fixture's members afterwards.
    DesktopEntry entry{
        {backend, shellState, onboarding, insightsSource, notifier, overlay, center, [] {}, QString(), {}, {}}};
};

} // namespace

TEST_F(StartupDevstackTest, WithoutASessionOnlyTheSignInShowsAndNoDataIsRead)
{
    // Leaves only the requests made by the session check itself in the log.
    devstack.clearRequestLog();
    QCoro::waitFor(entry.checkExistingSession());

    EXPECT_FALSE(state.accountState().isAuthenticated());
    EXPECT_FALSE(state.accountState().isCheckingSession());
    EXPECT_TRUE(overlay.layout().isInLoginMode);
    EXPECT_TRUE(overlay.layout().isLoginVisible);
    EXPECT_FALSE(requested(QStringLiteral("/rest/v1/")));
    EXPECT_FALSE(realtime.isListening());
    EXPECT_TRUE(notices.calls.isEmpty());
}

TEST_F(StartupDevstackTest, ARestoredSessionOpensTheFullPanelLoadsTheUsersDataRegistersAndListens)
{
    // Signing in through the service directly creates a session that the shell state has not taken
    // notice of yet, which the check below then has to find.
    const Devstack::User ada = devstack.createUser(QStringLiteral("ada@example.test"));
    ASSERT_TRUE(succeeded(supabase.signIn(ada.email, ada.password)));
    ItemInput task{};
    task.name = QStringLiteral("Write the weekly review");
    task.type = ItemType::task;
    task.priority = Priority::medium;
    ASSERT_TRUE(succeeded(supabase.createItem(task)));
    // The row is written with SQL under the user's id, so the insights service has one insight to
    // find that it did not create.
    devstack.sql(QStringLiteral("insert into assistant.insights (user_id, title, icon, system_prompt, goal) "
                                "values (?, 'Overdue tasks', 'clock', 'Help me', 'Clear the backlog')"),
                 {ada.id});
    // A session restored at launch, not one signed in while the panel watched.
    EXPECT_FALSE(shellState.isAuthenticated());

    // Creating the task was a backend call too, so the log is emptied before the reads are
    // counted.
    devstack.clearRequestLog();
    QCoro::waitFor(entry.checkExistingSession());
    // Listening may start only after the awaited check has returned, so the test waits for it
    // instead of checking once.
    ASSERT_TRUE(waitUntil([&] { return realtime.isListening(); }));
    EXPECT_EQ(requestCount(QStringLiteral("/rest/v1/items")), 1) << "the tasks are read once";

    EXPECT_TRUE(state.accountState().isAuthenticated());
    EXPECT_FALSE(state.accountState().isCheckingSession());
    EXPECT_EQ(shellState.panelMode(), PanelMode::full);
    EXPECT_EQ(state.navigationState().panelMode(), PanelMode::full);
    EXPECT_TRUE(state.accountState().isProfileLoaded());
    // Stops the test on an empty list, since first() needs at least one element.
    ASSERT_EQ(state.taskState().tasks().size(), 1);
    EXPECT_EQ(state.taskState().tasks().first().name, QStringLiteral("Write the weekly review"));
    EXPECT_FALSE(coordinator.isLoading());
    EXPECT_FALSE(onboarding.mainStepsDone());
    // Reads the stored profile from the database, which shows that the registration reached the
    // server and not just the local state.
    const QJsonArray apps =
        devstack.sql(QStringLiteral("select connected_apps from profiles where user_id = ?"), {ada.id});
    ASSERT_EQ(apps.size(), 1);
    EXPECT_EQ(apps[0][QStringLiteral("connected_apps")].toString(), QStringLiteral("desktop"));
    // Never seen before, so the one insight counts as new.
    EXPECT_EQ(notices.calls.count(QStringLiteral("sendNewInsightsNotification(1)")), 1)
        << notices.calls.join(u' ').toStdString();
    EXPECT_EQ(insights.cachedInsightsCount(), 1);
    EXPECT_FALSE(state.accountState().errorMessage())
        << state.accountState().errorMessage().value_or(QString()).toStdString();
}

TEST_F(StartupDevstackTest, TheInsightAConversationWasOpenedForGivesThePanelItsTitle)
{
    PanelStateAdapter panelState(state);
    // The spy is connected before the insight is set, so a count of one means a single signal for
    // a single change.
    QSignalSpy changed(&panelState, &panel::PanelState::activeInsightChanged);
    DynamicInsight insight;
    insight.id = QStringLiteral("overdue_tasks_warning");
    insight.title = QStringLiteral("Overdue tasks");
    state.insightState().setActiveInsight(insight);
    EXPECT_EQ(panelState.activeInsightTitle(), QStringLiteral("Overdue tasks"));
    EXPECT_EQ(changed.count(), 1);

    // Clearing goes the other way: the call on the adapter has to empty the insight held by the
    // state.
    panelState.clearActiveInsight();
    EXPECT_FALSE(state.insightState().activeInsight());
    EXPECT_FALSE(panelState.activeInsightTitle());
}

TEST_F(StartupDevstackTest, ThePanelsViewModelFollowsTheStateAndItsOwnTogglesGoBack)
{
    PanelViewModel model;
    // Set before the binding exists, so the check below proves that the binding copies the present
    // state when it is built and does not merely pass on later changes.
    state.taskState().setTasksShowRecurring(true);
    PanelViewModelBinding binding(state, model);
    EXPECT_TRUE(model.tasksShowRecurring());
    EXPECT_EQ(model.expandedSections(), QSet<CollapsibleSection>{CollapsibleSection::tasks});

    state.navigationState().setIsShowingTaskStats(true);
    state.insightState().setIsShowingInsightsDrawer(true);
    EXPECT_TRUE(model.isShowingTaskStats());
    EXPECT_TRUE(model.isShowingInsightsDrawer());

    // What the full panel's own buttons flip on the model.
    model.setTasksCalendarExpanded(true);
    // These two changes start on the model and must arrive in the state, the reverse of the two
    // above.
    model.setWorkSessionsCalendarExpanded(true);
    EXPECT_TRUE(state.taskState().tasksCalendarExpanded());
    EXPECT_TRUE(state.workSessionState().workSessionsCalendarExpanded());

    // The section headers act through the state.
    model.toggleSection(CollapsibleSection::projects);
    // The toggle has to reach the state and also show on the model, so both sides are checked.
    EXPECT_TRUE(state.navigationState().expandedSections().contains(CollapsibleSection::projects));
    EXPECT_TRUE(model.expandedSections().contains(CollapsibleSection::projects));
}
