#include "AppStateFixture.h"

using namespace wenu;

using ::testing::_;

using AppStateFields = AppStateFixture;

TEST_F(AppStateFields, StartsSignedOutWithEmptyDataAndConstructionTime)
{
    EXPECT_FALSE(state->isAuthenticated());
    EXPECT_TRUE(state->isCheckingSession());
    EXPECT_EQ(state->panelMode(), PanelMode::closed);
    EXPECT_EQ(state->expandedSections(), QSet<CollapsibleSection>{CollapsibleSection::tasks});
    EXPECT_EQ(state->distractionCountdown(), 5);
    EXPECT_EQ(state->idleCountdown(), 3);
    EXPECT_TRUE(state->isIdleTrackingEnabled());
    EXPECT_EQ(state->profile().displayName, QString());
    EXPECT_EQ(state->profile().workedSecondsToday, 0.0);
    EXPECT_TRUE(state->tasks().isEmpty());
    EXPECT_TRUE(state->projects().isEmpty());
    EXPECT_TRUE(state->habits().isEmpty());
    EXPECT_TRUE(state->habitLogs().isEmpty());
    EXPECT_TRUE(state->notes().isEmpty());
    EXPECT_TRUE(state->workSessions().isEmpty());
    EXPECT_FALSE(state->errorMessage());
    EXPECT_FALSE(state->pendingDrawerAction());
    EXPECT_FALSE(state->isAnyDrawerOpen());
    EXPECT_FALSE(state->activeInsight().isValid());
    // The moment of construction, not the start of a day or month.
    for (const QDateTime &date : {state->tasksSelectedDate(), state->tasksDisplayedMonth(),
                                  state->workSessionsSelectedDate(), state->workSessionsDisplayedMonth(),
                                  state->habitsSelectedDate()})
        EXPECT_EQ(date, start);
}

TEST_F(AppStateFields, PanelModeIsBuiltFromExactTextOnly)
{
    EXPECT_EQ(fromRawValue<PanelMode>(u"mini"), PanelMode::mini);
    for (const QString &text : {QStringLiteral("Mini"), QStringLiteral("MINI"), QString()})
        EXPECT_FALSE(fromRawValue<PanelMode>(text)) << text.toStdString();
}

TEST_F(AppStateFields, CompanionValuesCompareEveryField)
{
    EXPECT_NE((SessionNotification{"a", 60, "One minute"}), (SessionNotification{"a", 60, "Two minutes"}));
    EXPECT_NE((SessionCompletedTask{"a", "Write", 30}), (SessionCompletedTask{"a", "Write", 31}));
    EXPECT_EQ((SessionCompletedTask{"a", "Write", 30}), (SessionCompletedTask{"a", "Write", 30}));
}

TEST_F(AppStateFields, ScreenWritesSignalOnlyOnChangeAndAfterTheStore)
{
    QList<bool> seen;
    QObject::connect(state.get(), &AppState::isSettingsDrawerOpenChanged, state.get(),
                     [&] { seen << state->isSettingsDrawerOpen(); });
    state->setIsSettingsDrawerOpen(true);
    state->setIsSettingsDrawerOpen(true);
    state->setIsSettingsDrawerOpen(false);
    EXPECT_EQ(seen, (QList<bool>{true, false}));
}

TEST_F(AppStateFields, CloseAllDrawersAnnouncesAllTwelveEvenWhenClosed)
{
    // Park a request: the drawers close and stay closed.
    state->setIsAddNotePresented(true);
    state->openProjectAdd();
    QStringList order;
    const QList<std::pair<const char *, void (AppState::*)()>> drawers{
        {"isAddSheetPresented", &AppState::isAddSheetPresentedChanged},
        {"editingTask", &AppState::editingTaskChanged},
        {"preselectedProjectForTask", &AppState::preselectedProjectForTaskChanged},
        {"isSettingsDrawerOpen", &AppState::isSettingsDrawerOpenChanged},
        {"viewingProject", &AppState::viewingProjectChanged},
        {"editingProject", &AppState::editingProjectChanged},
        {"isAddProjectPresented", &AppState::isAddProjectPresentedChanged},
        {"editingHabit", &AppState::editingHabitChanged},
        {"isAddHabitPresented", &AppState::isAddHabitPresentedChanged},
        {"viewingNote", &AppState::viewingNoteChanged},
        {"editingNote", &AppState::editingNoteChanged},
        {"isAddNotePresented", &AppState::isAddNotePresentedChanged},
    };
    for (const auto &[name, signal] : drawers)
        QObject::connect(state.get(), signal, state.get(), [&order, name = name] { order << name; });
    const auto pending = countEmissions(*state, &AppState::pendingDrawerActionChanged);

    state->closeAllDrawers();

    QStringList expected;
    for (const auto &[name, signal] : drawers)
        expected << name;
    EXPECT_EQ(order, expected);
    EXPECT_EQ(*pending, 0);
    EXPECT_TRUE(state->pendingDrawerAction());
}

TEST_F(AppStateFields, ToggleSectionFlipsOneSectionPerCall)
{
    const auto spy = countEmissions(*state, &AppState::expandedSectionsChanged);
    state->toggleSection(CollapsibleSection::tasks);
    EXPECT_TRUE(state->expandedSections().isEmpty());
    state->toggleSection(CollapsibleSection::notes);
    state->toggleSection(CollapsibleSection::notes);
    EXPECT_TRUE(state->expandedSections().isEmpty());
    EXPECT_EQ(*spy, 3);
}

// Drawer routing: what an opener does with and without a drawer showing, and
// what processing the parked request opens.
struct DrawerCase {
    const char *name;
    std::function<void(AppState &)> openBefore; // null: no drawer showing
    std::function<void(AppState &)> opener;
    std::optional<AppState::PendingDrawerAction::Kind> parked;
    std::function<bool(const AppState &)> openedAfter;
};

class DrawerRouting : public AppStateFixture, public ::testing::WithParamInterface<DrawerCase>
{
};

TEST_P(DrawerRouting, ParksOrOpens)
{
    const DrawerCase &c = GetParam();
    if (c.openBefore)
        c.openBefore(*state);
    c.opener(*state);
    if (c.parked) {
        ASSERT_TRUE(state->pendingDrawerAction());
        EXPECT_EQ(state->pendingDrawerAction()->kind, *c.parked);
        EXPECT_FALSE(state->isAnyDrawerOpen());
        EXPECT_FALSE(state->preselectedProjectForTask());
        state->processPendingDrawerAction();
    }
    EXPECT_FALSE(state->pendingDrawerAction());
    EXPECT_TRUE(c.openedAfter(*state));
}

using Kind = AppState::PendingDrawerAction::Kind;
INSTANTIATE_TEST_SUITE_P(
    AppState, DrawerRouting,
    ::testing::Values(
        DrawerCase{"ProjectViewAtOnce", nullptr, [](AppState &s) { s.openProjectView(projectNamed("p")); },
                   std::nullopt, [](const AppState &s) { return s.viewingProject() == projectNamed("p"); }},
        DrawerCase{"ProjectViewOverNoteEdit", [](AppState &s) { s.setEditingNote(noteNamed("n")); },
                   [](AppState &s) { s.openProjectView(projectNamed("p")); }, Kind::projectView,
                   [](const AppState &s) { return s.viewingProject() == projectNamed("p") && !s.editingNote(); }},
        DrawerCase{"TaskAddWithProjectOverTaskEdit", [](AppState &s) { s.setEditingTask(makeTask("t")); },
                   [](AppState &s) { s.openTaskAddWithProject(projectNamed("p")); }, Kind::taskAddWithProject,
                   [](const AppState &s) {
                       return s.preselectedProjectForTask() == projectNamed("p") && s.isAddSheetPresented();
                   }},
        DrawerCase{"TaskAddWithProjectAtOnce", nullptr,
                   [](AppState &s) { s.openTaskAddWithProject(projectNamed("p")); }, std::nullopt,
                   [](const AppState &s) {
                       return s.preselectedProjectForTask() == projectNamed("p") && s.isAddSheetPresented();
                   }},
        DrawerCase{"ProjectAddOverSettings", [](AppState &s) { s.setIsSettingsDrawerOpen(true); },
                   [](AppState &s) { s.openProjectAdd(); }, Kind::projectAdd,
                   [](const AppState &s) { return s.isAddProjectPresented() && !s.isSettingsDrawerOpen(); }},
        DrawerCase{"TaskEditOverProjectView", [](AppState &s) { s.setViewingProject(projectNamed("p")); },
                   [](AppState &s) { s.openTaskEdit(makeTask("t")); }, Kind::taskEdit,
                   [](const AppState &s) { return s.editingTask() == makeTask("t") && !s.viewingProject(); }},
        DrawerCase{"InsightsDrawerIsNoDrawer", [](AppState &s) { s.setIsShowingInsightsDrawer(true); },
                   [](AppState &s) { s.openProjectAdd(); }, std::nullopt,
                   [](const AppState &s) { return s.isAddProjectPresented() && s.isShowingInsightsDrawer(); }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(AppStateFields, ProcessingWithNothingPendingChangesNothing)
{
    const auto spy = countEmissions(*state, &AppState::pendingDrawerActionChanged);
    state->processPendingDrawerAction();
    EXPECT_EQ(*spy, 0);
    EXPECT_FALSE(state->isAnyDrawerOpen());
}

TEST_F(AppStateFields, RefreshTodaysWorkCountsOpenSessionsUpToNowAndSkipsNegativeOnes)
{
    WorkSession stored{};
    stored.durationSeconds = 0;
    stored.startTime = start.addSecs(-600);
    WorkSession running{};
    running.startTime = start.addSecs(-90);
    WorkSession backwards{};
    backwards.startTime = start.addSecs(-100);
    backwards.endTime = start.addSecs(-200);
    EXPECT_CALL(supabase, fetchTodaysWorkSessions())
        .WillOnce(returnReady(ServiceResult<QList<WorkSession>>(QList<WorkSession>{stored, running, backwards})));
    state->refreshTodaysWork();
    EXPECT_EQ(state->profile().workedSecondsToday, 90.0);
}

TEST_F(AppStateFields, RefreshTodaysWorkFailureIsOnlyLogged)
{
    EXPECT_CALL(supabase, fetchTodaysWorkSessions())
        .WillOnce(returnReady(ServiceResult<QList<WorkSession>>(backendFailure("offline"))));
    state->refreshTodaysWork();
    EXPECT_FALSE(state->errorMessage());
    EXPECT_TRUE(logLines.contains(QStringLiteral("❌ Failed to refresh today's work: offline")));
}

TEST_F(AppStateFields, CreateNoteShowsATemporaryNoteFirstAndRemovesOnlyItOnFailure)
{
    QList<Note> firstSeen;
    QObject::connect(state.get(), &AppState::notesChanged, state.get(), [&] {
        if (firstSeen.isEmpty())
            firstSeen = state->notes();
    });
    EXPECT_CALL(supabase, createNote(QString("Title"), QString("Body")))
        .WillOnce(returnReady(ServiceResult<Note>(backendFailure("denied"))));
    state->createNote("Title", "Body");

    ASSERT_EQ(firstSeen.size(), 1);
    EXPECT_EQ(firstSeen.first().userID, "local");
    EXPECT_EQ(firstSeen.first().id, firstSeen.first().id.toUpper());
    EXPECT_TRUE(state->notes().isEmpty());
    EXPECT_EQ(state->errorMessage(), "Failed to create note: denied");
}

TEST_F(AppStateFields, CreateNoteReloadsTheStoredNotes)
{
    const QList<Note> stored{noteNamed("n1")};
    EXPECT_CALL(supabase, createNote(_, _)).WillOnce(returnReady(ServiceResult<Note>(noteNamed("n1"))));
    EXPECT_CALL(supabase, fetchNotes()).WillOnce(returnReady(ServiceResult<QList<Note>>(stored)));
    state->createNote("Title", "Body");
    EXPECT_EQ(state->notes(), stored);
}

TEST_F(AppStateFields, DeleteWorkSessionReloadsTenOrKeepsTheListOnFailure)
{
    EXPECT_CALL(supabase, deleteWorkSession(QString("s1"))).WillOnce(returnReady(ServiceResult<Done>(Done{})));
    EXPECT_CALL(supabase, fetchWorkSessionHistory(std::optional<qint64>(10)))
        .WillOnce(returnReady(ServiceResult<QList<WorkSessionWithDetails>>(QList<WorkSessionWithDetails>{})));
    state->deleteWorkSession("s1");
    ::testing::Mock::VerifyAndClearExpectations(&supabase);

    EXPECT_CALL(supabase, deleteWorkSession(QString("s2")))
        .WillOnce(returnReady(ServiceResult<Done>(backendFailure("gone"))));
    state->deleteWorkSession("s2");
    EXPECT_EQ(state->errorMessage(), "Failed to delete session: gone");
}

TEST_F(AppStateFields, RemoveByIdDropsEveryMatchAndKeepsOrder)
{
    QList<Item> items{makeTask("a"), makeTask("b"), makeTask("a"), makeTask("c")};
    AppState::removeById(items, "a");
    EXPECT_EQ(idsOf(items), (QStringList{"b", "c"}));
}
