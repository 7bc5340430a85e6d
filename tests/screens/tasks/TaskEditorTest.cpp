/*
 * Drives the editor against the in-memory store on a clock the tests move by hand. `store.delay`
 * holds back the store's answers, and `advance` lets them arrive, so a test can look at the editor
 * between a request and its answer. Results are read from three places: the form, the inputs the
 * store recorded, and the host's counters for closing the drawer. Several cases concern answers
 * that arrive late, after the user has made a choice or moved on to another task.
 */
#include "screens/tasks/TaskEditor.h"

#include "TaskScreenFixture.h"
#include "support/LogRecorder.h"

using namespace wenu;

namespace {

// The editor over the task and project states and the memory store, with a
// host that counts the closes.
class TaskEditorTest : public TaskScreenFixture
{
protected:
    // Runs after the members are built, so the editor already exists when the projects are put
    // into the store. That is early enough, since a test reads them only once it opens the editor
    // or reloads the state.
    TaskEditorTest()
    {
        store.projects = {project("work-1", "Work"), project("work-2", "Work"), project("home", "Home")};
    }

    // Keeps the two ways of closing apart, after a save and after a deletion, so a test can tell
    // which callback ran. The third records the parent's id instead of opening it.
    TaskEditor::Host host()
    {
        return {[this] { ++closes; }, [this] { ++closesAfterDeletion; },
                [this](const Item &parent) { reopened.append(parent.id); }};
    }

    // Updates take precedence over creations whatever their order in time, so after a test has
    // done both, this returns the last update. With no write at all it returns an empty input.
    ItemInput lastInput() const
    {
        if (!store.updates.isEmpty())
            return store.updates.last();
        return store.creations.isEmpty() ? ItemInput{} : store.creations.last();
    }

    QStringList reopened;
    int closes = 0;
    int closesAfterDeletion = 0;
    // Declared after the counters and the list that its host callbacks write to, so those exist
    // for as long as the editor does.
    TaskEditor editor{tasks, projects, host(), clock};
};

Item withProject(Item item, const QString &id, const QString &name)
{
    item.projectId = id;
    item.projectName = name;
    return item;
}

TEST_F(TaskEditorTest, EveryOpeningRefillsTheFormAndClosingKeepsIt)
{
    Item report = withProject(task("report"), "home", "Home");
    report.expectedMinutes = 20;
    editor.present(true, report, std::nullopt);
    EXPECT_EQ(editor.title(), "Edit Task");
    EXPECT_EQ(editor.submitLabel(), "Save Changes");
    EXPECT_EQ(editor.form().estimate, "20");
    // Typed but never saved. The text has to survive the closing below and be gone after the next
    // opening.
    editor.setName("Write the report");

    editor.present(false, std::nullopt, std::nullopt);
    EXPECT_EQ(editor.displayedTask(), report) << "the drawer slides out showing what it showed";
    EXPECT_EQ(editor.form().name, "Write the report");

    editor.present(true, std::nullopt, std::nullopt);
    EXPECT_EQ(editor.title(), "Add Task");
    // Compares the whole form, so anything left over from the earlier item would show.
    EXPECT_EQ(editor.form(), formFor(std::nullopt, store.projects, clock.now()));
    EXPECT_FALSE(editor.showsDelete());

    // Another item while open: the form follows it.
    editor.present(true, task("dentist"), std::nullopt);
    EXPECT_EQ(editor.form().name, "dentist");
    EXPECT_EQ(editor.form().selectedProject, std::nullopt);
}

TEST_F(TaskEditorTest, TheItemsProjectIsFoundByIdOnceTheListArrives)
{
    store.delay = std::chrono::milliseconds(300);
    editor.present(true, withProject(task("report"), "work-2", "Work"), std::nullopt);
    EXPECT_EQ(editor.form().selectedProject, std::nullopt);
    // The list arrives exactly when the delay has passed, and the form fills in the project it
    // could not show before.
    advance(300);
    ASSERT_TRUE(editor.form().selectedProject);
    EXPECT_EQ(editor.form().selectedProject->id, "work-2");

    // Saved as it is, it stays with its own project of that name.
    editor.submit();
    EXPECT_EQ(lastInput().projectId, FieldEdit<QString>("work-2"));
}

TEST_F(TaskEditorTest, APickMadeBeforeTheListArrivesStands)
{
    store.delay = std::chrono::milliseconds(300);
    editor.present(true, withProject(task("report"), "work-2", "Work"), std::nullopt);
    // Looks the same in the form as a list not yet loaded, but it is a choice. The arriving list
    // must not put `work-2` back, and the save has to clear the project, not keep it.
    editor.chooseProject(std::nullopt);
    advance(300);
    EXPECT_EQ(editor.form().selectedProject, std::nullopt);
    editor.submit();
    EXPECT_TRUE(lastInput().projectId.isClear());
    EXPECT_TRUE(lastInput().projectName.isClear());
}

TEST_F(TaskEditorTest, AFailedProjectListKeepsTheItemsProject)
{
    LogRecorder log;
    // The read fails while the editor opens. The failure goes to the log and not to the user, and
    // the empty selection must not be taken for a removal.
    store.failReads = true;
    editor.present(true, withProject(task("report"), "home", "Home"), std::nullopt);
    EXPECT_TRUE(log.anyContains("Failed to fetch projects: "));
    EXPECT_TRUE(errors.isEmpty()) << "the picker keeps its list without an alert";
    EXPECT_EQ(editor.form().selectedProject, std::nullopt);
    editor.submit();
    EXPECT_TRUE(lastInput().projectId.isKeep()) << "what the form could not show is kept";
    EXPECT_TRUE(lastInput().projectName.isKeep());
}

TEST_F(TaskEditorTest, TheProjectsInMemoryShowAtOnceAndARefreshFollows)
{
    // Loads three projects into the state first. The fourth is added to the store alone, so the
    // size going from 3 to 4 shows that opening also starts a refresh.
    awaitTask(projects.reloadProjects());
    store.delay = std::chrono::milliseconds(300);
    store.projects.append(project("garden", "Garden"));
    editor.present(true, withProject(task("report"), "home", "Home"), std::nullopt);
    ASSERT_TRUE(editor.form().selectedProject) << "no read stands before the first frame";
    EXPECT_EQ(editor.form().selectedProject->id, "home");
    EXPECT_EQ(editor.projects().size(), 3);
    advance(300);
    EXPECT_EQ(editor.projects().size(), 4);
    EXPECT_EQ(editor.form().selectedProject->id, "home");
}

TEST_F(TaskEditorTest, ThePresetProjectWinsForANewTask)
{
    editor.present(true, std::nullopt, project("home", "Home"));
    ASSERT_TRUE(editor.form().selectedProject);
    EXPECT_EQ(editor.form().selectedProject->id, "home");
    editor.submit();
    EXPECT_EQ(lastInput().projectId, FieldEdit<QString>("home"));
}

TEST_F(TaskEditorTest, SaveAndDeleteAreOffWhileAWriteRuns)
{
    // The row has to be in the task state from the start, since the end of the test checks that a
    // refused deletion brings it back.
    load({task("report")});
    store.delay = std::chrono::milliseconds(500);
    store.failWrites = true;
    editor.present(true, task("report"), std::nullopt);
    // Lets the reads begun by the opening finish, so that only the write is under way in the steps
    // that follow.
    advance(500);
    editor.setEstimate("25");
    editor.submit();
    EXPECT_TRUE(editor.isSubmitting());
    EXPECT_FALSE(editor.canSubmit());
    EXPECT_FALSE(editor.canDelete());
    // Called directly, as the disabled buttons would not allow. Both must be ignored by the editor
    // itself, which leaves one update and no deletion.
    editor.submit();
    editor.deleteTask();
    EXPECT_EQ(store.updates.size(), 1);
    EXPECT_TRUE(store.deletions.isEmpty());

    // Refused: the typing stays, the drawer too, and the buttons come back.
    advance(500);
    EXPECT_FALSE(editor.isSubmitting());
    EXPECT_TRUE(editor.canSubmit());
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(editor.form().estimate, "25");
    EXPECT_EQ(lastInput().expectedMinutes, FieldEdit<qint64>(25));
    EXPECT_TRUE(errors.value(0).startsWith("Could not update task: ")) << errors.join('\n').toStdString();

    // The second call comes while the first is still running and must not reach the store, so the
    // id is recorded once.
    editor.deleteTask();
    editor.deleteTask();
    EXPECT_EQ(store.deletions, QStringList{"report"});
    advance(500);
    EXPECT_TRUE(editor.canDelete());
    EXPECT_EQ(closesAfterDeletion, 0);
    EXPECT_EQ(taskIds(), QStringList{"report"}) << "a refused deletion puts the row back";
}

TEST_F(TaskEditorTest, AStoredWriteClosesTheDrawerOnceTheStateIsDone)
{
    // Each trip to the store takes 500 ms. The write is done at 500, the reload that follows it at
    // 1000, and the drawer may close only then, when the list already shows the new task.
    store.delay = std::chrono::milliseconds(500);
    editor.present(true, std::nullopt, std::nullopt);
    editor.setName("Buy milk");
    editor.submit();
    advance(500);
    EXPECT_EQ(store.items.size(), 1) << "stored";
    EXPECT_EQ(closes, 0) << "the reload still runs";
    advance(500);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(taskIds(), QStringList{store.items.first().id});

    // A deletion closes it too, but leaves a preselected project to the drawer column.
    editor.present(false, std::nullopt, std::nullopt);
    editor.present(true, tasks.tasks().first(), std::nullopt);
    editor.deleteTask();
    // Again covers two delays, one for the deletion and one for what follows it. `closes` stays at
    // 1 from the save before.
    advance(1000);
    EXPECT_EQ(closesAfterDeletion, 1);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(store.items.isEmpty());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(TaskEditorTest, ALateWriteLeavesAnEditorOpenedSinceAlone)
{
    store.delay = std::chrono::milliseconds(500);
    editor.present(true, std::nullopt, std::nullopt);
    editor.setName("Buy milk");
    editor.submit();
    // Closed meanwhile, and opened on another task before the write returns.
    editor.present(false, std::nullopt, std::nullopt);
    editor.present(true, task("dentist"), std::nullopt);
    // Enough for the write and its reload. The item is stored, but the finished save belongs to an
    // earlier opening, so it must neither close the drawer nor touch the new form.
    advance(1000);
    EXPECT_EQ(store.items.size(), 1);
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(editor.form().name, "dentist");
    EXPECT_TRUE(editor.canSubmit());
}

TEST_F(TaskEditorTest, ASubtaskLinksToItsParentAndHasNoSubtasksOfItsOwn)
{
    Item parent = task("slides");
    Item outline = task("outline");
    outline.parentItemId = "slides";
    // The parent is looked up among the loaded tasks by `parentItemId`, so both items have to be
    // loaded.
    load({parent, outline});

    editor.present(true, outline, std::nullopt);
    ASSERT_TRUE(editor.parentTask());
    EXPECT_EQ(editor.parentTask()->id, "slides");
    EXPECT_FALSE(editor.showsSubtasks());
    editor.openParentTask();
    EXPECT_EQ(reopened, QStringList{"slides"});

    editor.present(true, parent, std::nullopt);
    EXPECT_EQ(editor.parentTask(), std::nullopt);
    EXPECT_TRUE(editor.showsSubtasks());

    // Events and recurring items have no subtask list either. `weekly` keeps the type it got from
    // `task`, so the `recurring` flag alone must be enough.
    Item event = task("concert");
    event.type = ItemType::event;
    Item weekly = task("run");
    weekly.recurring = true;
    weekly.consistencyDays = {1};
    for (const Item &without : {event, weekly}) {
        editor.present(true, without, std::nullopt);
        EXPECT_FALSE(editor.showsSubtasks()) << without.id.toStdString();
    }
}

TEST_F(TaskEditorTest, RecurrenceHidesTheDueDateAndKeepsTheChosenDays)
{
    editor.present(true, std::nullopt, std::nullopt);
    editor.setRecurring(true);
    // Day 5 goes on, 1 goes on, 5 goes off again, and 9 is no weekday and is ignored, which leaves
    // {1}.
    editor.toggleRecurringDay(5);
    editor.toggleRecurringDay(1);
    editor.toggleRecurringDay(5);
    editor.toggleRecurringDay(9);
    EXPECT_FALSE(editor.showsDueDate());
    EXPECT_EQ(editor.form().selectedDays, QSet<int>{1});
    editor.setRecurring(false);
    EXPECT_TRUE(editor.showsDueDate());
    EXPECT_EQ(editor.form().selectedDays, QSet<int>{1});
}

} // namespace
