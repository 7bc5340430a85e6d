#include "screens/tasks/TaskEditor.h"
#include "state/core/StateContext.h"
#include "state/entities/ProjectState.h"
#include "state/tasks/TaskState.h"

#include "support/SupabaseServiceFixture.h"

#include <QJsonArray>

using namespace wenu;

namespace {

// The editor and the task and project states over the real client and a
// fresh stand-in, with Ada signed in.
class TaskEditorDevstack : public SupabaseServiceDevstack
{
protected:
    // The base fixture has to come first because the states are built on its `service`, and the
    // user is signed in before they exist. The host callbacks do nothing, so a save does not close
    // the editor here: the tests call `present(false, ...)` themselves.
    void SetUp() override
    {
        SupabaseServiceDevstack::SetUp();
        signIn(createUser(QStringLiteral("ada@example.test")));
        tasks = std::make_unique<TaskState>(*service, context);
        projects = std::make_unique<ProjectState>(*service, context);
        editor =
            std::make_unique<TaskEditor>(*tasks, *projects, TaskEditor::Host{[] {}, [] {}, [](const Item &) {}}, clock);
    }

    // Releases the editor before the states it was built on, and all three before the base fixture
    // takes the service down. The error check stands before the base teardown, so messages
    // reported up to that point count.
    void TearDown() override
    {
        editor.reset();
        projects.reset();
        tasks.reset();
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        SupabaseServiceDevstack::TearDown();
    }

    Project makeProject(const QString &name)
    {
        ProjectInput input{};
        input.name = name;
        input.status = ProjectStatus::active;
        return expectOk(awaitTask(service->createProject(input)));
    }

    // Lets the editor's own reads and the save come back.
    void settle(const std::function<bool()> &done)
    {
        // A failed ASSERT leaves only this helper, not the calling test, which goes on with its
        // next line.
        ASSERT_TRUE(waitUntil(done));
        drainEvents();
    }

    Item stored(const QString &name)
    {
        // Returns the first item of that name, so a test must keep its names distinct. A missing
        // item throws, which ends the test instead of letting it compare an empty item.
        for (const Item &item : expectOk(awaitTask(service->fetchItems()))) {
            if (item.name == name)
                return item;
        }
        throw std::runtime_error("not stored");
    }

    // Declared before `context`, whose callback appends to it, so it is built earlier and
    // destroyed later.
    QStringList errors;
    StateContext context{clock, [this](const QString &message) { errors << message; }};
    std::unique_ptr<TaskState> tasks;
    std::unique_ptr<ProjectState> projects;
    std::unique_ptr<TaskEditor> editor;
};

TEST_F(TaskEditorDevstack, AnEditThatRemovesTheProjectAndEstimateIsStored)
{
    // Two projects share a name on purpose: a lookup by name could return either, so only the id
    // proves the right one was stored and shown again.
    const Project first = makeProject("Work");
    const Project second = makeProject("Work");
    makeProject("Home");

    editor->present(true, std::nullopt, std::nullopt);
    settle([this] { return editor->projects().size() == 3; });
    editor->setName("Write the report");
    editor->setEstimate("45");
    editor->setNotes("Numbers first");
    editor->chooseProject(first);
    editor->submit();
    settle([this] { return !editor->isSubmitting(); });

    Item report = stored("Write the report");
    EXPECT_EQ(report.projectId, first.id);
    EXPECT_EQ(report.expectedMinutes, 45);

    // Opened again, it shows its own one of the two projects named Work.
    editor->present(false, std::nullopt, std::nullopt);
    editor->present(true, report, std::nullopt);
    // The form can show the project only once the list has been read, so the test waits for the
    // selection itself.
    settle([this] { return editor->form().selectedProject.has_value(); });
    EXPECT_EQ(editor->form().selectedProject->id, first.id);
    EXPECT_NE(first.id, second.id);

    editor->chooseProject(std::nullopt);
    editor->setEstimate("");
    editor->setNotes("");
    editor->submit();
    settle([this] { return !editor->isSubmitting(); });

    report = stored("Write the report");
    EXPECT_EQ(report.projectId, std::nullopt);
    EXPECT_EQ(report.projectName, std::nullopt);
    EXPECT_EQ(report.expectedMinutes, std::nullopt);
    EXPECT_EQ(report.description, std::nullopt);
    // Reloads the state from the server, so the check below sees the cleared project as it comes
    // back, not a value left in memory.
    awaitTask(tasks->refreshTasks());
    ASSERT_EQ(tasks->tasks().size(), 1);
    EXPECT_EQ(tasks->tasks().first().projectId, std::nullopt) << "the reload shows it";
}

TEST_F(TaskEditorDevstack, ASubtaskIsAddedUnderTheEditedTask)
{
    const Project home = makeProject("Home");
    editor->present(true, std::nullopt, std::nullopt);
    editor->setName("Clean the flat");
    editor->chooseProject(home);
    editor->submit();
    // Waits for the task list as well as the submission, so the parent is in the state before the
    // editor is opened on it.
    settle([this] { return !editor->isSubmitting() && !tasks->tasks().isEmpty(); });

    editor->present(false, std::nullopt, std::nullopt);
    editor->present(true, stored("Clean the flat"), std::nullopt);
    SubtaskList &subtasks = editor->subtasks();
    settle([&subtasks] { return !subtasks.isLoading(); });
    subtasks.toggleAddForm();
    subtasks.setNewName("Kitchen");
    subtasks.addSubtask();
    settle([&subtasks] { return !subtasks.isAdding() && subtasks.subtasks().size() == 1; });
    EXPECT_EQ(subtasks.errorText(), std::nullopt);

    const Item kitchen = stored("Kitchen");
    EXPECT_EQ(kitchen.parentItemId, stored("Clean the flat").id);
    EXPECT_EQ(kitchen.projectId, home.id);
    // No estimate was entered for the subtask; 30 is what it gets without one, while the project
    // comes from the parent.
    EXPECT_EQ(kitchen.expectedMinutes, 30);
    settle([this] { return tasks->tasks().size() == 2; });
}

TEST_F(TaskEditorDevstack, ASaveOnTheSameDayLooksNoDayUp)
{
    // Counts the logged requests to the calendar day path by adding each comparison's result, 1
    // for a match and 0 otherwise.
    const auto dayLookups = [this] {
        int count = 0;
        for (const QJsonValue &request : devstack.requestLog())
            count += request[QStringLiteral("path")].toString() == QStringLiteral("/rest/v1/calendar_days");
        return count;
    };
    editor->present(true, std::nullopt, std::nullopt);
    editor->setName("Water the plants");
    editor->submit();
    settle([this] { return !editor->isSubmitting(); });
    const Item plants = stored("Water the plants");
    EXPECT_GT(dayLookups(), 0) << "a new task finds or makes its day";

    editor->present(false, std::nullopt, std::nullopt);
    editor->present(true, plants, std::nullopt);
    editor->setName("Water the ferns");
    // Creating the task has already logged day lookups, so the log is emptied right before the
    // save that must add none.
    devstack.clearRequestLog();
    editor->submit();
    settle([this] { return !editor->isSubmitting(); });
    EXPECT_EQ(dayLookups(), 0);
    EXPECT_EQ(stored("Water the ferns").calendarDate, plants.calendarDate);

    editor->present(false, std::nullopt, std::nullopt);
    editor->present(true, stored("Water the ferns"), std::nullopt);
    // Moving the item by one day is the counterpart: now a lookup must appear. The log still holds
    // zero of them from the save before, so a count above 0 comes from this one.
    editor->setDueDate(plants.calendarDate->addDays(1));
    editor->submit();
    settle([this] { return !editor->isSubmitting(); });
    EXPECT_GT(dayLookups(), 0);
    EXPECT_EQ(stored("Water the ferns").calendarDate->date(), plants.calendarDate->date().addDays(1));
}

} // namespace
