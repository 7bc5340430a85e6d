/*
 * Works the habit, note and project drawers with clicks and typed text, then reads the rows back
 * through the service to see what was really stored. The drawers write through the states inside
 * AppState, and a failed write shows up as the account state's error message. The fixture signs a
 * user in before it builds that state. A test presents a drawer, fills it in, clicks, and waits
 * for the close callback or the error before it checks anything, because writes answer later.
 */
#include "panel/controls/GlassDatePicker.h"
#include "panel/controls/GlassTextField.h"
#include "panel/controls/PillSwitch.h"
#include "screens/entities/EntityControls.h"
#include "screens/entities/HabitDrawer.h"
#include "screens/entities/NoteDrawer.h"
#include "screens/entities/ProjectDetailDrawer.h"
#include "screens/entities/ProjectFormDrawer.h"
#include "state/AppState.h"

#include "support/AwaitTask.h"
#include "support/FakeFocusPlatform.h"
#include "support/SupabaseServiceFixture.h"

#include "base/NotificationCenter.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace wenu;

namespace {

// The drawers over the real application state, client and stand-in, with Ada
// signed in; each counts its closes.
class EntityDrawersDevstack : public SupabaseServiceDevstack
{
protected:
    // Declared ahead of realtime, which is built from it. Both outlive the state, which TearDown
    // destroys first.
    NotificationCenter center;
    RealtimeNotifications realtime{center};
    FakeFocusPlatform desktop;
    std::unique_ptr<AppState> state;
    int closes = 0;

    void SetUp() override
    {
        // The base sets up the service that signIn and AppState use, so it has to run first. The
        // state is then built over a service that is already signed in.
        SupabaseServiceDevstack::SetUp();
        signIn(createUser(QStringLiteral("ada@example.test")));
        state = std::make_unique<AppState>(*service, realtime, desktop.layers(), clock);
    }
    void TearDown() override
    {
        // The state was built over the base's service, so it must be gone before the base is torn
        // down.
        state.reset();
        SupabaseServiceDevstack::TearDown();
    }

    // Gives a close callback that holds this fixture, so the drawers given one must not outlive
    // the test.
    std::function<void()> counter()
    {
        return [this] { ++closes; };
    }
    static void type(GlassTextField *field, const QString &text) { field->setText(text); }
    // Two quick clicks, then the wait until the write has answered.
    void doubleClickAndSettle(QAbstractButton *button, const std::function<bool()> &settled)
    {
        // The second click comes before anything waits for the first write, so a drawer that did
        // not guard its button would save twice.
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(button, Qt::LeftButton);
        // A failed assert returns only from this helper, not from the test that called it, so the
        // tests check the outcome again themselves.
        ASSERT_TRUE(waitUntil(settled));
        // Lets late events run, so that a second close would be counted before the test compares
        // closes with 1.
        drainEvents();
    }
    std::optional<QString> error() const { return state->accountState().errorMessage(); }

    // These read from the service and not from AppState, so a value that changed only in memory
    // does not pass for a stored one.
    QList<Habit> storedHabits() { return expectOk(awaitTask(service->fetchHabits())); }
    QList<Note> storedNotes() { return expectOk(awaitTask(service->fetchNotes())); }
    QList<Project> storedProjects() { return expectOk(awaitTask(service->fetchProjects(std::nullopt))); }
};

} // namespace

TEST_F(EntityDrawersDevstack, AHabitIsCreatedOnceFromADoubleClickWithTheChosenDays)
{
    // Passing false gives the drawer for a new habit; the tests that edit a stored one pass true
    // and present that habit.
    HabitDrawer drawer(state->habitState(), false, counter());
    drawer.present(true, std::nullopt);
    EXPECT_FALSE(drawer.saveButton()->isEnabled());
    // A name of nothing but spaces and tabs counts as empty, so saving stays off.
    type(drawer.nameField(), QStringLiteral(" \t "));
    EXPECT_FALSE(drawer.saveButton()->isEnabled());
    type(drawer.nameField(), QStringLiteral("  Stretch  "));
    type(drawer.descriptionField(), QStringLiteral("   "));
    // A new form starts with all seven days chosen, so one click on every chip clears them.
    for (ChoiceChip *chip : drawer.dayChips())
        QTest::mouseClick(chip, Qt::LeftButton);
    // Clicked out of order on purpose: the days must come back sorted as 0, 1, 5.
    for (const int day : {5, 1, 0})
        QTest::mouseClick(drawer.dayChips().at(day), Qt::LeftButton);
    ASSERT_TRUE(drawer.saveButton()->isEnabled());

    doubleClickAndSettle(drawer.saveButton(), [&] { return closes > 0; });
    EXPECT_EQ(closes, 1);
    const QList<Habit> habits = storedHabits();
    ASSERT_EQ(habits.size(), 1);
    EXPECT_EQ(habits[0].name, "Stretch");
    // A description of only spaces is stored as no description, not as an empty text.
    EXPECT_EQ(habits[0].description, std::nullopt);
    EXPECT_EQ(habits[0].consistencyDays, (QList<qint64>{0, 1, 5}));
    // Not typed anywhere: the weekly target follows from the three chosen days.
    EXPECT_EQ(habits[0].targetPerWeek, 3);

    // The next showing starts afresh.
    drawer.present(false, std::nullopt);
    drawer.present(true, std::nullopt);
    EXPECT_EQ(drawer.nameField()->text(), "");
    // Back to all seven days, not the three chosen before.
    EXPECT_EQ(drawer.form().days.size(), 7);
}

TEST_F(EntityDrawersDevstack, AFailedHabitSaveKeepsTheDrawerAndTheTyping)
{
    ASSERT_TRUE(awaitTask(state->habitState().createHabit(
        HabitInput{QStringLiteral("Read"), QStringLiteral("Daily"), 2, std::nullopt, {1, 3}, true})));
    // value(0) gives a default habit if the list is empty, where an index would fail.
    const Habit habit = state->habitState().habits().value(0);
    HabitDrawer drawer(state->habitState(), true, counter());
    drawer.present(true, habit);
    EXPECT_EQ(drawer.nameField()->text(), "Read");
    EXPECT_EQ(drawer.form().days, (QSet<int>{1, 3}));

    // Signing out after the drawer is filled makes the coming update fail, while the form still
    // holds the habit.
    expectOk(awaitTask(service->signOut()));
    type(drawer.nameField(), QStringLiteral("Read more"));
    QTest::mouseClick(drawer.saveButton(), Qt::LeftButton);
    // A failed save does not close the drawer, so the error is what shows that the write has
    // answered.
    ASSERT_TRUE(waitUntil([&] { return error().has_value(); }));
    // Runs whatever is still queued first, so a close that came late would be counted below.
    drainEvents();
    EXPECT_EQ(closes, 0);
    // Only the start is compared, as the rest of the message depends on the cause of the failure.
    EXPECT_TRUE(error()->startsWith("Failed to update habit: ")) << error()->toStdString();
    EXPECT_EQ(drawer.nameField()->text(), "Read more");
    EXPECT_TRUE(drawer.saveButton()->isEnabled()) << "the user may try again";
}

TEST_F(EntityDrawersDevstack, AHabitIsDeletedOnlyAfterTheConfirmation)
{
    ASSERT_TRUE(awaitTask(state->habitState().createHabit(
        HabitInput{QStringLiteral("Walk"), std::nullopt, 7, std::nullopt, {0, 1, 2, 3, 4, 5, 6}, true})));
    HabitDrawer drawer(state->habitState(), true, counter());
    drawer.resize(280, 580);
    drawer.present(true, state->habitState().habits().value(0));
    QTest::mouseClick(drawer.deleteButton(), Qt::LeftButton);
    EXPECT_EQ(drawer.confirmation()->title(), "Delete Habit");
    EXPECT_EQ(drawer.confirmation()->message(),
              "Are you sure you want to delete \"Walk\"? This action cannot be undone.");
    // Cancelling must leave the stored habit alone, so the store is read before the second
    // attempt.
    QTest::mouseClick(drawer.confirmation()->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(storedHabits().size(), 1);
    QTest::mouseClick(drawer.deleteButton(), Qt::LeftButton);
    QTest::mouseClick(drawer.confirmation()->deleteButton(), Qt::LeftButton);
    // The drawer closes once the delete has answered, so the store can be read after that.
    ASSERT_TRUE(waitUntil([&] { return closes > 0; }));
    EXPECT_TRUE(storedHabits().isEmpty());
}

TEST_F(EntityDrawersDevstack, ANoteBodyIsKeptExactlyAsTyped)
{
    // Emoji, a combining mark, right-to-left text and line breaks at both ends, 100,000 characters in all.
    const QString piece = QStringLiteral("שלום עולם 👩‍💻 café مرحبا\n");
    QString body = QStringLiteral("\n");
    // Stops while there is still room for at least the final line break, so the filler length on
    // the next line cannot be negative.
    while (body.size() + piece.size() < 100000)
        body += piece;
    // Fills up with x and ends in a line break: size + (100000 - size - 1) + 1 is 100000. Sizes
    // here are UTF-16 units, so an emoji counts as more than one.
    body += QString(100000 - body.size() - 1, u'x') + QStringLiteral("\n");
    ASSERT_EQ(body.size(), 100000);

    NoteDrawer drawer(state->noteState(), false, {counter(), {}});
    drawer.present(true, std::nullopt);
    type(drawer.titleField(), QStringLiteral("\tLong  "));
    // The spaces and tabs around the body are expected to be trimmed, but the line breaks at its
    // two ends must stay.
    type(drawer.bodyField(), QStringLiteral(" \t") + body + QStringLiteral("\t "));
    doubleClickAndSettle(drawer.saveButton(), [&] { return closes > 0; });
    EXPECT_EQ(closes, 1);
    const QList<Note> notes = storedNotes();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0].title, "Long");
    // Compared as a plain condition, so a failure does not print two texts of 100,000 characters.
    EXPECT_TRUE(notes[0].body == body) << "the body came back changed";
}

TEST_F(EntityDrawersDevstack, ANoteEditSavesTheTrimmedTextsAndClosesOnlyOnSuccess)
{
    // Stored through the state with its outer spaces intact, which shows that trimming happens
    // when the drawer saves and not in createNote.
    ASSERT_TRUE(awaitTask(state->noteState().createNote(QStringLiteral("Idea"), QStringLiteral("  first "))));
    const Note note = state->noteState().notes().value(0);
    NoteDrawer drawer(state->noteState(), true, {counter(), {}});
    drawer.present(true, note);
    EXPECT_EQ(drawer.bodyField()->text(), "  first ") << "shown as stored";
    type(drawer.titleField(), QStringLiteral(" "));
    EXPECT_FALSE(drawer.saveButton()->isEnabled());
    type(drawer.titleField(), QStringLiteral(" Idea 2 "));
    // The two trailing spaces go and the line break before them stays, so the stored body is
    // "line" and a line break.
    type(drawer.bodyField(), QStringLiteral("line\n  "));
    doubleClickAndSettle(drawer.saveButton(), [&] { return closes > 0; });
    EXPECT_EQ(closes, 1);
    const QList<Note> notes = storedNotes();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0].title, "Idea 2");
    EXPECT_EQ(notes[0].body, "line\n");
}

TEST_F(EntityDrawersDevstack, ASameDayRangeIsAcceptedAndStored)
{
    ProjectFormDrawer drawer(state->projectState(), false, {counter(), {}}, clock);
    drawer.present(true, std::nullopt);
    type(drawer.nameField(), QStringLiteral(" Sprint "));
    QTest::mouseClick(drawer.rangedSwitch(), Qt::LeftButton);
    EXPECT_TRUE(drawer.rangeBlock()->isVisibleTo(&drawer));
    // Picking today as the end sets the day's first instant, before the start's time of day.
    const QDateTime today = clock.now().toLocalTime();
    drawer.endPicker()->setSelectedDate(QDateTime(today.date(), QTime(0, 0)));
    // The date is set from code, so the signal is sent by hand to tell the drawer, as a pick by
    // the user would.
    Q_EMIT drawer.endPicker()->selectedDateChanged(drawer.endPicker()->selectedDate());
    // The end is midnight and the start may be later the same day, so comparing instants would
    // warn here. The range must be judged by its days.
    EXPECT_FALSE(drawer.rangeWarning()->isVisibleTo(&drawer));
    ASSERT_TRUE(drawer.saveButton()->isEnabled());
    // Yesterday is before the start day, so the warning shows and saving is off until the end is
    // moved back to today.
    drawer.endPicker()->setSelectedDate(QDateTime(today.date().addDays(-1), QTime(0, 0)));
    Q_EMIT drawer.endPicker()->selectedDateChanged(drawer.endPicker()->selectedDate());
    EXPECT_TRUE(drawer.rangeWarning()->isVisibleTo(&drawer));
    EXPECT_FALSE(drawer.saveButton()->isEnabled());
    drawer.endPicker()->setSelectedDate(QDateTime(today.date(), QTime(0, 0)));
    Q_EMIT drawer.endPicker()->selectedDateChanged(drawer.endPicker()->selectedDate());
    // The place of the swatch in the list is the colour index that gets stored.
    QTest::mouseClick(drawer.swatches().at(3), Qt::LeftButton);

    doubleClickAndSettle(drawer.saveButton(), [&] { return closes > 0; });
    EXPECT_EQ(closes, 1);
    const QList<Project> projects = storedProjects();
    ASSERT_EQ(projects.size(), 1);
    EXPECT_EQ(projects[0].name, "Sprint");
    ASSERT_TRUE(projects[0].startDate && projects[0].endDate);
    // Converted to local time before the day is compared, as the stored instant can fall on
    // another date in UTC.
    EXPECT_EQ(projects[0].startDate->toLocalTime().date(), today.date());
    EXPECT_EQ(projects[0].endDate->toLocalTime().date(), today.date());
    EXPECT_EQ(projects[0].colorIndex, 3);
}

TEST_F(EntityDrawersDevstack, ClearingADescriptionAndARangeSticksAfterAReload)
{
    ProjectInput input{};
    input.name = QStringLiteral("Garden");
    input.description = QStringLiteral("Plant beans");
    // The form has no field for the goal, so this value shows whether an edit overwrites what it
    // does not display.
    input.goal = QStringLiteral("Harvest");
    input.status = ProjectStatus::active;
    input.startDate = clock.now();
    input.endDate = clock.now().addDays(10);
    input.colorIndex = 5;
    ASSERT_TRUE(awaitTask(state->projectState().createProject(input)));
    const Project project = state->projectState().projects().value(0);

    ProjectFormDrawer drawer(state->projectState(), true, {counter(), {}}, clock);
    drawer.present(true, project);
    EXPECT_EQ(drawer.descriptionField()->text(), "Plant beans");
    EXPECT_TRUE(drawer.form().isRanged);
    type(drawer.descriptionField(), QString());
    // The project came with a range, so the switch is already on and this click turns it off.
    QTest::mouseClick(drawer.rangedSwitch(), Qt::LeftButton);
    QTest::mouseClick(drawer.statusChips().at(1), Qt::LeftButton);
    doubleClickAndSettle(drawer.saveButton(), [&] { return closes > 0; });
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(error()) << error()->toStdString();

    const QList<Project> projects = storedProjects();
    ASSERT_EQ(projects.size(), 1);
    // The cleared fields must reach the store as nulls. If the update just left them out, the old
    // description and dates would still be there.
    EXPECT_EQ(projects[0].description, std::nullopt);
    EXPECT_EQ(projects[0].startDate, std::nullopt);
    EXPECT_EQ(projects[0].endDate, std::nullopt);
    EXPECT_EQ(projects[0].goal, "Harvest") << "a field the form does not show stays";
    // Chip 1 stands for paused.
    EXPECT_EQ(projects[0].status, ProjectStatus::paused);
}

TEST_F(EntityDrawersDevstack, TheDetailDrawerListsTheProjectsTasksAndMarksItCompleted)
{
    ProjectInput input{};
    input.name = QStringLiteral("Move");
    input.status = ProjectStatus::active;
    ASSERT_TRUE(awaitTask(state->projectState().createProject(input)));
    const Project project = state->projectState().projects().value(0);
    Item byId{};
    byId.id = "t1";
    byId.name = "Pack";
    byId.projectId = project.id;
    // The project name is out of date while the id is right, so this task must be listed.
    byId.projectName = "Old name";
    Item elsewhere = byId;
    elsewhere.id = "t2";
    elsewhere.name = "Other";
    elsewhere.projectId = "another";
    // The opposite case: the name matches but the id belongs to another project, so this task must
    // not be listed.
    elsewhere.projectName = "Move";
    // Copied from byId, so it keeps the right project id and differs by its id, its name and being
    // complete.
    Item done = byId;
    done.id = "t3";
    done.name = "Book van";
    done.complete = true;

    // Only the close callback is given; the other four are left empty. Today comes from the test
    // clock as a local date, not from the system.
    ProjectDetailDrawer drawer(state->projectState(), {counter(), {}, {}, {}, {}},
                               [this] { return clock.now().toLocalTime().date(); });
    drawer.showProject(project, {byId, elsewhere, done});
    EXPECT_EQ(drawer.todoRows()->tasks().value(0).name, "Pack");
    // Three tasks went in, but one is complete and one belongs elsewhere, so one is left to do, as
    // the header also says.
    EXPECT_EQ(drawer.todoRows()->tasks().size(), 1);
    EXPECT_EQ(drawer.completedRows()->tasks().value(0).name, "Book van");
    EXPECT_EQ(drawer.todoHeader()->text(), "To Do (1)");
    EXPECT_EQ(drawer.statusButton()->text(), "Mark as Completed");

    doubleClickAndSettle(drawer.statusButton(), [&] { return closes > 0; });
    EXPECT_EQ(closes, 1);
    const QList<Project> projects = storedProjects();
    ASSERT_EQ(projects.size(), 1);
    // One click has to set both the status and the completed flag, which are stored separately.
    EXPECT_EQ(projects[0].status, ProjectStatus::done);
    EXPECT_TRUE(projects[0].completed);
}
