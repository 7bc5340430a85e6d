/*
 * Checks the two conversions behind the editor's form, without a store or an event loop. `formFor`
 * fills a form from an optional item, the loaded projects and the current time; `itemInputFrom`
 * turns the form, together with the item being edited, into the input to be saved. Most cases make
 * that round trip with one change in between. What they pin down is the difference between setting
 * a field, clearing it and keeping it, since an update must not wipe out stored data the user
 * never touched.
 */
#include "screens/tasks/TaskEditorForm.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace wenu;

namespace {

// A fixed time instead of the clock, so due dates that fall back to the current time can be
// compared exactly.
const QDateTime now = QDateTime(QDate(2026, 3, 5), QTime(10, 0), QTimeZone("Europe/Berlin"));

Project project(const QString &id, const QString &name)
{
    Project made{};
    made.id = id;
    made.name = name;
    return made;
}

// The item most cases start from. Its project is the second of two named Work, so a match by name
// alone would pick `work-1` and fail. Each call returns a fresh copy, which a case may change
// freely.
Item stored()
{
    Item item{};
    item.id = "report";
    item.name = "Write the report";
    item.description = "Numbers first";
    item.type = ItemType::task;
    item.projectName = "Work";
    item.projectId = "work-2";
    item.expectedMinutes = 45;
    item.priority = Priority::high;
    item.calendarDate = QDate(2026, 3, 9).startOfDay(QTimeZone("Europe/Berlin"));
    return item;
}

TEST(TaskEditorForm, ANewItemFromAnUntouchedForm)
{
    // With no item to edit, fields left empty come out as keep, not as clear, because there is
    // nothing stored to remove. The name is passed on empty; the form conversion does not reject
    // it.
    const ItemInput input = itemInputFrom(formFor(std::nullopt, {}, now), std::nullopt);
    EXPECT_EQ(input.name, "");
    EXPECT_TRUE(input.description.isKeep());
    EXPECT_EQ(input.type, ItemType::task);
    EXPECT_TRUE(input.projectName.isKeep());
    EXPECT_TRUE(input.projectId.isKeep());
    EXPECT_TRUE(input.expectedMinutes.isKeep());
    EXPECT_EQ(input.priority, Priority::medium);
    EXPECT_EQ(input.calendarDate, now);
    EXPECT_FALSE(input.recurring);
    EXPECT_TRUE(input.consistencyDays.isEmpty());
    EXPECT_EQ(input.parentItemId, std::nullopt);
}

TEST(TaskEditorForm, EstimatesAreWholeNumbersAsTyped)
{
    // A sign is accepted, while surrounding spaces and fractions are not. The last entry is one
    // more than the largest `qint64`, 9223372036854775807, so it must count as no number instead
    // of wrapping round to a negative one.
    const QList<std::pair<QString, std::optional<qint64>>> cases{
        {"45", 45},
        {"+7", 7},
        {"-5", -5},
        {"0", 0},
        {" 30", std::nullopt},
        {"30 ", std::nullopt},
        {"1.5", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"9223372036854775808", std::nullopt},
    };
    for (const auto &[typed, minutes] : cases) {
        TaskEditorForm form = formFor(std::nullopt, {}, now);
        form.estimate = typed;
        // `toOptional` is compared here, so this table checks the number alone; whether an
        // unreadable estimate means keep or clear is settled in the update cases further down.
        const FieldEdit<qint64> estimate = itemInputFrom(form, std::nullopt).expectedMinutes;
        EXPECT_EQ(estimate.toOptional(), minutes) << typed.toStdString();
    }
}

TEST(TaskEditorForm, RecurrenceDecidesTypeDateAndWeekdays)
{
    TaskEditorForm form = formFor(std::nullopt, {}, now);
    form.type = ItemType::event;
    form.isRecurring = true;
    // The set has no order of its own, yet the input must list the weekdays ascending: 5, 1, 3
    // becomes 1, 3, 5. Recurrence also overrides the chosen event type and drops the date.
    form.selectedDays = {5, 1, 3};
    ItemInput input = itemInputFrom(form, std::nullopt);
    EXPECT_EQ(input.type, ItemType::recurring);
    EXPECT_TRUE(input.recurring);
    EXPECT_EQ(input.calendarDate, std::nullopt);
    EXPECT_EQ(input.consistencyDays, (QList<qint64>{1, 3, 5}));

    // Switched off, the chosen days stay in the form and count for nothing.
    form.isRecurring = false;
    input = itemInputFrom(form, std::nullopt);
    EXPECT_EQ(input.type, ItemType::event);
    EXPECT_TRUE(input.consistencyDays.isEmpty());
    EXPECT_EQ(input.calendarDate, now);
}

TEST(TaskEditorForm, FilledFromAnItem)
{
    const QList<Project> projects{project("work-1", "Work"), project("work-2", "Work")};
    const TaskEditorForm form = formFor(stored(), projects, now);
    EXPECT_EQ(form.name, "Write the report");
    EXPECT_EQ(form.notes, "Numbers first");
    EXPECT_EQ(form.estimate, "45");
    EXPECT_EQ(form.dueDate, stored().calendarDate);
    EXPECT_EQ(form.priority, Priority::high);
    // Of two projects with one name, the item's own.
    ASSERT_TRUE(form.selectedProject);
    EXPECT_EQ(form.selectedProject->id, "work-2");

    // A recurring item carries no date, so the form offers `now` as the due date. That fallback
    // must not leak into a save while recurrence is on.
    Item recurring = stored();
    recurring.type = ItemType::recurring;
    recurring.recurring = true;
    recurring.consistencyDays = {2, 4};
    recurring.calendarDate.reset();
    const TaskEditorForm weekly = formFor(recurring, projects, now);
    EXPECT_EQ(weekly.type, ItemType::task) << "recurrence shows in the switch";
    EXPECT_TRUE(weekly.isRecurring);
    EXPECT_EQ(weekly.selectedDays, (QSet<int>{2, 4}));
    EXPECT_EQ(weekly.dueDate, now);
    // Saved unchanged, it stays what it was.
    const ItemInput input = itemInputFrom(weekly, recurring);
    EXPECT_TRUE(input.recurring);
    EXPECT_EQ(input.consistencyDays, (QList<qint64>{2, 4}));
}

// An update clears a stored field only when the user took it away; what the
// form merely could not show is kept.
TEST(TaskEditorForm, AnUpdateClearsOnlyWhatTheUserRemoved)
{
    using Edit = FieldEdit<QString>;
    // One change to the form and the edits it must produce. `loaded` is the project list the form
    // was filled with, which may be empty although the item has a project.
    struct Case
    {
        const char *what;
        std::function<void(TaskEditorForm &)> change;
        QList<Project> loaded;
        Edit projectId;
        Edit projectName;
        FieldEdit<qint64> minutes;
        Edit description;
    };
    const QList<Project> projects{project("work-1", "Work"), project("work-2", "Work"), project("home", "Home")};
    // An empty selection has two meanings, told apart by `projectRemoved`. With the flag set, the
    // project was taken away and id and name are cleared; without it, the list could not supply
    // the project and both are kept. The estimate works alike: an emptied text clears the 45,
    // while "soon" cannot be read and keeps it.
    const QList<Case> cases{
        {"saved unchanged", [](TaskEditorForm &) {}, projects, Edit("work-2"), Edit("Work"), FieldEdit<qint64>(45),
         Edit("Numbers first")},
        {"\"No Project\" chosen", [](TaskEditorForm &f) { f.selectedProject.reset(), f.projectRemoved = true; },
         projects, Edit::clear(), Edit::clear(), FieldEdit<qint64>(45), Edit("Numbers first")},
        {"the project list failed to load",
         [](TaskEditorForm &) {},
         {},
         Edit::keep(),
         Edit::keep(),
         FieldEdit<qint64>(45),
         Edit("Numbers first")},
        {"another project chosen", [&projects](TaskEditorForm &f) { f.selectedProject = projects[2]; }, projects,
         Edit("home"), Edit("Home"), FieldEdit<qint64>(45), Edit("Numbers first")},
        {"estimate and notes emptied", [](TaskEditorForm &f) { f.estimate.clear(), f.notes.clear(); }, projects,
         Edit("work-2"), Edit("Work"), FieldEdit<qint64>::clear(), Edit::clear()},
        {"an estimate that is no number", [](TaskEditorForm &f) { f.estimate = "soon"; }, projects, Edit("work-2"),
         Edit("Work"), FieldEdit<qint64>::keep(), Edit("Numbers first")},
    };
    for (const Case &c : cases) {
        // Each case fills its own form, so no change carries over to the next. The unchanged item
        // goes into `itemInputFrom` again as the base for deciding between clear and keep.
        TaskEditorForm form = formFor(stored(), c.loaded, now);
        c.change(form);
        const ItemInput input = itemInputFrom(form, stored());
        EXPECT_EQ(input.projectId, c.projectId) << c.what;
        EXPECT_EQ(input.projectName, c.projectName) << c.what;
        EXPECT_EQ(input.expectedMinutes, c.minutes) << c.what;
        EXPECT_EQ(input.description, c.description) << c.what;
    }

    // Nothing to clear: an item without these fields keeps them absent.
    Item bare = stored();
    bare.projectId.reset();
    bare.projectName.reset();
    bare.expectedMinutes.reset();
    bare.description.reset();
    TaskEditorForm form = formFor(bare, projects, now);
    // The flag alone is not enough for a clear: the item has no project, so the edit stays keep.
    form.projectRemoved = true;
    const ItemInput input = itemInputFrom(form, bare);
    EXPECT_TRUE(input.projectId.isKeep());
    EXPECT_TRUE(input.expectedMinutes.isKeep());
    EXPECT_TRUE(input.description.isKeep());
}

// An update names a day only when the item moves to another one, so that the
// save does not look the calendar day up again.
TEST(TaskEditorForm, AnUpdateNamesTheDayOnlyWhenItChanged)
{
    const QTimeZone berlin("Europe/Berlin");
    const QDateTime ninth = QDate(2026, 3, 9).startOfDay(berlin);
    // Both variants lack a date, but for different reasons: one recurs, the other was simply never
    // given a day. Each must receive a day once it is saved as a non-recurring item.
    Item recurring = stored();
    recurring.recurring = true;
    recurring.type = ItemType::recurring;
    recurring.calendarDate.reset();
    Item undated = stored();
    undated.calendarDate.reset();
    // An empty `day` means that the input names no day, so the stored one stands.
    struct Case
    {
        const char *what;
        Item edited;
        std::function<void(TaskEditorForm &)> change;
        std::optional<QDateTime> day;
    };
    // Days are compared, not instants. The item lies on 9 March at midnight; 15 * 3600 seconds
    // later is 15:00 on the same date, so nothing is named. One day later is 10 March, which is.
    // Items without a day take the form's fallback, `now`.
    const QList<Case> cases{
        {"saved unchanged", stored(), [](TaskEditorForm &) {}, std::nullopt},
        {"the same day picked again, later in it", stored(),
         [&](TaskEditorForm &f) { f.dueDate = ninth.addSecs(15 * 3600); }, std::nullopt},
        {"the next day", stored(), [&](TaskEditorForm &f) { f.dueDate = ninth.addDays(1); }, ninth.addDays(1)},
        {"an item without a day", undated, [](TaskEditorForm &) {}, now},
        {"recurrence switched off", recurring, [](TaskEditorForm &f) { f.isRecurring = false; }, now},
        {"recurrence switched on", stored(), [](TaskEditorForm &f) { f.isRecurring = true; }, std::nullopt},
    };
    for (const Case &c : cases) {
        // The project list is left empty because it has no bearing on the day.
        TaskEditorForm form = formFor(c.edited, {}, now);
        c.change(form);
        EXPECT_EQ(itemInputFrom(form, c.edited).calendarDate, c.day) << c.what;
    }
}

} // namespace
