/*
 * Exercises a SubtaskList over the fixture's store and task list: what the add form accepts, how
 * adds and checkbox clicks are written, and which answers are shown. With store.delay set, an
 * answer arrives once advance() has covered that time, which lets a test look at the state in
 * between. Without a delay the result is there when the call returns.
 */
#include "screens/tasks/SubtaskList.h"

#include "TaskScreenFixture.h"
#include "support/LogRecorder.h"

using namespace wenu;

namespace {

class SubtaskListTest : public TaskScreenFixture
{
protected:
    // Makes slides the parent, with outline done and rehearse still open. The tests fetch slides
    // as store.items.first(), so it has to stay first in the list loaded here.
    SubtaskListTest()
    {
        Item slides = task("slides");
        slides.projectId = "work";
        Item outline = task("outline");
        outline.parentItemId = "slides";
        outline.complete = true;
        Item rehearse = task("rehearse");
        rehearse.parentItemId = "slides";
        load({slides, outline, rehearse});
        subtasks.setParentDueDate(day(5));
    }

    // The form starts closed and this call toggles it, so a second call in the same test would
    // close it again.
    void showSlides()
    {
        subtasks.showParent(store.items.first());
        subtasks.toggleAddForm();
    }

    // Built from the base fixture's task list, and ready before the constructor body loads the
    // items.
    SubtaskList subtasks{tasks};
};

// The name is judged after trimming, and the estimate must be a whole number with an optional
// sign. A due date equal to the parent's passes; one second later does not.
TEST_F(SubtaskListTest, WhatTheAddButtonAccepts)
{
    struct Case
    {
        QString name;
        QDateTime due;
        QString estimate;
        std::optional<qint64> minutes; // none: the button is off
    };
    const QList<Case> cases{
        {"Outline the talk", day(5), "30", 30},
        {"\tOutline ", day(4), "-5", -5},
        {"Outline", day(5), "+15", 15},
        {"Outline", day(5).addSecs(-1), "0", 0},
        {"  \t", day(5), "30", std::nullopt},
        {"Outline", day(5), "", std::nullopt},
        {"Outline", day(5), "1.5", std::nullopt},
        {"Outline", day(5), "ten", std::nullopt},
        {"Outline", day(5).addSecs(1), "30", std::nullopt},
    };
    showSlides();
    for (const Case &c : cases) {
        subtasks.setNewName(c.name);
        subtasks.setNewDueDate(c.due);
        subtasks.setNewEstimate(c.estimate);
        EXPECT_EQ(subtasks.canAdd(), c.minutes.has_value()) << c.name.toStdString() << " " << c.estimate.toStdString();
        // Lateness depends on the date alone, so it is checked even where the name or the estimate
        // already turns the button off.
        EXPECT_EQ(subtasks.isDueDateTooLate(), c.due > day(5));
    }
}

// The text gives the open subtasks, then the total: outline is done, so 1 of 2. Before a parent is
// shown it is empty.
TEST_F(SubtaskListTest, TheListWithItsCountOfOpenSubtasks)
{
    EXPECT_EQ(subtasks.countText(), "");
    store.delay = std::chrono::milliseconds(100);
    subtasks.showParent(store.items.first());
    EXPECT_TRUE(subtasks.isLoading());
    advance(100);
    EXPECT_EQ(subtasks.subtasks().size(), 2);
    EXPECT_FALSE(subtasks.isLoading());
    EXPECT_EQ(subtasks.countText(), "(1/2)");
}

TEST_F(SubtaskListTest, ADoubleClickAddsOneSubtask)
{
    store.delay = std::chrono::milliseconds(200);
    showSlides();
    advance(200);
    subtasks.setNewName(" Outline the talk ");
    subtasks.setNewPriority(Priority::high);
    subtasks.addSubtask();
    EXPECT_TRUE(subtasks.isAdding());
    EXPECT_FALSE(subtasks.canAdd());
    // This click falls while the first write is under way and is ignored, which leaves one created
    // subtask.
    subtasks.addSubtask();
    advance(200);
    ASSERT_EQ(store.createdSubtasks.size(), 1);
    const SubtaskInput made = store.createdSubtasks.first();
    EXPECT_EQ(made.name, "Outline the talk");
    EXPECT_EQ(made.parentItemId, "slides");
    EXPECT_EQ(made.projectId, "work") << "no project chosen: the parent's";
    EXPECT_EQ(made.priority, Priority::high);
    // No estimate was typed: 30 is what the form starts with.
    EXPECT_EQ(made.expectedMinutes, 30);

    // Shown at the end, the form closed and started afresh, the panel's list reloaded.
    EXPECT_EQ(subtasks.subtasks().size(), 3);
    EXPECT_EQ(subtasks.subtasks().last().name, "Outline the talk");
    EXPECT_FALSE(subtasks.isAddFormOpen());
    EXPECT_EQ(subtasks.newName(), "");
    EXPECT_EQ(subtasks.newPriority(), Priority::medium);
    // The panel's reload follows the write and takes a delay of its own before the fourth task is
    // in.
    advance(200);
    EXPECT_EQ(tasks.tasks().size(), 4);
}

// A failed write keeps the name and the chosen project and leaves the button on, so the second
// attempt works without any typing. Its success clears the error.
TEST_F(SubtaskListTest, AFailedAddKeepsTheFormAndSaysWhy)
{
    LogRecorder log;
    showSlides();
    subtasks.setChosenProjectId(QStringLiteral("home"));
    subtasks.setNewName("Outline");
    store.failWrites = true;
    subtasks.addSubtask();
    EXPECT_TRUE(subtasks.isAddFormOpen());
    EXPECT_EQ(subtasks.newName(), "Outline");
    EXPECT_TRUE(subtasks.canAdd());
    ASSERT_TRUE(subtasks.errorText());
    EXPECT_TRUE(subtasks.errorText()->startsWith("Failed to create subtask: "));
    EXPECT_TRUE(log.anyContains("Failed to create subtask: "));

    store.failWrites = false;
    subtasks.addSubtask();
    EXPECT_EQ(subtasks.errorText(), std::nullopt);
    EXPECT_EQ(store.createdSubtasks.last().projectId, "home") << "the editor's chosen project";
}

TEST_F(SubtaskListTest, ACheckboxWritesOnceAndShowsTheReloadedState)
{
    store.delay = std::chrono::milliseconds(100);
    subtasks.showParent(store.items.first());
    advance(100);
    // A copy, because the reload replaces the list it comes from.
    const Item rehearse = subtasks.subtasks().at(1);
    subtasks.toggleSubtask(rehearse);
    subtasks.toggleSubtask(rehearse);
    EXPECT_TRUE(subtasks.isToggling(rehearse.id));
    advance(100);
    // The first 100 ms were the write and the next 100 are the reload, which brings the new state.
    EXPECT_TRUE(subtasks.isLoading());
    advance(100);
    EXPECT_TRUE(subtasks.subtasks().at(1).complete);
    EXPECT_EQ(subtasks.countText(), "(0/2)");

    store.failWrites = true;
    subtasks.toggleSubtask(subtasks.subtasks().at(1));
    advance(100);
    // The write failed, so the box still shows what the store holds.
    EXPECT_TRUE(subtasks.subtasks().at(1).complete);
    ASSERT_TRUE(subtasks.errorText());
    EXPECT_TRUE(subtasks.errorText()->startsWith("Failed to toggle subtask: "));
}

// slides is asked about first, then dentist, before either answer is in. The two subtasks of
// slides arrive for an item no longer shown and are dropped; dentist has none, so the list stays
// empty.
TEST_F(SubtaskListTest, AnAnswerAboutAnEarlierItemIsDropped)
{
    store.delay = std::chrono::milliseconds(100);
    subtasks.showParent(store.items.first());
    subtasks.showParent(task("dentist"));
    advance(100);
    EXPECT_TRUE(subtasks.subtasks().isEmpty());
    EXPECT_FALSE(subtasks.isLoading());
}

} // namespace
