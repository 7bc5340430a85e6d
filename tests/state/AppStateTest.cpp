/*
 * Checks the starting values of the app state and the behaviour of its navigation, account, note
 * and work session parts. Much of it concerns drawers: an opener acts at once when none is
 * showing, and otherwise closes the open one and parks its request until
 * processPendingDrawerAction runs. The remaining tests follow calls to the mock backend into the
 * visible state, such as the worked seconds in the profile, the list of notes and the error
 * message. Time comes from the fixture's clock, so open sessions have exact lengths.
 */
#include "AppStateFixture.h"

using namespace wenu;

using ::testing::_;

using AppStateFields = AppStateFixture;

TEST_F(AppStateFields, StartsSignedOutWithEmptyDataAndConstructionTime)
{
    EXPECT_FALSE(state->accountState().isAuthenticated());
    // Together with the line above: right after construction the session is still being checked,
    // so not being authenticated is no final answer yet.
    EXPECT_TRUE(state->accountState().isCheckingSession());
    EXPECT_EQ(state->navigationState().panelMode(), PanelMode::closed);
    EXPECT_EQ(state->navigationState().expandedSections(), QSet<CollapsibleSection>{CollapsibleSection::tasks});
    // Qt treats a null and an empty string as equal, so this accepts either.
    EXPECT_EQ(state->accountState().profile().displayName, QString());
    EXPECT_EQ(state->accountState().profile().workedSecondsToday, 0.0);
    EXPECT_TRUE(state->taskState().tasks().isEmpty());
    EXPECT_TRUE(state->projectState().projects().isEmpty());
    EXPECT_TRUE(state->habitState().habits().isEmpty());
    EXPECT_TRUE(state->habitState().habitLogs().isEmpty());
    EXPECT_TRUE(state->noteState().notes().isEmpty());
    EXPECT_TRUE(state->workSessionState().workSessions().isEmpty());
    EXPECT_FALSE(state->accountState().errorMessage());
    EXPECT_FALSE(state->navigationState().pendingDrawerAction());
    EXPECT_FALSE(state->navigationState().isAnyDrawerOpen());
    EXPECT_FALSE(state->insightState().activeInsight());
    EXPECT_EQ(state->focusState().distraction().distractionCountdown(), 5);
    EXPECT_EQ(state->focusState().idle().idleCountdown(), 3);
    EXPECT_TRUE(state->focusState().settings().isIdleTrackingEnabled());
    // The moment of construction, not the start of a day or month.
    for (const QDateTime &date :
         {state->taskState().tasksSelectedDate(), state->taskState().tasksDisplayedMonth(),
          state->workSessionState().workSessionsSelectedDate(), state->workSessionState().workSessionsDisplayedMonth(),
          state->habitState().habitsSelectedDate()})
        EXPECT_EQ(date, start);
}

TEST_F(AppStateFields, PanelModeIsBuiltFromExactTextOnly)
{
    EXPECT_EQ(fromRawValue<PanelMode>(u"mini"), PanelMode::mini);
    // The null string belongs in this list too: it must give no value instead of falling back to a
    // default mode.
    for (const QString &text : {QStringLiteral("Mini"), QStringLiteral("MINI"), QString()})
        EXPECT_FALSE(fromRawValue<PanelMode>(text)) << text.toStdString();
}

TEST_F(AppStateFields, CompanionValuesCompareEveryField)
{
    // The pairs expected to differ do so in their last field alone, so a comparison that stopped
    // at the id or the title would fail. The equal pair at the end rules out a comparison that
    // calls everything different.
    EXPECT_NE((SessionNotification{"a", 60, "One minute"}), (SessionNotification{"a", 60, "Two minutes"}));
    EXPECT_NE((SessionCompletedTask{"a", "Write", 30}), (SessionCompletedTask{"a", "Write", 31}));
    EXPECT_EQ((SessionCompletedTask{"a", "Write", 30}), (SessionCompletedTask{"a", "Write", 30}));
}

TEST_F(AppStateFields, ScreenWritesSignalOnlyOnChangeAndAfterTheStore)
{
    QList<bool> seen;
    // The slot reads the getter and not a signal argument. The recorded value is thus correct only
    // if the field was stored before the signal went out.
    QObject::connect(&state->navigationState(), &NavigationState::isSettingsDrawerOpenChanged, state.get(),
                     [&] { seen << state->navigationState().isSettingsDrawerOpen(); });
    state->navigationState().setIsSettingsDrawerOpen(true);
    // Repeats the value already set and must stay silent, which is why three writes leave two
    // entries.
    state->navigationState().setIsSettingsDrawerOpen(true);
    state->navigationState().setIsSettingsDrawerOpen(false);
    EXPECT_EQ(seen, (QList<bool>{true, false}));
}

TEST_F(AppStateFields, CloseAllDrawersAnnouncesAllTwelveEvenWhenClosed)
{
    // Park a request: the drawers close and stay closed.
    state->navigationState().setIsAddNotePresented(true);
    // With the add note drawer showing, this closes it and parks the request. The signals are
    // connected afterwards, so those of this step are not recorded.
    state->navigationState().openProjectAdd();
    QStringList order;
    // The order of this table is part of the check, because the recorded names are compared with
    // it as a sequence. Adding or moving a drawer signal in closeAllDrawers means changing this
    // table too.
    const QList<std::pair<const char *, void (NavigationState::*)()>> drawers{
        {"isAddSheetPresented", &NavigationState::isAddSheetPresentedChanged},
        {"editingTask", &NavigationState::editingTaskChanged},
        {"preselectedProjectForTask", &NavigationState::preselectedProjectForTaskChanged},
        {"isSettingsDrawerOpen", &NavigationState::isSettingsDrawerOpenChanged},
        {"viewingProject", &NavigationState::viewingProjectChanged},
        {"editingProject", &NavigationState::editingProjectChanged},
        {"isAddProjectPresented", &NavigationState::isAddProjectPresentedChanged},
        {"editingHabit", &NavigationState::editingHabitChanged},
        {"isAddHabitPresented", &NavigationState::isAddHabitPresentedChanged},
        {"viewingNote", &NavigationState::viewingNoteChanged},
        {"editingNote", &NavigationState::editingNoteChanged},
        {"isAddNotePresented", &NavigationState::isAddNotePresentedChanged},
    };
    // The name is copied into the lambda by an init capture, as a structured binding cannot be
    // captured directly before C++20. The copy also outlives the loop, which the slot needs.
    for (const auto &[name, signal] : drawers)
        QObject::connect(&state->navigationState(), signal, state.get(), [&order, name = name] { order << name; });
    // Counting starts after the request was parked, so zero means that closing the drawers leaves
    // the pending request alone.
    const auto pending = countEmissions(state->navigationState(), &NavigationState::pendingDrawerActionChanged);

    state->navigationState().closeAllDrawers();

    QStringList expected;
    for (const auto &[name, signal] : drawers)
        expected << name;
    EXPECT_EQ(order, expected);
    EXPECT_EQ(*pending, 0);
    // The request must survive, since it is opened later by processPendingDrawerAction.
    EXPECT_TRUE(state->navigationState().pendingDrawerAction());
}

TEST_F(AppStateFields, ToggleSectionFlipsOneSectionPerCall)
{
    const auto spy = countEmissions(state->navigationState(), &NavigationState::expandedSectionsChanged);
    // The tasks section starts expanded, so the first call collapses it. The two calls on notes
    // then open and close it again, which makes three changes and three signals.
    state->navigationState().toggleSection(CollapsibleSection::tasks);
    EXPECT_TRUE(state->navigationState().expandedSections().isEmpty());
    state->navigationState().toggleSection(CollapsibleSection::notes);
    state->navigationState().toggleSection(CollapsibleSection::notes);
    EXPECT_TRUE(state->navigationState().expandedSections().isEmpty());
    EXPECT_EQ(*spy, 3);
}

// Drawer routing: what an opener does with and without a drawer showing, and
// what processing the parked request opens.
struct DrawerCase
{
    const char *name;
    std::function<void(AppState &)> openBefore; // null: no drawer showing
    std::function<void(AppState &)> opener;
    // An empty value means the opener should act at once. Otherwise it names the kind of request
    // expected to wait.
    std::optional<PendingDrawerAction::Kind> parked;
    // Checked on both paths, so a parked request must end in the same state as a direct opening.
    std::function<bool(const AppState &)> openedAfter;
};

class DrawerRouting : public AppStateFixture, public ::testing::WithParamInterface<DrawerCase>
{
};

// Optionally shows a drawer, calls the opener, and either checks the parked request and processes
// it or goes straight to the final check. On both paths nothing may be pending at the end.
TEST_P(DrawerRouting, ParksOrOpens)
{
    const DrawerCase &c = GetParam();
    if (c.openBefore)
        c.openBefore(*state);
    c.opener(*state);
    if (c.parked) {
        // Has to stop the test on failure, because the next line reads through the optional.
        ASSERT_TRUE(state->navigationState().pendingDrawerAction());
        EXPECT_EQ(state->navigationState().pendingDrawerAction()->kind, *c.parked);
        EXPECT_FALSE(state->navigationState().isAnyDrawerOpen());
        // While the request is parked, its project must not yet show up as the preselection. It
        // becomes visible when the request is processed.
        EXPECT_FALSE(state->navigationState().preselectedProjectForTask());
        state->navigationState().processPendingDrawerAction();
    }
    EXPECT_FALSE(state->navigationState().pendingDrawerAction());
    EXPECT_TRUE(c.openedAfter(*state));
}

using Kind = PendingDrawerAction::Kind;
// Names of the form XOverY start with Y showing and expect X to be parked, while those ending in
// AtOnce start with no drawer. Several checks also require the earlier drawer to be gone, since
// opening the new one on top of it would satisfy a check of the new one alone.
INSTANTIATE_TEST_SUITE_P(
    AppState, DrawerRouting,
    ::testing::Values(
        DrawerCase{"ProjectViewAtOnce", nullptr,
                   [](AppState &s) { s.navigationState().openProjectView(projectNamed("p")); }, std::nullopt,
                   [](const AppState &s) { return s.navigationState().viewingProject() == projectNamed("p"); }},
        DrawerCase{"ProjectViewOverNoteEdit", [](AppState &s) { s.navigationState().setEditingNote(noteNamed("n")); },
                   [](AppState &s) { s.navigationState().openProjectView(projectNamed("p")); }, Kind::projectView,
                   [](const AppState &s) {
                       return s.navigationState().viewingProject() == projectNamed("p")
                           && !s.navigationState().editingNote();
                   }},
        DrawerCase{"TaskAddWithProjectOverTaskEdit",
                   [](AppState &s) { s.navigationState().setEditingTask(makeTask("t")); },
                   [](AppState &s) { s.navigationState().openTaskAddWithProject(projectNamed("p")); },
                   Kind::taskAddWithProject,
                   [](const AppState &s) {
                       // This opener has two effects, the preselected project and the add sheet,
                       // and both must survive the parking.
                       return s.navigationState().preselectedProjectForTask() == projectNamed("p")
                           && s.navigationState().isAddSheetPresented();
                   }},
        DrawerCase{"TaskAddWithProjectAtOnce", nullptr,
                   [](AppState &s) { s.navigationState().openTaskAddWithProject(projectNamed("p")); }, std::nullopt,
                   [](const AppState &s) {
                       return s.navigationState().preselectedProjectForTask() == projectNamed("p")
                           && s.navigationState().isAddSheetPresented();
                   }},
        DrawerCase{"ProjectAddOverSettings", [](AppState &s) { s.navigationState().setIsSettingsDrawerOpen(true); },
                   [](AppState &s) { s.navigationState().openProjectAdd(); }, Kind::projectAdd,
                   [](const AppState &s) {
                       return s.navigationState().isAddProjectPresented()
                           && !s.navigationState().isSettingsDrawerOpen();
                   }},
        DrawerCase{
            "TaskEditOverProjectView", [](AppState &s) { s.navigationState().setViewingProject(projectNamed("p")); },
            [](AppState &s) { s.navigationState().openTaskEdit(makeTask("t")); }, Kind::taskEdit,
            [](const AppState &s) {
                return s.navigationState().editingTask() == makeTask("t") && !s.navigationState().viewingProject();
            }},
        DrawerCase{"InsightsDrawerIsNoDrawer", [](AppState &s) { s.insightState().setIsShowingInsightsDrawer(true); },
                   [](AppState &s) { s.navigationState().openProjectAdd(); }, std::nullopt,
                   [](const AppState &s) {
                       // The insights drawer does not count as an open drawer: the opener acts at
                       // once and the insights drawer stays up beside the new one.
                       return s.navigationState().isAddProjectPresented() && s.insightState().isShowingInsightsDrawer();
                   }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(AppStateFields, ProcessingWithNothingPendingChangesNothing)
{
    const auto spy = countEmissions(state->navigationState(), &NavigationState::pendingDrawerActionChanged);
    // A call without a parked request is a plain no-op: no drawer opens and not even a signal is
    // sent.
    state->navigationState().processPendingDrawerAction();
    EXPECT_EQ(*spy, 0);
    EXPECT_FALSE(state->navigationState().isAnyDrawerOpen());
}

TEST_F(AppStateFields, RefreshTodaysWorkCountsOpenSessionsUpToNowAndSkipsNegativeOnes)
{
    WorkSession stored{};
    // A stored duration of zero is a real value and counts as 0. Were it taken for missing, this
    // session would add the 600 seconds since its start.
    stored.durationSeconds = 0;
    stored.startTime = start.addSecs(-600);
    // Has neither a duration nor an end, so it is measured from its start to the clock's present
    // time, which gives 90 seconds.
    WorkSession running{};
    running.startTime = start.addSecs(-90);
    WorkSession backwards{};
    backwards.startTime = start.addSecs(-100);
    // Ends 100 seconds before it starts. Adding it would give 90 - 100 = -10, so the expected 90
    // shows that it is left out.
    backwards.endTime = start.addSecs(-200);
    EXPECT_CALL(backend.workSessions, fetchTodaysWorkSessions())
        .WillOnce(returnReady(ServiceResult<QList<WorkSession>>(QList<WorkSession>{stored, running, backwards})));
    state->accountState().refreshTodaysWork();
    EXPECT_EQ(state->accountState().profile().workedSecondsToday, 90.0);
}

TEST_F(AppStateFields, RefreshTodaysWorkFailureIsOnlyLogged)
{
    EXPECT_CALL(backend.workSessions, fetchTodaysWorkSessions())
        .WillOnce(returnReady(ServiceResult<QList<WorkSession>>(backendFailure("offline"))));
    state->accountState().refreshTodaysWork();
    EXPECT_FALSE(state->accountState().errorMessage());
    // The failure has to leave a trace in the log, because the user gets no message for it.
    EXPECT_TRUE(logLines.contains(QStringLiteral("Failed to refresh today's work: offline")));
}

TEST_F(AppStateFields, CreateNoteShowsATemporaryNoteFirstAndRemovesOnlyItOnFailure)
{
    QList<Note> firstSeen;
    // Keeps the first non-empty list, because the refused creation empties it again before
    // createNote returns.
    QObject::connect(&state->noteState(), &NoteState::notesChanged, state.get(), [&] {
        if (firstSeen.isEmpty())
            firstSeen = state->noteState().notes();
    });
    EXPECT_CALL(backend.habitsAndNotes, createNote(QString("Title"), QString("Body")))
        .WillOnce(returnReady(ServiceResult<Note>(backendFailure("denied"))));
    state->noteState().createNote("Title", "Body");

    ASSERT_EQ(firstSeen.size(), 1);
    EXPECT_EQ(firstSeen.first().userId, "local");
    // Holds only if the id has no lower case letters, so the temporary id must be upper case.
    EXPECT_EQ(firstSeen.first().id, firstSeen.first().id.toUpper());
    // The list started empty, so the temporary note must be gone after the refusal.
    EXPECT_TRUE(state->noteState().notes().isEmpty());
    EXPECT_EQ(state->accountState().errorMessage(), "Failed to create note: denied");
}

TEST_F(AppStateFields, CreateNoteReloadsTheStoredNotes)
{
    const QList<Note> stored{noteNamed("n1")};
    EXPECT_CALL(backend.habitsAndNotes, createNote(_, _)).WillOnce(returnReady(ServiceResult<Note>(noteNamed("n1"))));
    EXPECT_CALL(backend.habitsAndNotes, fetchNotes()).WillOnce(returnReady(ServiceResult<QList<Note>>(stored)));
    state->noteState().createNote("Title", "Body");
    // Exact equality means that the temporary note must not remain beside the stored one.
    EXPECT_EQ(state->noteState().notes(), stored);
}

// The header's worked time counted the deleted session: it goes with it.
TEST_F(AppStateFields, DeleteWorkSessionReloadsTenAndTodaysWorkOrKeepsBothOnFailure)
{
    WorkSession morning{};
    morning.id = "s1";
    morning.startTime = clock.now().addSecs(-3600);
    // The stored duration counts, not the hour since the start: 1500 plus 600 for the running
    // session gives the 2100 expected below.
    morning.durationSeconds = 1500;
    WorkSession running{};
    running.id = "s2";
    running.startTime = clock.now().addSecs(-600);
    // Two answers in order: the first serves the direct refresh, the second the reload after the
    // deletion, when the morning session is gone.
    EXPECT_CALL(backend.workSessions, fetchTodaysWorkSessions())
        .WillOnce(returnReady(ServiceResult<QList<WorkSession>>(QList<WorkSession>{morning, running})))
        .WillOnce(returnReady(ServiceResult<QList<WorkSession>>(QList<WorkSession>{running})));
    state->accountState().refreshTodaysWork();
    ASSERT_EQ(state->accountState().profile().workedSecondsToday, 2100.0);

    EXPECT_CALL(backend.workSessions, deleteWorkSession(QString("s1")))
        .WillOnce(returnReady(ServiceResult<Done>(Done{})));
    // The history is requested again with a limit of 10 after the deletion.
    EXPECT_CALL(backend.workSessions, fetchWorkSessionHistory(std::optional<qint64>(10)))
        .WillOnce(returnReady(ServiceResult<QList<WorkSessionWithDetails>>(QList<WorkSessionWithDetails>{})));
    // Moves the clock so that the reload can be told from a subtraction: 2100 - 1500 would give
    // 600, while measuring the running session afresh gives 600 + 60 = 660.
    clock.advance(std::chrono::seconds(60));
    state->workSessionState().deleteWorkSession("s1");
    EXPECT_EQ(state->accountState().profile().workedSecondsToday, 660.0) << "the running session, up to now";
    // Clears the first stage, so its fetch expectations cannot serve the failing deletion that
    // follows.
    backend.verifyAndClear();

    EXPECT_CALL(backend.workSessions, deleteWorkSession(QString("s2")))
        .WillOnce(returnReady(ServiceResult<Done>(backendFailure("gone"))));
    state->workSessionState().deleteWorkSession("s2");
    EXPECT_EQ(state->accountState().errorMessage(), "Failed to delete session: gone");
    // The running session must still count after the refused deletion. The clock has not moved
    // since the last check, so the figure is the same.
    EXPECT_EQ(state->accountState().profile().workedSecondsToday, 660.0);
}
