/*
 * Runs the application state against a real backend, from the state's own calls through the client
 * to the stored rows and back. The fixture signs one user in before building the state, and the
 * tests then either write through the state and read again, or change the backend from outside and
 * watch the state follow. Outside changes come as SQL, as a second signed-in service, or as
 * broadcasts on the sync topic. Timed behaviour depends on a clock the tests advance themselves,
 * so each advance has to come after the event it is meant to follow.
 */
#include "backend/realtime/RealtimeChannel.h"
#include "backend/realtime/RealtimeClient.h"
#include "backend/service/RealtimeSyncService.h"
#include "backend/service/SupabaseOnboardingProfileStore.h"
#include "base/NotificationCenter.h"
#include "state/AppState.h"
#include "state/DesktopOnboardingCoordinator.h"

#include "support/AwaitTask.h"
#include "support/FakeFocusPlatform.h"
#include "support/SupabaseServiceFixture.h"

#include <QUuid>

using namespace wenu;
using namespace std::chrono_literals;

// The state over the real client and a fresh stand-in, with Ada signed in.
class AppStateDevstack : public SupabaseServiceDevstack
{
protected:
    // Declared before realtime, which is constructed from it and destroyed before it.
    NotificationCenter center;
    RealtimeNotifications realtime{center};
    FakeFocusPlatform desktop;
    std::unique_ptr<AppState> state;
    Devstack::User ada;

    // The base comes first because the service and the user calls depend on it. The state is built
    // last, so it starts with Ada already signed in.
    void SetUp() override
    {
        SupabaseServiceDevstack::SetUp();
        ada = createUser(QStringLiteral("ada@example.test"));
        signIn(ada);
        state = std::make_unique<AppState>(*service, realtime, desktop.layers(), clock);
    }

    // The state was built on the base fixture's service, so it has to go before the base is torn
    // down.
    void TearDown() override
    {
        state.reset();
        SupabaseServiceDevstack::TearDown();
    }

    // Blocks until the task is done while events keep running. These tasks return nothing, so a
    // failure can only be seen in the account state's error message.
    void run(QCoro::Task<> task)
    {
        QCoro::waitFor(std::move(task));
        EXPECT_FALSE(state->accountState().errorMessage())
            << state->accountState().errorMessage().value_or(QString()).toStdString();
    }

    // The writes also say whether they were stored.
    void run(QCoro::Task<WriteResult<>> task)
    {
        // The streamed text is evaluated only when the check fails, so error() is not read from a
        // stored write.
        const WriteResult<> result = awaitTask(std::move(task));
        EXPECT_TRUE(result) << result.error().message.toStdString();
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

    // Keeps the order of the state's list, which the reordering checks compare.
    QStringList taskNames() const
    {
        QStringList names;
        for (const Item &task : state->taskState().tasks())
            names << task.name;
        return names;
    }

    // Gives the first task with that name, so tests keep names unique. An unknown name gives an
    // empty id.
    QString idOf(const QString &name) const
    {
        for (const Item &task : state->taskState().tasks()) {
            if (task.name == name)
                return task.id;
        }
        return {};
    }
};

// Follows two tasks through every kind of write. Where a refresh comes before the check, the
// result has to have been stored and not merely shown.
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
    // The starting order is read, not assumed, so the test does not depend on which task is listed
    // first.
    const QStringList order = taskNames();
    // With the order A, B, moving the second to position 0 must read back as B, A.
    run(state->taskState().reorderTasks(idOf(order.at(1)), 0));
    run(state->taskState().refreshTasks());
    EXPECT_EQ(taskNames(), (QStringList{order.at(1), order.at(0)}));

    // Checked without a refresh: the new name has to be in the list as soon as the write is done.
    run(state->taskState().updateTask(idOf("Write"), taskInput("Write more")));
    EXPECT_TRUE(taskNames().contains("Write more"));

    run(state->taskState().toggleTaskCompletion(idOf("Read"), true, clock.now()));
    // Looks at both tasks, so completing one must leave the other open.
    for (const Item &task : state->taskState().tasks())
        EXPECT_EQ(task.complete, task.name == "Read");

    run(state->taskState().deleteTask(idOf("Read")));
    run(state->taskState().refreshTasks());
    EXPECT_EQ(taskNames(), QStringList{"Write more"});
}

// Each list holds exactly one record, asserted before first() is used, so the deletions at the end
// must leave all three empty.
TEST_F(AppStateDevstack, ProjectsHabitsAndNotesAreReadBack)
{
    ProjectInput project{};
    project.name = "Garden";
    project.status = ProjectStatus::active;
    run(state->projectState().createProject(project));
    ASSERT_EQ(state->projectState().projects().size(), 1);
    // The same input is sent again with only the name changed, so the status stays active.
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

// The first coordinator is gone before the second is made, so whatever the second knows came
// through the profile store.
TEST_F(AppStateDevstack, OnboardingProgressIsSavedToTheProfileAndLoadedBack)
{
    SupabaseOnboardingProfileStore profiles(*service);
    {
        DesktopOnboardingCoordinator coordinator(profiles);
        QCoro::waitFor(coordinator.loadProgress());
        EXPECT_EQ(coordinator.currentStep(), DesktopOnboardingStep::welcome);
        // The surrounding spaces are trimmed on the way: "  Ada " is read back as "Ada".
        EXPECT_TRUE(awaitTask(coordinator.setDisplayName("  Ada ")));
        QCoro::waitFor(coordinator.completeStep(DesktopOnboardingStep::welcome, false));
        EXPECT_FALSE(coordinator.error());
    }
    DesktopOnboardingCoordinator reloaded(profiles);
    QCoro::waitFor(reloaded.loadProgress());
    EXPECT_TRUE(reloaded.progress().welcomeCompleted);
    // The step follows from the saved progress: with welcome completed, notifications is the next
    // one.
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
    // Loads an empty list first, so the task seen at the end can only have arrived after the
    // connection was lost.
    run(state->loadData());
    ASSERT_TRUE(taskNames().isEmpty());

    devstack.dropRealtimeConnections();
    // The phone must not write before the client has noticed the drop, or the task would not fall
    // in the gap being tested.
    ASSERT_TRUE(waitUntil(
        [&] { return service->realtime()->connectionState() == RealtimeClient::ConnectionState::disconnected; }));
    InMemorySessionStore phoneSession;
    // A second service with its own session store, so signing in as the phone leaves the desktop's
    // session alone.
    const std::unique_ptr<SupabaseService> phone = makeService(devstack.baseUrl(), &phoneSession);
    signIn(ada, phone.get());
    expectOk(awaitTask(phone->createItem(taskInput("Added on the phone"))));

    // Two steps of the test's clock: 7 s to let the client reconnect, then 300 ms once the channel
    // is subscribed, to let the list catch up. One larger step before the subscription would not
    // cover what is timed from it.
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
    // Inserted by SQL to bypass the state, which leaves sort_index null in all five rows.
    for (int i = 0; i < 5; ++i)
        devstack.sql(QStringLiteral("INSERT INTO public.items (user_id, type, name) VALUES (?::uuid, 'task', ?)"),
                     {ada.id, QStringLiteral("Task %1").arg(i)});
    // Cleared after the setup so that only the reload's own requests are counted.
    devstack.clearRequestLog();

    run(state->taskState().refreshTasks());
    // The numbering request may still be under way when the refresh is done, so it is waited for.
    ASSERT_TRUE(
        waitUntil([&] { return !requestsTo(QStringLiteral("/rest/v1/items"), QStringLiteral("POST")).isEmpty(); }));
    EXPECT_EQ(requestsTo(QStringLiteral("/rest/v1/items"), QStringLiteral("POST")).size(), 1);
    // One write per task would show up here as PATCH requests.
    EXPECT_TRUE(requestsTo(QStringLiteral("/rest/v1/items"), QStringLiteral("PATCH")).isEmpty());
    // The cast makes the count a plain JSON number. toInt() gives 0 for anything else, which would
    // let the check below pass wrongly.
    const QJsonArray unsorted =
        devstack.sql(QStringLiteral("SELECT count(*)::int AS n FROM public.items WHERE sort_index IS NULL"));
    EXPECT_EQ(unsorted.first()[QLatin1String("n")].toInt(), 0);
}

// The sync topic is public: anyone with the anonymous key who knows Ada's id
// can send on it. Only what her own rows confirm moves her desktop.
TEST_F(AppStateDevstack, ForgedPhoneEventsChangeNothingAndARealPhoneSessionMirrors)
{
    using namespace std::chrono_literals;
    RealtimeSyncService sync(*service, center);
    ASSERT_TRUE(awaitTaskFor(sync.startListening()));
    // Both clients join the same topic, named after Ada's id. Being able to join and send is
    // therefore no proof of who is sending.
    const auto joinTopic = [&](RealtimeClient &client) {
        RealtimeChannel *channel = client.channel(QStringLiteral("sync:") + ada.id);
        EXPECT_EQ(awaitTaskFor(channel->subscribe()), RealtimeChannel::Status::subscribed);
        return channel;
    };
    RealtimeClient strangerClient(devstack.baseUrl(), devstack.anonKey(), RealtimeClient::Options{}, clock);
    RealtimeChannel *stranger = joinTopic(strangerClient);
    RealtimeClient phoneClient(devstack.baseUrl(), devstack.anonKey(), RealtimeClient::Options{}, clock);
    // Set before joining, so the phone subscribes as Ada while the stranger has only the anonymous
    // key.
    phoneClient.setAccessToken(devstack.accessTokenFor(ada));
    RealtimeChannel *phone = joinTopic(phoneClient);
    // An ok result means the broadcast was sent, not that the desktop acted on it.
    const auto send = [](RealtimeChannel *from, const QJsonObject &payload) {
        EXPECT_EQ(awaitTaskFor(from->sendBroadcast(QStringLiteral("work_session"), payload)),
                  RealtimeChannel::SendResult::ok);
    };
    // A refused event changes no state that could be waited for, so the log line is the sign that
    // it has been handled.
    const auto waitForLine = [&](const QString &line) {
        EXPECT_TRUE(waitUntil([&] { return logged(line); })) << line.toStdString();
    };
    const QString ignored = QStringLiteral("⚠️ [AppState] Ignoring ");
    // Starts open because an accepted session start closes the panel, which makes a wrongly
    // accepted one visible.
    state->navigationState().setPanelMode(PanelMode::full);

    // A fresh random id, so no session row can confirm it. The payload asks for a locked session
    // of 86400 seconds, a full day.
    const QString unknown = QUuid::createUuid().toString(QUuid::WithoutBraces);
    send(stranger,
         {{QStringLiteral("action"), QStringLiteral("start")},
          {QStringLiteral("sessionId"), unknown},
          {QStringLiteral("isLocked"), true},
          {QStringLiteral("lockDurationSeconds"), 86400}});
    waitForLine(ignored + QStringLiteral("session start not confirmed by an open session of this user: ") + unknown);
    // Lets anything delayed happen before checking that nothing did. The genuine start below needs
    // only 500 ms of the same clock.
    clock.advance(1s);
    drainEvents();
    EXPECT_FALSE(state->workSessionState().isWorkSessionActive());
    EXPECT_EQ(state->navigationState().panelMode(), PanelMode::full);

    // The phone writes its session's row, then tells the desktop.
    const auto row = awaitTask(service->createWorkSession(QStringLiteral("On the phone")));
    ASSERT_TRUE(row);
    const QString session = row.value().id;
    send(phone,
         {{QStringLiteral("action"), QStringLiteral("start")},
          {QStringLiteral("sessionId"), session},
          {QStringLiteral("isLocked"), false}});
    waitForLine(QStringLiteral("🖥️ [AppState] Mobile started work session: %1 (locked: false)").arg(session));
    // The log line alone is not enough: the clock is moved on and events are drained before the
    // session is expected to be active.
    clock.advance(500ms);
    drainEvents();
    ASSERT_TRUE(state->workSessionState().isWorkSessionActive());
    EXPECT_EQ(state->workSessionState().activeSessionId(), session);
    EXPECT_EQ(state->navigationState().panelMode(), PanelMode::closed);

    // The item is real and Ada's own but not completed, so the refusal has to rest on its stored
    // state and not on an unknown id.
    const auto item = awaitTask(service->createItem(taskInput(QStringLiteral("Still open"))));
    ASSERT_TRUE(item);
    send(stranger,
         {{QStringLiteral("action"), QStringLiteral("task_completed")},
          {QStringLiteral("sessionId"), session},
          {QStringLiteral("taskId"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
          {QStringLiteral("itemId"), item.value().id},
          {QStringLiteral("itemName"), QStringLiteral("Forged")},
          {QStringLiteral("durationSeconds"), 5}});
    waitForLine(ignored + QStringLiteral("task completion not confirmed by a completed item of this user: ")
                + item.value().id);
    // The session is real too, but its row has no end yet.
    send(stranger, {{QStringLiteral("action"), QStringLiteral("end")}, {QStringLiteral("sessionId"), session}});
    waitForLine(ignored + QStringLiteral("session end not confirmed by the session's row: ") + session);
    EXPECT_TRUE(state->workSessionState().isWorkSessionActive());
    EXPECT_TRUE(state->workSessionState().sessionCompletedTasks().isEmpty());

    // The phone stores its end, then tells the desktop.
    ASSERT_TRUE(awaitTask(service->updateWorkSession(session, QStringLiteral("On the phone"), clock.now(), 60)));
    // The same payload the stranger sent. It is accepted now because the row has its end, so the
    // row must be updated before this is sent.
    send(phone, {{QStringLiteral("action"), QStringLiteral("end")}, {QStringLiteral("sessionId"), session}});
    waitForLine(QStringLiteral("🖥️ [AppState] Exited mirrored work session mode"));
    EXPECT_FALSE(state->workSessionState().isWorkSessionActive());
}
