/*
 * Takes a TaskDrag through begin, enter and drop on its own, with no section or widget, and checks
 * the line, the dimming and the move that come out. A drop only returns a TaskMove; the list
 * changes once that move is handed to reorderTasks, as the first test does to compare the full
 * order. Row numbers count the visible list, while the move's index counts the full one.
 */
#include "screens/tasks/TaskDrag.h"

#include "TaskScreenFixture.h"

using namespace wenu;

namespace {

class TaskReorderTest : public TaskScreenFixture
{
};

// A row of the visible list dragged onto another lands where the line was
// drawn, in the full list: after the target going down, before it going up,
// with the hidden items between keeping their places.
TEST_F(TaskReorderTest, ADropMovesTheItemNextToItsTargetInTheFullList)
{
    struct Case
    {
        const char *what;
        QStringList visible;
        int from;
        int onto;
        DropIndicator line;
        QStringList order;
    };
    // With A, C, E visible, A dropped on row 2 goes after E, so it ends the full list behind the
    // hidden B and D. E dropped on row 1 goes before C, which leaves B ahead of it and D behind.
    const QList<Case> cases{
        {"the third row onto the first",
         {"A", "B", "C", "D", "E"},
         2,
         0,
         DropIndicator::above,
         {"C", "A", "B", "D", "E"}},
        {"the first row onto the third",
         {"A", "B", "C", "D", "E"},
         0,
         2,
         DropIndicator::below,
         {"B", "C", "A", "D", "E"}},
        {"down past hidden items", {"A", "C", "E"}, 0, 2, DropIndicator::below, {"B", "C", "D", "E", "A"}},
        {"up past a hidden item", {"A", "C", "E"}, 2, 1, DropIndicator::above, {"A", "B", "E", "C", "D"}},
        {"onto the last row", {"A", "B", "C", "D", "E"}, 1, 4, DropIndicator::below, {"A", "C", "D", "E", "B"}},
    };
    for (const Case &c : cases) {
        // Loaded anew for each case, since the one before has reordered the list.
        load({task("A"), task("B"), task("C"), task("D"), task("E")});
        QList<Item> rows;
        for (const QString &id : c.visible)
            rows << task(id);
        TaskDrag drag;
        EXPECT_EQ(drag.begin(rows[c.from], c.from), c.visible[c.from]) << c.what;
        EXPECT_TRUE(drag.enter(c.onto)) << c.what;
        EXPECT_EQ(drag.indicatorFor(c.onto, c.visible[c.onto]), c.line) << c.what;
        EXPECT_TRUE(drag.isDimmed(c.visible[c.from])) << c.what;

        // The target is given by id along with the full list, because its visible row number does
        // not tell its place there.
        const std::optional<TaskMove> move = drag.drop(c.onto, c.visible[c.onto], tasks.tasks());
        EXPECT_FALSE(drag.isDragging()) << c.what;
        ASSERT_TRUE(move) << c.what;
        awaitTask(tasks.reorderTasks(move->taskId, move->newIndex));
        EXPECT_EQ(taskIds(), c.order) << c.what;
        EXPECT_TRUE(errors.isEmpty()) << c.what;
    }
}

TEST_F(TaskReorderTest, DropsThatMoveNothing)
{
    const QList<Item> all{task("A"), task("B")};
    TaskDrag drag;
    EXPECT_FALSE(drag.accepts()) << "a drag from elsewhere is refused";
    EXPECT_FALSE(drag.drop(0, "A", all));

    drag.begin(all[0], 0);
    EXPECT_FALSE(drag.enter(0)) << "entering the dragged row itself shows no line";
    EXPECT_EQ(drag.currentHoverIndex(), std::nullopt);
    EXPECT_FALSE(drag.drop(0, "A", all)) << "dropped on itself";
    EXPECT_FALSE(drag.isDragging());

    // Begun again, since a drop ends the drag even when it moves nothing.
    drag.begin(all[0], 0);
    EXPECT_FALSE(drag.drop(1, "gone", all)) << "the target went away";
    EXPECT_FALSE(drag.isDragging());
}

TEST_F(TaskReorderTest, TheLineStaysAtTheLastRowEnteredOtherThanTheDraggedOne)
{
    TaskDrag drag;
    drag.begin(task("C"), 2);
    // The dragged row is 2. Entering 0 puts the line above it, as the drag goes up; coming back
    // over 2 is refused and leaves the hover at 0.
    drag.enter(0);
    EXPECT_FALSE(drag.enter(2));
    EXPECT_EQ(drag.currentHoverIndex(), 0);
    EXPECT_EQ(drag.indicatorFor(0, "A"), DropIndicator::above);
    EXPECT_EQ(drag.indicatorFor(1, "B"), DropIndicator::none);
    drag.reset();
    EXPECT_EQ(drag.indicatorFor(0, "A"), DropIndicator::none);
    EXPECT_FALSE(drag.isDimmed("C"));
}

} // namespace
