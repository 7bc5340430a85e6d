/*
 * Works the task list and the task editor drawer as a user does, with mouse, keyboard and
 * accessibility actions on real widgets, and checks what reaches the state, the store or the
 * recorded actions. The list tests click at points worked out from the view's own row geometry, so
 * the widget has to be shown and sized first. The drawer tests open a form with present(), fill it
 * in and submit it. Store answers there are delayed on the manual clock, so a write stays under
 * way until the test calls advance().
 */
#include "panel/controls/GlassDatePicker.h"
#include "panel/controls/GlassDropdown.h"
#include "panel/controls/GlassHeaderButton.h"
#include "panel/controls/GlassTextField.h"
#include "panel/controls/PillSwitch.h"
#include "panel/controls/ScrollHint.h"
#include "panel/controls/SymbolButton.h"
#include "panel/controls/TintedButton.h"
#include "screens/rangecalendar/RangeCalendarView.h"
#include "screens/tasks/SubtaskSectionWidget.h"
#include "screens/tasks/TaskEditor.h"
#include "screens/tasks/TaskEditorControls.h"
#include "screens/tasks/TaskEditorDrawer.h"
#include "screens/tasks/TaskFilterPicker.h"
#include "screens/tasks/TaskListSection.h"
#include "screens/tasks/TaskListView.h"
#include "screens/tasks/TaskListWidget.h"
#include "support/WidgetLayoutCheck.h"

#include "TaskScreenFixture.h"
#include "support/TabOrder.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <functional>

using namespace wenu;

namespace {

// The section's widgets offscreen, at the full panel's width.
class TaskListWidgetTest : public TaskScreenFixture
{
protected:
    TaskListWidgetTest()
    {
        Item long_ = task("long");
        // Ten thousand letters without a space, so there is no word boundary to wrap at.
        long_.name = QString(10000, QChar(u'w'));
        load({task("A"), task("B"), task("C"), long_});
        widget.resize(288, 600);
        widget.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
        // Takes the height the rows need at this width, so that points computed from the row
        // rectangles lie inside the widget; 600 stays if the widget names no height.
        widget.resize(288, widget.heightForWidth(288) > 0 ? widget.heightForWidth(288) : 600);
    }

    TaskListView &list() { return *widget.list(); }
    // A point 20 pixels right of the row's middle, clear of the checkbox, where a click opens the
    // row.
    QPoint textOf(int row) { return list().rowRect(row).center() + QPoint(20, 0); }

    TaskListSection section{tasks, recordingActions(), clock, berlin};
    TaskListWidget widget{section};
};

TEST_F(TaskListWidgetTest, ClicksCompleteAndOpenRows)
{
    QTest::mouseClick(&list(), Qt::LeftButton, {}, list().checkboxRect(1).center());
    QTest::mouseClick(&list(), Qt::LeftButton, {}, textOf(2));
    // A press that leaves its row does nothing.
    QTest::mousePress(&list(), Qt::LeftButton, {}, list().checkboxRect(0).center());
    // Released 30 pixels below the checkbox that was pressed. Neither the row pressed nor the one
    // under the release may be toggled, so the lists below hold only the first two clicks.
    QTest::mouseRelease(&list(), Qt::LeftButton, {}, list().checkboxRect(0).center() + QPoint(0, 30));
    EXPECT_EQ(toggles, (QList<std::pair<QString, bool>>{{"B", true}}));
    EXPECT_EQ(taps, QStringList{"C"});
}

TEST_F(TaskListWidgetTest, ARowDraggedOntoAnotherMovesThere)
{
    const QPoint from = textOf(2);
    QTest::mousePress(&list(), Qt::LeftButton, {}, from);
    // The pointer first moves 20 pixels within reach of its start and then on to the target, so
    // that the list sees a drag under way before the row is entered.
    QTest::mouseMove(&list(), from - QPoint(0, 20), -1);
    QTest::mouseMove(&list(), textOf(0), -1);
    EXPECT_TRUE(section.drag().isDimmed("C"));
    EXPECT_EQ(section.drag().indicatorFor(0, "A"), DropIndicator::above);
    QTest::mouseRelease(&list(), Qt::LeftButton, {}, textOf(0));
    // C goes before A, to index 0. The move is only recorded, so A is still row 0 for the second
    // drag.
    EXPECT_EQ(moves, (QList<std::pair<QString, qsizetype>>{{"C", 0}}));
    EXPECT_TRUE(taps.isEmpty()) << "a drag is no tap";

    // Let go away from the rows: nothing moves and the row is not left dimmed.
    QTest::mousePress(&list(), Qt::LeftButton, {}, textOf(0));
    QTest::mouseMove(&list(), textOf(1), -1);
    // 40 pixels below the list's lower edge, where there is no row to drop on.
    QTest::mouseRelease(&list(), Qt::LeftButton, {}, QPoint(10, list().height() + 40));
    EXPECT_EQ(moves.size(), 1);
    EXPECT_FALSE(section.drag().isDragging());
}

TEST_F(TaskListWidgetTest, RowsAReloadChangedAreLaidOutAsAFreshListWould)
{
    const QString words = QStringLiteral("a name long enough to wrap onto more lines than one ").repeated(4);
    struct Case
    {
        const char *name;
        std::function<void(QList<Item> &)> edit;
    };
    // The edits add up in the store from case to case, and each result is held against a list
    // built from nothing. Row 3 is the very long name, so it loses a line when it becomes "short";
    // C renamed to "D" stays on one line.
    const Case cases[] = {
        {"a row grows", [&](QList<Item> &items) { items[1].name = words; }},
        {"the last row shrinks", [](QList<Item> &items) { items[3].name = "short"; }},
        {"two rows apart change",
         [&](QList<Item> &items) {
             items[0].name = words;
             items[2].expectedMinutes = 90;
         }},
        {"a row keeps its height", [](QList<Item> &items) { items[2].name = "D"; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.edit(store.items);
        awaitTask(tasks.refreshTasks());
        // The section comes before the view made from it, so the view is destroyed first.
        TaskListSection freshSection{tasks, recordingActions(), clock, berlin};
        TaskListView fresh(freshSection);
        const int width = list().width();
        // Names wrap by width, so the two lists are comparable only at the same one.
        fresh.resize(width, fresh.heightForWidth(width));
        EXPECT_EQ(list().heightForWidth(width), fresh.heightForWidth(width));
        // All four rows are compared, since one that grows or shrinks also shifts those below it.
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(list().rowRect(row), fresh.rowRect(row)) << "row " << row;
    }
}

TEST_F(TaskListWidgetTest, TheKeyboardWalksOpensAndCompletesRows)
{
    list().setFocus();
    // Taking the focus makes the first row current. Down then leads to B, where Space asks for
    // completion, and End leads to the last row, where Return opens it.
    EXPECT_EQ(list().currentRow(), 0);
    QTest::keyClick(&list(), Qt::Key_Down);
    QTest::keyClick(&list(), Qt::Key_Space);
    QTest::keyClick(&list(), Qt::Key_End);
    QTest::keyClick(&list(), Qt::Key_Return);
    EXPECT_EQ(toggles, (QList<std::pair<QString, bool>>{{"B", true}}));
    EXPECT_EQ(taps, QStringList{"long"});
}

TEST_F(TaskListWidgetTest, AltWithAnArrowMovesTheRowWhereADragWould)
{
    list().setFocus();
    QTest::keyClick(&list(), Qt::Key_Down);
    // B moves from row 1 to index 0 and the current row follows. The second press finds row 0
    // current and asks for nothing, so one move is recorded.
    QTest::keyClick(&list(), Qt::Key_Up, Qt::AltModifier);
    QTest::keyClick(&list(), Qt::Key_Up, Qt::AltModifier); // the first row goes no higher
    EXPECT_EQ(moves, (QList<std::pair<QString, qsizetype>>{{"B", 0}}));
    EXPECT_EQ(list().currentRow(), 0) << "the focus goes with the row";

    // On the last row Alt and Down have no lower place to go, so the count stays at 1, and no drag
    // may be left open behind the refused key.
    QTest::keyClick(&list(), Qt::Key_End);
    QTest::keyClick(&list(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(moves.size(), 1) << "nor the last one lower";
    EXPECT_FALSE(section.drag().isDragging());
}

TEST_F(TaskListWidgetTest, RowsAreListItemsWithCheckboxesForScreenReaders)
{
    // B shows as completed, so its checkbox reads as checked and pressing it asks for false.
    section.setTransientCompleted({"B"});
    QAccessibleInterface *root = QAccessible::queryAccessibleInterface(&list());
    ASSERT_TRUE(root);
    EXPECT_EQ(root->role(), QAccessible::List);
    ASSERT_EQ(root->childCount(), 4);
    QAccessibleInterface *row = root->child(1);
    EXPECT_EQ(row->role(), QAccessible::ListItem);
    EXPECT_EQ(row->text(QAccessible::Name), "B");
    // The fixture's tasks have medium priority and no project, and both are spoken.
    EXPECT_EQ(row->text(QAccessible::Description), "Medium priority, No Project");
    EXPECT_EQ(row->parent(), root);
    ASSERT_EQ(row->childCount(), 1);
    QAccessibleInterface *checkbox = row->child(0);
    EXPECT_EQ(checkbox->role(), QAccessible::CheckBox);
    EXPECT_TRUE(checkbox->state().checked);
    EXPECT_EQ(checkbox->parent(), row);
    // The two presses differ: on the checkbox it toggles the row, on the row itself it opens the
    // task.
    checkbox->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    row->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(toggles, (QList<std::pair<QString, bool>>{{"B", false}}));
    EXPECT_EQ(taps, QStringList{"B"});

    // A row that leaves the list leaves the tree with it.
    section.setTransientCompleted({});
    tasks.showLoadedTasks({task("A")});
    // The pointer was fetched before the reload. A screen reader may hold on to one in the same
    // way, so the interface has to answer that it is no longer valid.
    EXPECT_FALSE(checkbox->isValid());
    EXPECT_EQ(root->childCount(), 1);

    // A name of blanks is heard as the row shows it.
    Item blank = task("blank");
    blank.name = QStringLiteral("  ");
    tasks.showLoadedTasks({task("A"), blank});
    EXPECT_EQ(root->child(1)->text(QAccessible::Name), "Untitled");
    EXPECT_EQ(root->child(1)->child(0)->text(QAccessible::Name), "Untitled");
}

TEST_F(TaskListWidgetTest, AVeryLongNameTakesTwoLines)
{
    // A row with a one-letter name is the measure. The long name has to make its row higher than
    // that but less than twice as high, so the text is cut after its second line.
    const int oneLine = list().rowRect(0).height();
    EXPECT_GT(list().rowRect(3).height(), oneLine);
    EXPECT_LT(list().rowRect(3).height(), 2 * oneLine);
    EXPECT_EQ(list().height(), list().heightForWidth(list().width()));
}

TEST_F(TaskListWidgetTest, TheFilterPanelPicksModesAndDays)
{
    EXPECT_FALSE(widget.filterPanel()->isVisible());
    // The panel follows the state's flag, so it opens without a click. Its parts must be visible
    // before they can be clicked.
    tasks.setTasksCalendarExpanded(true);
    ASSERT_TRUE(widget.filterPanel()->isVisible());

    QTest::mouseClick(widget.picker()->part(TaskFilterMode::complete), Qt::LeftButton);
    EXPECT_TRUE(tasks.tasksShowCompleted());
    // None of the loaded tasks is complete, so this filter leaves the list empty and its message
    // takes over.
    EXPECT_TRUE(widget.emptyState()->isVisible());
    EXPECT_EQ(widget.emptyStateText(), "No completed tasks.");
    QTest::mouseClick(widget.picker()->part(TaskFilterMode::recurring), Qt::LeftButton);
    EXPECT_TRUE(tasks.tasksShowRecurring());
    EXPECT_FALSE(widget.calendar()->isVisible());
    QTest::mouseClick(widget.picker()->part(TaskFilterMode::incomplete), Qt::LeftButton);
    // The parts exclude one another: checking one unchecks the one before.
    EXPECT_TRUE(widget.picker()->part(TaskFilterMode::incomplete)->isChecked());
    EXPECT_FALSE(widget.picker()->part(TaskFilterMode::recurring)->isChecked());
    // A screen reader toggles a part rather than clicking it.
    QAccessible::queryAccessibleInterface(widget.picker()->part(TaskFilterMode::complete))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(tasks.tasksShowCompleted());
    EXPECT_FALSE(widget.picker()->part(TaskFilterMode::incomplete)->isChecked());
    QTest::mouseClick(widget.picker()->part(TaskFilterMode::incomplete), Qt::LeftButton);

    RangeCalendarGrid *grid = widget.calendar()->grid();
    // The grid shows March, the clock's month. The first click chooses the 9th and the second ends
    // the range on the 12th.
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->dayRect(9).center());
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->dayRect(12).center());
    EXPECT_EQ(tasks.tasksSelectedDate(), day(9));
    EXPECT_EQ(tasks.tasksRangeEndDate(), day(12));
    QTest::mouseClick(widget.calendar()->nextMonthButton(), Qt::LeftButton);
    EXPECT_EQ(widget.calendar()->monthTitle(), "April 2026");
}

// The editor drawer over the task and project states and the memory store,
// whose writes answer after 500 ms.
class TaskEditorDrawerTest : public TaskScreenFixture
{
protected:
    // Stores two projects and one task that belongs to the first, then shows the drawer. No form
    // is open yet; each test presents its own.
    TaskEditorDrawerTest()
    {
        store.projects = {project("work", "Work"), project("home", "Home")};
        Item report = task("report");
        report.projectId = "work";
        report.projectName = "Work";
        report.expectedMinutes = 45;
        load({report});
        awaitTask(projects.reloadProjects());
        // Set only after the projects have loaded. With a delay in force the await would depend on
        // a clock that nothing is advancing.
        store.delay = std::chrono::milliseconds(500);
        drawer.resize(280, drawer.sizeHint().height());
        drawer.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&drawer));
    }

    // Gives null for a field whose editor is not a QLineEdit, so it is meant for the one-line
    // fields.
    QLineEdit *line(GlassTextField *field) { return qobject_cast<QLineEdit *>(field->editor()); }
    // What the saves asked to store, in order.
    QList<ItemInput> submitted() const { return store.creations + store.updates; }

    int closes = 0;
    // Of the three callbacks only the first matters here: it counts requests to close. The other
    // two do nothing. The editor precedes the drawer that shows it, so the drawer is destroyed
    // first.
    TaskEditor editor{tasks, projects, {[this] { ++closes; }, [] {}, [](const Item &) {}}, clock};
    TaskEditorDrawer drawer{editor};
};

TEST_F(TaskEditorDrawerTest, ReturnSavesAndTheButtonRestsWhileTheWriteRuns)
{
    // Without an item the form adds a task, so it is titled that way and offers no delete button.
    editor.present(true, std::nullopt, std::nullopt);
    EXPECT_EQ(drawer.titleLabel()->text(), "Add Task");
    EXPECT_EQ(drawer.submitButton()->text(), "Create Task");
    EXPECT_FALSE(drawer.deleteButton()->isVisible());
    // The store notes what it was asked to write even when it will refuse, so the submission can
    // be read before the answer comes.
    store.failWrites = true;
    line(drawer.nameField())->setFocus();
    QTest::keyClicks(line(drawer.nameField()), "Buy milk");
    QTest::keyClicks(line(drawer.estimateField()), "15");
    QTest::keyClick(line(drawer.nameField()), Qt::Key_Return);
    ASSERT_EQ(submitted().size(), 1);
    EXPECT_EQ(submitted().first().name, "Buy milk");
    EXPECT_EQ(submitted().first().expectedMinutes, FieldEdit<qint64>(15));
    EXPECT_FALSE(drawer.submitButton()->isEnabled());
    // Both ways of saving are tried again while the first write is still out, and neither may send
    // a second one.
    QTest::mouseClick(drawer.submitButton(), Qt::LeftButton);
    QTest::keyClick(line(drawer.nameField()), Qt::Key_Return);
    EXPECT_EQ(submitted().size(), 1);

    // Refused: what was typed stays, and the button is back.
    advance(500);
    EXPECT_TRUE(drawer.submitButton()->isEnabled());
    EXPECT_EQ(line(drawer.nameField())->text(), "Buy milk");
    EXPECT_EQ(closes, 0);
}

TEST_F(TaskEditorDrawerTest, EscapeClosesTheDrawer)
{
    editor.present(true, std::nullopt, std::nullopt);
    line(drawer.nameField())->setFocus();
    // Escape and the close button each ask once. The callback only counts, so the drawer is still
    // there for the second request.
    QTest::keyClick(line(drawer.nameField()), Qt::Key_Escape);
    QTest::mouseClick(drawer.closeButton(), Qt::LeftButton);
    EXPECT_EQ(closes, 2);
}

TEST_F(TaskEditorDrawerTest, TabWalksTheFormInReadingOrderAndOutOfTheNotes)
{
    // The report task belongs to Work, which is why the project picker's stop carries that name.
    editor.present(true, store.items.first(), std::nullopt);
    // Keyboard focus is held only within the active window, and hasFocus() below depends on it.
    QApplication::setActiveWindow(&drawer);
    const QStringList form{"Close", "Task Name", "Type", "Priority", "Work", "Recurring Task"};
    const QStringList rest{"Estimated Time (minutes)", "Notes (Optional)", "Add subtask", "Save Changes",
                           "Delete Task"};
    // Once round and back to the close button, each stop once.
    const QStringList walked = keys::tabStopNames(drawer.closeButton());
    // Six stops, the due date and five more make twelve. The due date sits at index 6, so the rest
    // is read from index 7.
    ASSERT_EQ(walked.size(), form.size() + rest.size() + 1) << walked.join(", ").toStdString();
    EXPECT_EQ(walked.mid(0, form.size()), form) << walked.join(", ").toStdString();
    // Between them the due date, whose face names the day.
    EXPECT_EQ(walked.mid(form.size() + 1), rest) << walked.join(", ").toStdString();

    // Tab in the notes types nothing and leaves them.
    drawer.notesField()->setFocus();
    // A text editor would normally insert a tab character. The key goes to the inner editor, where
    // typing lands, and the focus must move to the next stop instead.
    QTest::keyClick(drawer.notesField()->editor(), Qt::Key_Tab);
    EXPECT_TRUE(drawer.subtaskSection()->addToggle()->hasFocus());
    EXPECT_EQ(drawer.notesField()->text(), QString());
}

TEST_F(TaskEditorDrawerTest, ChoosingNoProjectAndEmptyingTheEstimateClearThem)
{
    editor.present(true, store.items.first(), std::nullopt);
    EXPECT_EQ(drawer.titleLabel()->text(), "Edit Task");
    EXPECT_EQ(drawer.projectPicker()->header()->caption(), "Work");
    EXPECT_EQ(line(drawer.estimateField())->text(), "45");

    // The header opens the list of projects, whose first row is the choice of none.
    QTest::mouseClick(drawer.projectPicker()->header(), Qt::LeftButton);
    ASSERT_TRUE(drawer.projectPicker()->isExpanded());
    QTest::mouseClick(drawer.projectPicker()->rows().first(), Qt::LeftButton);
    EXPECT_EQ(drawer.projectPicker()->header()->caption(), "No Project");
    line(drawer.estimateField())->clear();
    QTest::mouseClick(drawer.submitButton(), Qt::LeftButton);
    ASSERT_EQ(submitted().size(), 1);
    const ItemInput input = submitted().first();
    // Each of the three has to arrive as an explicit clear, and the project's name goes together
    // with its id.
    EXPECT_TRUE(input.projectId.isClear());
    EXPECT_TRUE(input.projectName.isClear());
    EXPECT_TRUE(input.expectedMinutes.isClear());
}

TEST_F(TaskEditorDrawerTest, RecurrenceShowsTheWeekdaysInPlaceOfTheDueDate)
{
    editor.present(true, std::nullopt, std::nullopt);
    // isVisibleTo() asks whether the section is hidden within the drawer, whatever part of the
    // form is scrolled into view.
    EXPECT_TRUE(drawer.dueDateSection()->isVisibleTo(&drawer));
    QAccessible::queryAccessibleInterface(drawer.recurringSwitch())
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(drawer.dueDateSection()->isVisibleTo(&drawer));
    // Clicked as 5 and then 1, yet submitted as {1, 5}: the days are sent in rising order, not in
    // the order of the clicks.
    QTest::mouseClick(drawer.weekdayChips().at(5), Qt::LeftButton);
    QTest::mouseClick(drawer.weekdayChips().at(1), Qt::LeftButton);
    EXPECT_TRUE(drawer.weekdayChips().at(5)->isChecked());
    QTest::mouseClick(drawer.submitButton(), Qt::LeftButton);
    ASSERT_EQ(submitted().size(), 1);
    EXPECT_EQ(submitted().first().type, ItemType::recurring);
    EXPECT_EQ(submitted().first().consistencyDays, (QList<qint64>{1, 5}));
}

TEST_F(TaskEditorDrawerTest, ADoubleClickOnAddSubtaskMakesOneSubtask)
{
    store.delay = std::chrono::milliseconds(100);
    editor.present(true, store.items.first(), std::nullopt);
    // Opening an existing task asks the store for its subtasks, so the delay has to pass before
    // the section can show that there are none.
    advance(100);
    SubtaskSectionWidget *section = drawer.subtaskSection();
    ASSERT_TRUE(section->isVisibleTo(&drawer));
    EXPECT_TRUE(section->emptyLabel()->isVisibleTo(section));
    QTest::mouseClick(section->addToggle(), Qt::LeftButton);
    EXPECT_FALSE(section->addButton()->isEnabled()) << "no name yet";
    QTest::keyClicks(line(section->nameField()), "Outline");
    ASSERT_TRUE(section->addButton()->isEnabled());
    // The second click falls within the 100 ms the first write takes, and must not start another.
    QTest::mouseClick(section->addButton(), Qt::LeftButton);
    QTest::mouseClick(section->addButton(), Qt::LeftButton);
    advance(100);
    // Counted in the store and in the editor, so neither a second write nor a second row for the
    // same subtask goes unseen.
    EXPECT_EQ(store.createdSubtasks.size(), 1);
    EXPECT_EQ(editor.subtasks().subtasks().size(), 1);
}

// The add form's row is narrow: the date on the picker's face reads whole,
// with or without the warning of a date after the task's.
TEST_F(TaskEditorDrawerTest, TheSubtaskFormShowsItsDueDateWhole)
{
    store.delay = std::chrono::milliseconds(100);
    editor.present(true, store.items.first(), std::nullopt);
    advance(100);
    SubtaskSectionWidget *section = drawer.subtaskSection();
    QTest::mouseClick(section->addToggle(), Qt::LeftButton);
    GlassDatePicker *picker = section->dueDatePicker();
    struct Case
    {
        const char *what;
        QDateTime date;
        bool warns;
    };
    // The task is due on 5 March 2026, so the December day comes before it and the September day
    // after it.
    for (const Case &c : {Case{"a day before the task's", QDate(2025, 12, 28).startOfDay(berlin), false},
                          Case{"a later day, warned of", QDate(2026, 9, 28).startOfDay(berlin), true}}) {
        SCOPED_TRACE(c.what);
        // The picker needs the date for its face and the editor needs it for the warning, so both
        // are given the same one.
        picker->setSelectedDate(c.date);
        editor.subtasks().setNewDueDate(c.date);
        // The warning adds to the form's height, so the drawer is sized again and the pending
        // layout events are run before anything is measured.
        drawer.resize(280, drawer.sizeHint().height());
        drainEvents();
        ASSERT_EQ(section->warning()->isVisible(), c.warns);
        // A header narrower than its size hint would have to cut the date short.
        EXPECT_GE(picker->header()->width(), picker->header()->sizeHint().width())
            << picker->header()->caption().toStdString();
        EXPECT_EQ(layoutFaults(*section), QStringList());
    }
}

TEST_F(TaskEditorDrawerTest, AFormTallerThanTheDrawerShowsThatItGoesOnBelow)
{
    store.delay = std::chrono::milliseconds(100);
    editor.present(true, store.items.first(), std::nullopt);
    advance(100);
    QString notes;
    // Twelve lines of notes make the form higher than the drawer may grow.
    for (int i = 0; i < 12; ++i)
        notes += QStringLiteral("A line of notes\n");
    drawer.notesField()->setText(notes);
    drainEvents();
    // As the drawer column places it.
    drawer.resize(280, drawer.sizeHint().height());
    drainEvents();
    // The size hint stops at maxHeight. Only then is there something left to scroll, which the
    // next assertion confirms before the hint is checked.
    ASSERT_EQ(drawer.height(), TaskEditorDrawer::maxHeight);
    QScrollArea *form = drawer.formScroll();
    ASSERT_GT(form->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(scrollHintFaults(*form, *drawer.scrollHint()), QStringList());
    EXPECT_EQ(layoutFaults(drawer), QStringList());

    // At the very end nothing lies below, so the hint has to stop pointing down.
    form->verticalScrollBar()->setValue(form->verticalScrollBar()->maximum());
    EXPECT_EQ(scrollHintFaults(*form, *drawer.scrollHint()), QStringList());
    EXPECT_FALSE(drawer.scrollHint()->pointsDown());
}

} // namespace
