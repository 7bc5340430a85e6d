/*
 * Checks how habits, projects and notes in the application state react when the backend stores or
 * refuses a write, or stores it and then fails the reload. A table drives one parameterised test:
 * each case scripts the mock, starts one action, and gives the ids, the error and the write result
 * expected afterwards. Mocked replies are ready at once, so an action has run to its end when its
 * call returns. A last test listens to the change signal to see the list before a refusal is
 * rolled back.
 */
#include "AppStateFixture.h"
#include "support/AwaitTask.h"

using namespace wenu;

using ::testing::_;
using ::testing::InSequence;

namespace {

// Works for any record with an id and keeps the list's order, so the cases also check where a
// record stands.
template <typename Record>
QStringList idsIn(const QList<Record> &records)
{
    QStringList ids;
    for (const Record &record : records)
        ids << record.id;
    return ids;
}

} // namespace

// Every action starts from habits h1,h2, projects p1,p2 and notes n1,n2.
struct EntityCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char *name;
    // Sets the backend calls the action should make, in the order they should come.
    std::function<void(MockBackend &)> script;
    std::function<QCoro::Task<WriteResult<>>(AppState &)> act;
    std::function<QStringList(const AppState &)> ids;
    // Compared in order: h3, h1 is not the same as h1, h3.
    QStringList expected;
    // The full text shown to the user, or nothing when no error may show.
    std::optional<QString> error;
    // Whether the write was stored; by default, when no error shows.
    std::optional<bool> stored = std::nullopt;
};

// Loads the same six records before each case, so a case only describes its own action.
class EntityActions : public AppStateFixture, public ::testing::WithParamInterface<EntityCase>
{
protected:
    void SetUp() override
    {
        // Each fetch is allowed once and answered at once, so the lists are full when the three
        // load calls below return.
        EXPECT_CALL(backend.habitsAndNotes, fetchHabits())
            .WillOnce(returnReady(ServiceResult<QList<Habit>>(QList{habitNamed("h1"), habitNamed("h2")})));
        EXPECT_CALL(backend.projects, fetchProjects(_))
            .WillOnce(returnReady(ServiceResult<QList<Project>>(QList{projectNamed("p1"), projectNamed("p2")})));
        EXPECT_CALL(backend.habitsAndNotes, fetchNotes())
            .WillOnce(returnReady(ServiceResult<QList<Note>>(QList{noteNamed("n1"), noteNamed("n2")})));
        state->habitState().loadHabits();
        state->projectState().loadProjects();
        state->noteState().loadNotes();
        // Checks the loading calls and removes their expectations, so they cannot mix with those
        // the case's script sets next.
        backend.verifyAndClear();
    }
};

// One body for all cases: a refused write must leave the list as it was, and a stored one must
// show the backend's data.
TEST_P(EntityActions, RollBackOnRefusalReloadOnSuccess)
{
    const EntityCase &c = GetParam();
    // Covers the expectations the script sets while this object lives: a create scripted before a
    // fetch must also be called before it.
    InSequence order;
    c.script(backend);
    const auto result = collect(c.act(*state));
    EXPECT_EQ(c.ids(*state), c.expected);
    EXPECT_EQ(state->accountState().errorMessage(), c.error);
    // Stops here if the task has not finished, since the next line reads its result.
    ASSERT_TRUE(result->has_value());
    const WriteResult<> &written = **result;
    // For a refusal, stored is unset and an error shows, so false is expected. When only the
    // reload fails an error shows too, but stored is true and overrides that.
    EXPECT_EQ(written.ok(), c.stored.value_or(!c.error));
    if (!written)
        EXPECT_EQ(written.error().message, c.error) << "the caller reads what the alert says";
}

namespace {

// Each case picks the one list its action touches; the other two are not compared.
const auto habitIds = [](const AppState &s) { return idsIn(s.habitState().habits()); };
const auto projectIds = [](const AppState &s) { return idsIn(s.projectState().projects()); };
const auto noteIds = [](const AppState &s) { return idsIn(s.noteState().notes()); };

// A failed result of the given type, carrying only the backend's own words. The state adds the
// rest: "denied" becomes "Failed to create habit: denied".
template <typename T>
auto refused(const char *message)
{
    return returnReady(ServiceResult<T>(backendFailure(QString::fromUtf8(message))));
}

} // namespace

// Case names end the test names, as in
// AppState/EntityActions.RollBackOnRefusalReloadOnSuccess/CreateHabitRefused.
INSTANTIATE_TEST_SUITE_P(
    AppState, EntityActions,
    ::testing::Values(
        EntityCase{
            "CreateHabitRefused",
            [](MockBackend &s) { EXPECT_CALL(s.habitsAndNotes, createHabit(_)).WillOnce(refused<Habit>("denied")); },
            [](AppState &a) { return a.habitState().createHabit(HabitInput{}); },
            habitIds,
            {"h1", "h2"},
            QStringLiteral("Failed to create habit: denied")},
        EntityCase{"CreateHabitStored",
                   [](MockBackend &s) {
                       EXPECT_CALL(s.habitsAndNotes, createHabit(_))
                           .WillOnce(returnReady(ServiceResult<Habit>(habitNamed("h3"))));
                       // The reload leaves out h2 on purpose: the list must become exactly what
                       // was fetched, not a merge with what was there.
                       EXPECT_CALL(s.habitsAndNotes, fetchHabits())
                           .WillOnce(
                               returnReady(ServiceResult<QList<Habit>>(QList{habitNamed("h3"), habitNamed("h1")})));
                   },
                   [](AppState &a) { return a.habitState().createHabit(HabitInput{}); },
                   habitIds,
                   {"h3", "h1"},
                   std::nullopt},
        // Stored: only the reload failed, and the list shows the stored row in place of its stand-in.
        EntityCase{"CreateHabitStoredReloadFails",
                   [](MockBackend &s) {
                       EXPECT_CALL(s.habitsAndNotes, createHabit(_))
                           .WillOnce(returnReady(ServiceResult<Habit>(habitNamed("h3"))));
                       // With no fetched list to use, the old h1 and h2 stay and the stored h3
                       // goes in front of them.
                       EXPECT_CALL(s.habitsAndNotes, fetchHabits()).WillOnce(refused<QList<Habit>>("offline"));
                   },
                   [](AppState &a) { return a.habitState().createHabit(HabitInput{}); },
                   habitIds,
                   {"h3", "h1", "h2"},
                   QStringLiteral("Failed to load habits: offline"),
                   true},
        EntityCase{"DeleteHabitRefused",
                   [](MockBackend &s) {
                       // No reload is scripted, so h1 has to come back from what the state kept,
                       // in its old place before h2.
                       EXPECT_CALL(s.habitsAndNotes, deleteHabit(QString("h1"))).WillOnce(refused<Done>("no"));
                   },
                   [](AppState &a) { return a.habitState().deleteHabit("h1"); },
                   habitIds,
                   {"h1", "h2"},
                   QStringLiteral("Failed to delete habit: no")},
        EntityCase{"UpdateHabitRefused",
                   [](MockBackend &s) {
                       // Ids show only that the list is intact. That the fields are restored too
                       // is checked for projects in the last test.
                       EXPECT_CALL(s.habitsAndNotes, updateHabit(QString("h2"), _)).WillOnce(refused<Habit>("no"));
                   },
                   [](AppState &a) { return a.habitState().updateHabit("h2", HabitInput{}); },
                   habitIds,
                   {"h1", "h2"},
                   QStringLiteral("Failed to update habit: no")},
        EntityCase{"CreateProjectRefused",
                   [](MockBackend &s) { EXPECT_CALL(s.projects, createProject(_)).WillOnce(refused<Project>("no")); },
                   [](AppState &a) { return a.projectState().createProject(ProjectInput{}); },
                   projectIds,
                   {"p1", "p2"},
                   QStringLiteral("Failed to create project: no")},
        EntityCase{"UpdateProjectStoredReloadFails",
                   [](MockBackend &s) {
                       EXPECT_CALL(s.projects, updateProject(QString("p2"), _))
                           .WillOnce(returnReady(ServiceResult<Project>(projectNamed("p2"))));
                       // The update went through, so the error is about loading and the caller is
                       // still told that the write was stored.
                       EXPECT_CALL(s.projects, fetchProjects(_)).WillOnce(refused<QList<Project>>("offline"));
                   },
                   [](AppState &a) { return a.projectState().updateProject("p2", ProjectInput{}); },
                   projectIds,
                   {"p1", "p2"},
                   QStringLiteral("Failed to load projects: offline"),
                   true},
        EntityCase{"CreateProjectStoredReloadFails",
                   [](MockBackend &s) {
                       EXPECT_CALL(s.projects, createProject(_))
                           .WillOnce(returnReady(ServiceResult<Project>(projectNamed("p3"))));
                       // Same rule as for habits: p3 is known from the create reply and leads the
                       // list although the fetch failed.
                       EXPECT_CALL(s.projects, fetchProjects(_)).WillOnce(refused<QList<Project>>("offline"));
                   },
                   [](AppState &a) { return a.projectState().createProject(ProjectInput{}); },
                   projectIds,
                   {"p3", "p1", "p2"},
                   QStringLiteral("Failed to load projects: offline"),
                   true},
        EntityCase{
            "DeleteProjectRefused",
            [](MockBackend &s) { EXPECT_CALL(s.projects, deleteProject(QString("p2"))).WillOnce(refused<Done>("no")); },
            [](AppState &a) { return a.projectState().deleteProject("p2"); },
            projectIds,
            {"p1", "p2"},
            QStringLiteral("Failed to delete project: no")},
        EntityCase{"UpdateProjectRefused",
                   [](MockBackend &s) {
                       EXPECT_CALL(s.projects, updateProject(QString("p1"), _)).WillOnce(refused<Project>("no"));
                   },
                   [](AppState &a) { return a.projectState().updateProject("p1", ProjectInput{}); },
                   projectIds,
                   {"p1", "p2"},
                   QStringLiteral("Failed to update project: no")},
        EntityCase{"DeleteNoteStored",
                   [](MockBackend &s) {
                       EXPECT_CALL(s.habitsAndNotes, deleteNote(QString("n1")))
                           .WillOnce(returnReady(ServiceResult<Done>(Done{})));
                       // The reply to a deletion carries no record, so the remaining list comes
                       // from this reload.
                       EXPECT_CALL(s.habitsAndNotes, fetchNotes())
                           .WillOnce(returnReady(ServiceResult<QList<Note>>(QList{noteNamed("n2")})));
                   },
                   [](AppState &a) { return a.noteState().deleteNote("n1"); },
                   noteIds,
                   {"n2"},
                   std::nullopt},
        EntityCase{"CreateNoteStoredReloadFails",
                   [](MockBackend &s) {
                       // Matches title and body exactly, so swapping the two arguments would fail
                       // the case.
                       EXPECT_CALL(s.habitsAndNotes, createNote(QString("T"), QString("B")))
                           .WillOnce(returnReady(ServiceResult<Note>(noteNamed("n3"))));
                       EXPECT_CALL(s.habitsAndNotes, fetchNotes()).WillOnce(refused<QList<Note>>("offline"));
                   },
                   [](AppState &a) { return a.noteState().createNote("T", "B"); },
                   noteIds,
                   {"n3", "n1", "n2"},
                   QStringLiteral("Failed to load notes: offline"),
                   true},
        EntityCase{"DeleteNoteRefused",
                   [](MockBackend &s) {
                       // The deleted note is the first one, so putting it back at the end would
                       // give n2, n1 and fail.
                       EXPECT_CALL(s.habitsAndNotes, deleteNote(QString("n1"))).WillOnce(refused<Done>("no"));
                   },
                   [](AppState &a) { return a.noteState().deleteNote("n1"); },
                   noteIds,
                   {"n1", "n2"},
                   QStringLiteral("Failed to delete note: no")},
        EntityCase{"UpdateNoteRefused",
                   [](MockBackend &s) {
                       EXPECT_CALL(s.habitsAndNotes, updateNote(QString("n2"), QString("T"), QString("B")))
                           .WillOnce(refused<Note>("no"));
                   },
                   [](AppState &a) { return a.noteState().updateNote("n2", "T", "B"); },
                   noteIds,
                   {"n1", "n2"},
                   QStringLiteral("Failed to update note: no")}),
    [](const auto &info) { return std::string(info.param.name); });

using EntityActionPaths = AppStateFixture;

// The refusal is answered before updateProject returns, so the list with the input applied can
// only be seen from the change signal.
TEST_F(EntityActionPaths, AnUpdatedProjectShowsTheInputAtOnceAndKeepsItsFlagWithoutOne)
{
    // Starts with a flag and a colour the new name has nothing to do with, so losing either one
    // shows.
    Project done = projectNamed("p1");
    done.completed = true;
    done.colorIndex = 3;
    EXPECT_CALL(backend.projects, fetchProjects(_)).WillOnce(returnReady(ServiceResult<QList<Project>>(QList{done})));
    state->projectState().loadProjects();

    QList<Project> firstSeen;
    // Connected after the load, so the first list caught is the one with the input applied. The
    // emptiness check keeps the rollback's later signal from replacing it.
    QObject::connect(&state->projectState(), &ProjectState::projectsChanged, state.get(), [&] {
        if (firstSeen.isEmpty())
            firstSeen = state->projectState().projects();
    });
    ProjectInput input{};
    input.name = "Renamed";
    input.colorIndex = FieldEdit<qint64>::clear(); // an absent one now keeps the colour
    // Compares the whole input, so the request to clear the colour must reach the backend along
    // with the name.
    EXPECT_CALL(backend.projects, updateProject(QString("p1"), input)).WillOnce(refused<Project>("no"));
    state->projectState().updateProject("p1", input);
    // Fails here if no change was signalled, before first() is used on an empty list.
    ASSERT_EQ(firstSeen.size(), 1);
    EXPECT_EQ(firstSeen.first().name, "Renamed");
    // The input says nothing about completion, so the flag is carried over from the record.
    EXPECT_TRUE(firstSeen.first().completed);
    EXPECT_FALSE(firstSeen.first().colorIndex);
    // After the refusal the whole record is back: the old name, the flag and colour 3.
    EXPECT_EQ(state->projectState().projects(), QList{done});
}
