#include "backend/realtime/RealtimeChannel.h"
#include "backend/realtime/RealtimeClient.h"
#include "backend/service/RealtimeSyncService.h"
#include "backend/service/SupabaseOnboardingProfileStore.h"
#include "base/NotificationCenter.h"
#include "state/AppState.h"
#include "state/DesktopOnboardingCoordinator.h"

#include "support/FakeFocusPlatform.h"
#include "support/SupabaseServiceFixture.h"

using namespace wenu;
using namespace std::chrono_literals;

// The state over the real client and a fresh stand-in, with Ada signed in.
class AppStateDevstack : public SupabaseServiceDevstack
{
protected:
    NotificationCenter center;
    RealtimeNotifications realtime{center};
    FakeFocusPlatform desktop;
    std::unique_ptr<AppState> state;
    Devstack::User ada;

    void SetUp() override
    {
        SupabaseServiceDevstack::SetUp();
        ada = createUser(QStringLiteral("ada@example.test"));
        signIn(ada);
        state = std::make_unique<AppState>(*service, realtime, desktop.layers(), clock);
    }

    void TearDown() override
    {
        state.reset();
        SupabaseServiceDevstack::TearDown();
    }

    void run(QCoro::Task<> task)
    {
        QCoro::waitFor(std::move(task));
        EXPECT_FALSE(state->accountState().errorMessage())
            << state->accountState().errorMessage().value_or(QString()).toStdString();
    }

    static ItemInput taskInput(const QString &name)
    {
        ItemInput input{};
        input.name = name;
        input.type = ItemType::task;
        input.priority = Priority::medium;
        return input;
    }

    QStringList taskNames() const
    {
        QStringList names;
        for (const Item &task : state->taskState().tasks())
            names << task.name;
        return names;
    }

    QString idOf(const QString &name) const
    {
        for (const Item &task : state->taskState().tasks()) {
            if (task.name == name)
                return task.id;
        }
        return {};
    }
};

TEST_F(AppStateDevstack, TasksAreCreatedEditedCompletedReorderedAndDeleted)
{
    run(state->taskState().createTask(taskInput("Write")));
    run(state->taskState().createTask(taskInput("Read")));
    run(state->taskState().refreshTasks());
    ASSERT_EQ(state->taskState().tasks().size(), 2);
    for (const Item &task : state->taskState().tasks())
        EXPECT_NE(task.userId, "local");

    // The refresh numbered both; the read-back keeps their order.
    run(state->taskState().refreshTasks());
    const QStringList order = taskNames();
    run(state->taskState().reorderTasks(idOf(order.at(1)), 0));
    run(state->taskState().refreshTasks());
    EXPECT_EQ(taskNames(), (QStringList{order.at(1), order.at(0)}));

    run(state->taskState().updateTask(idOf("Write"), taskInput("Write more")));
    EXPECT_TRUE(taskNames().contains("Write more"));

    run(state->taskState().toggleTaskCompletion(idOf("Read"), true, clock.now()));
    for (const Item &task : state->taskState().tasks())
        EXPECT_EQ(task.complete, task.name == "Read");

    run(state->taskState().deleteTask(idOf("Read")));
    run(state->taskState().refreshTasks());
    EXPECT_EQ(taskNames(), QStringList{"Write more"});
}

TEST_F(AppStateDevstack, ProjectsHabitsAndNotesAreReadBack)
{
    ProjectInput project{};
    project.name = "Garden";
    project.status = ProjectStatus::active;
    run(state->projectState().createProject(project));
    ASSERT_EQ(state->projectState().projects().size(), 1);
    project.name = "Garden plan";
    run(state->projectState().updateProject(state->projectState().projects().first().id, project));
    EXPECT_EQ(state->projectState().projects().first().name, "Garden plan");

    HabitInput habit{};
    habit.name = "Stretch";
    habit.targetPerWeek = 3;
    habit.active = true;
    run(state->habitState().createHabit(habit));
    ASSERT_EQ(state->habitState().habits().size(), 1);
    EXPECT_NE(state->habitState().habits().first().userId, "local");

    run(state->noteState().createNote("Idea", "Plant tomatoes"));
    ASSERT_EQ(state->noteState().notes().size(), 1);
    run(state->noteState().updateNote(state->noteState().notes().first().id, "Idea", "Plant beans"));
    EXPECT_EQ(state->noteState().notes().first().body, "Plant beans");

    run(state->noteState().deleteNote(state->noteState().notes().first().id));
    run(state->habitState().deleteHabit(state->habitState().habits().first().id));
    run(state->projectState().deleteProject(state->projectState().projects().first().id));
    EXPECT_TRUE(state->noteState().notes().isEmpty());
    EXPECT_TRUE(state->habitState().habits().isEmpty());
    EXPECT_TRUE(state->projectState().projects().isEmpty());
}

TEST_F(AppStateDevstack, OnboardingProgressIsSavedToTheProfileAndLoadedBack)
{
    SupabaseOnboardingProfileStore profiles(*service);
    {
        DesktopOnboardingCoordinator coordinator(profiles);
        QCoro::waitFor(coordinator.loadProgress());
        EXPECT_EQ(coordinator.currentStep(), DesktopOnboardingStep::welcome);
        EXPECT_TRUE(awaitTask(coordinator.setDisplayName("  Ada ")));
        QCoro::waitFor(coordinator.completeStep(DesktopOnboardingStep::welcome, false));
        EXPECT_FALSE(coordinator.error());
    }
    DesktopOnboardingCoordinator reloaded(profiles);
    QCoro::waitFor(reloaded.loadProgress());
    EXPECT_TRUE(reloaded.progress().welcomeCompleted);
    EXPECT_EQ(reloaded.currentStep(), DesktopOnboardingStep::notifications);
    EXPECT_EQ(reloaded.displayName(), "Ada");
}

// A task added on the phone while the desktop's realtime connection was down
// never reaches the desktop as a broadcast; it shows once the channel is back.
TEST_F(AppStateDevstack, ATaskAddedWhileTheConnectionWasDownShowsOnceItIsBack)
{
    RealtimeSyncService sync(*service, center);
    ASSERT_TRUE(awaitTaskFor(sync.startListening()));
    ASSERT_TRUE(sync.isListening());
    run(state->loadData());
    ASSERT_TRUE(taskNames().isEmpty());

    devstack.dropRealtimeConnections();
    ASSERT_TRUE(waitUntil(
        [&] { return service->realtime()->connectionState() == RealtimeClient::ConnectionState::disconnected; }));
    InMemorySessionStore phoneSession;
    const std::unique_ptr<SupabaseService> phone = makeService(devstack.baseUrl(), &phoneSession);
    signIn(ada, phone.get());
    expectOk(awaitTask(phone->createItem(taskInput("Added on the phone"))));

    clock.advance(7s);
    ASSERT_TRUE(waitUntil([&] { return sync.channel()->status() == RealtimeChannel::Status::subscribed; }));
    clock.advance(300ms);
    EXPECT_TRUE(waitUntil([&] { return taskNames() == QStringList{"Added on the phone"}; }))
        << taskNames().join(", ").toStdString();
}

// The first reload of tasks that have no sort index yet numbers them all in one
// request, not one write per task.
TEST_F(AppStateDevstack, AReloadNumbersUnsortedTasksInOneRequest)
{
    for (int i = 0; i < 5; ++i)
        devstack.sql(QStringLiteral("INSERT INTO public.items (user_id, type, name) VALUES (?::uuid, 'task', ?)"),
                     {ada.id, QStringLiteral("Task %1").arg(i)});
    devstack.clearRequestLog();

    run(state->taskState().refreshTasks());
    ASSERT_TRUE(
        waitUntil([&] { return !requestsTo(QStringLiteral("/rest/v1/items"), QStringLiteral("POST")).isEmpty(); }));
    EXPECT_EQ(requestsTo(QStringLiteral("/rest/v1/items"), QStringLiteral("POST")).size(), 1);
    EXPECT_TRUE(requestsTo(QStringLiteral("/rest/v1/items"), QStringLiteral("PATCH")).isEmpty());
    const QJsonArray unsorted =
        devstack.sql(QStringLiteral("SELECT count(*)::int AS n FROM public.items WHERE sort_index IS NULL"));
    EXPECT_EQ(unsorted.first()[QLatin1String("n")].toInt(), 0);
}
