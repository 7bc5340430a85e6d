/*
 * Checks the step from stored habits and projects to editable forms and back to the inputs sent
 * for saving, along with the helpers that pick a project's tasks and sort projects into lists. A
 * form starts from defaults through fresh or from a record through of, is changed through its
 * fields or toggleDay, and is read with toInput. For projects much turns on FieldEdit, whose kinds
 * keep, clear or set a stored value. The tests share only the builders below, which hold no state.
 */
#include "screens/entities/EntityForms.h"

#include <QTimeZone>

using namespace wenu;

namespace {

// No zone is passed, so these are times in March 2026 in the machine's local zone.
QDateTime at(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute));
}

// Carries a description, a goal and a full range from 2 to 9 March, so that a case can take one
// value away and see what that alone changes.
Project storedProject()
{
    return Project{"p1",     "Launch", "Ship it", ProjectStatus::active, false, "Goal", std::nullopt,
                   at(2, 9), at(9, 9), 4};
}

// The name doubles as the id, so a list of matched names identifies the tasks.
Item taskOf(const QString &name, std::optional<QString> projectId, std::optional<QString> projectName)
{
    Item item{};
    item.id = name;
    item.name = name;
    item.projectId = std::move(projectId);
    item.projectName = std::move(projectName);
    return item;
}

} // namespace

// In "body\n  " the two trailing spaces go and the newline ends the trimming, which leaves
// "body\n". QString::trimmed would fail here, as it also takes line breaks and the no-break space
// U+00A0.
TEST(EntityForms, TrimmingTakesSpacesAndTabsButKeepsLineBreaks)
{
    const struct
    {
        QString typed;
        QString kept;
    } cases[] = {
        {" \tName \t", "Name"},
        {"\n  body  \n", "\n  body  \n"},
        {"body\n  ", "body\n"},
        {" \t ", ""},
        {"\u00a0x\u00a0", "\u00a0x\u00a0"}, // only spaces and tabs count
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(trimmedSpacesAndTabs(c.typed), c.kept) << c.typed.toStdString();
}

// The weekly target isn't entered but follows from the chosen days. A named habit with no day
// chosen can still be saved and gets a target of 0.
TEST(EntityForms, AHabitInputCarriesTheChosenDaysAscendingAndTheirCount)
{
    HabitForm form = HabitForm::fresh();
    EXPECT_EQ(form.days, (QSet<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(form.active);
    EXPECT_FALSE(form.canSave());
    form.name = QStringLiteral("  Run\t");
    form.description = QStringLiteral("   ");
    for (int day = 0; day < 7; ++day)
        form.toggleDay(day);
    EXPECT_TRUE(form.canSave()) << "no day chosen still saves";
    EXPECT_EQ(form.toInput().targetPerWeek, 0);
    EXPECT_TRUE(form.toInput().consistencyDays.isEmpty());
    // Toggled on out of order: a QSet has no order of its own, so toInput has to sort the days to
    // give 0, 1, 5.
    for (const int day : {5, 1, 0})
        form.toggleDay(day);
    const HabitInput input = form.toInput();
    EXPECT_EQ(input.name, "Run");
    EXPECT_EQ(input.description, std::nullopt);
    EXPECT_EQ(input.consistencyDays, (QList<qint64>{0, 1, 5}));
    EXPECT_EQ(input.targetPerWeek, 3);
    EXPECT_EQ(input.projectId, std::nullopt);
}

// A missing description becomes an empty string in the form. The target follows the edited days:
// 1, 3 and 5 plus the toggled 0 make 4.
TEST(EntityForms, AHabitFormShowsTheStoredHabit)
{
    const Habit habit{"h1", "u", "Read", std::nullopt, 3, at(1, 8), std::nullopt, std::nullopt, {1, 3, 5}, false};
    HabitForm form = HabitForm::of(habit);
    EXPECT_EQ(form.description, "");
    EXPECT_FALSE(form.active);
    form.toggleDay(0);
    EXPECT_EQ(form.toInput().consistencyDays, (QList<qint64>{0, 1, 3, 5}));
    EXPECT_EQ(form.toInput().targetPerWeek, 4);
}

// Validity and the date warning are separate answers: a blank name makes the form invalid without
// a warning. An end at 00:00 on the start's own day is accepted, while 23:59 on the day before,
// only a minute earlier, is refused.
TEST(EntityForms, AProjectRangeIsComparedByDay)
{
    const struct
    {
        const char *name;
        QString projectName;
        bool ranged;
        QDateTime start;
        QDateTime end;
        bool valid;
        bool warns;
    } cases[] = {
        {"same day, end earlier in the day", "P", true, at(5, 15), at(5, 0), true, false},
        {"same instant", "P", true, at(5, 9), at(5, 9), true, false},
        {"end a day before", "P", true, at(5, 0), at(4, 23, 59), false, true},
        {"unranged ignores the dates", "P", false, at(5, 0), at(1, 0), true, false},
        {"blank name", " \t", true, at(5, 0), at(6, 0), false, false},
    };
    for (const auto &c : cases) {
        ProjectForm form = ProjectForm::fresh(at(1, 12));
        form.name = c.projectName;
        form.isRanged = c.ranged;
        form.startDate = c.start;
        form.endDate = c.end;
        EXPECT_EQ(form.isFormValid(), c.valid) << c.name;
        EXPECT_EQ(form.isRanged && form.endsBeforeStart(), c.warns) << c.name;
    }
}

// The colour travels with the range: index 3 is chosen from the start, yet it stays keep like the
// start date until isRanged is turned on.
TEST(EntityForms, ANewProjectSendsItsRangeOnlyWhileRanged)
{
    ProjectForm form = ProjectForm::fresh(at(1, 12));
    // The default end lies seven days after the moment given to fresh.
    EXPECT_EQ(form.endDate, at(8, 12));
    form.name = QStringLiteral(" Launch ");
    form.description = QStringLiteral("\n\n");
    form.selectedColorIndex = 3;
    ProjectInput input = form.toInput();
    EXPECT_EQ(input.name, "Launch");
    EXPECT_EQ(input.description, FieldEdit<QString>(QStringLiteral("\n\n"))) << "line breaks are kept";
    EXPECT_TRUE(input.startDate.isKeep());
    EXPECT_TRUE(input.colorIndex.isKeep());
    EXPECT_EQ(input.status, ProjectStatus::active);
    EXPECT_EQ(input.completed, std::nullopt);

    form.isRanged = true;
    input = form.toInput();
    EXPECT_EQ(input.startDate, FieldEdit<QDateTime>(at(1, 12)));
    EXPECT_EQ(input.endDate, FieldEdit<QDateTime>(at(8, 12)));
    EXPECT_EQ(input.colorIndex, FieldEdit<qint64>(3));
}

// Only what the user emptied is cleared: a field the form never showed, or
// one the user left alone, keeps its stored value.
TEST(EntityForms, AnEditClearsOnlyWhatTheUserEmptied)
{
    const QDateTime now = at(1, 12);
    const struct
    {
        const char *name;
        std::function<void(Project &)> stored;
        std::function<void(ProjectForm &)> edit;
        FieldEdit<QString>::Kind description;
        FieldEdit<QDateTime>::Kind dates;
    } cases[] = {
        {"untouched", [](Project &) {}, [](ProjectForm &) {}, FieldEdit<QString>::Kind::set,
         FieldEdit<QDateTime>::Kind::set},
        {"description emptied", [](Project &) {}, [](ProjectForm &f) { f.description = QStringLiteral(" "); },
         FieldEdit<QString>::Kind::clear, FieldEdit<QDateTime>::Kind::set},
        {"range switched off", [](Project &) {}, [](ProjectForm &f) { f.isRanged = false; },
         FieldEdit<QString>::Kind::set, FieldEdit<QDateTime>::Kind::clear},
        {"no description stored", [](Project &p) { p.description.reset(); }, [](ProjectForm &) {},
         FieldEdit<QString>::Kind::keep, FieldEdit<QDateTime>::Kind::set},
        {"a start without an end is not a range", [](Project &p) { p.endDate.reset(); }, [](ProjectForm &) {},
         FieldEdit<QString>::Kind::set, FieldEdit<QDateTime>::Kind::keep},
        {"a description of spaces left alone", [](Project &p) { p.description = QStringLiteral("  "); },
         [](ProjectForm &) {}, FieldEdit<QString>::Kind::keep, FieldEdit<QDateTime>::Kind::set},
    };
    for (const auto &c : cases) {
        Project project = storedProject();
        // The project is altered before the form is built from it, so the form takes this as its
        // starting point and only the later edit counts as the user's change.
        c.stored(project);
        ProjectForm form = ProjectForm::of(project, now);
        c.edit(form);
        const ProjectInput input = form.toInput();
        EXPECT_EQ(input.description.kind(), c.description) << c.name;
        EXPECT_EQ(input.startDate.kind(), c.dates) << c.name;
        EXPECT_EQ(input.endDate.kind(), c.dates) << c.name;
        EXPECT_TRUE(input.goal.isKeep()) << c.name;
        EXPECT_FALSE(input.colorIndex.isClear()) << c.name;
    }
}

TEST(EntityForms, AnEditFormStartsFromTheStoredProject)
{
    Project project = storedProject();
    project.startDate.reset();
    project.colorIndex = 12;
    const ProjectForm form = ProjectForm::of(project, at(20, 10));
    EXPECT_FALSE(form.isRanged);
    EXPECT_EQ(form.startDate, at(20, 10));
    EXPECT_EQ(form.endDate, at(9, 9));
    EXPECT_EQ(form.selectedColorIndex, 12);
    EXPECT_EQ(form.status, ProjectStatus::active);
}

// The id decides when a task has one: the task of p2 is left out although its project is also
// called Launch. The name is compared, case included, for tasks without an id.
TEST(EntityForms, ProjectTasksMatchByIdWhenTheTaskNamesOne)
{
    const Project project = storedProject();
    const QList<Item> tasks{
        taskOf("by id", "p1", "Old name"),
        taskOf("by name", std::nullopt, "Launch"),
        taskOf("other project of the same name", "p2", "Launch"),
        taskOf("name differs in case", std::nullopt, "launch"),
        taskOf("no project", std::nullopt, std::nullopt),
    };
    QStringList matched;
    for (const Item &task : projectTasks(project, tasks))
        matched << task.name;
    EXPECT_EQ(matched, (QStringList{"by id", "by name"}));
}

// The status alone sorts the projects: p4 has completed set but stays in the active list because
// its status is active.
TEST(EntityForms, PausedProjectsAreInNeitherList)
{
    Project active = storedProject();
    Project done = active;
    done.id = "p2";
    done.status = ProjectStatus::done;
    Project paused = active;
    paused.id = "p3";
    paused.status = ProjectStatus::paused;
    Project completedButActive = active;
    completedButActive.id = "p4";
    completedButActive.completed = true;
    const QList<Project> projects{active, done, paused, completedButActive};
    EXPECT_EQ(activeProjects(projects), (QList<Project>{active, completedButActive}));
    EXPECT_EQ(completedProjects(projects), (QList<Project>{done}));
}
