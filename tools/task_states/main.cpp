/*
 * Renders the task list and the task editor drawer off screen into PNG files. Each scene gets its
 * own World, a small in-memory app of clock, store and states, so nothing a scene changes reaches
 * the next. Two helpers carry the scenes: list places the list section on a panel background,
 * editor opens the drawer for a new or an existing task. Both make the world's clock the current
 * one, show the widget, let the scene act on it, measure again and save, and then take the clock
 * back before the world is destroyed.
 */
#include "backend/fake/MemoryTaskStore.h"
#include "base/ManualClock.h"
#include "panel/controls/GlassDatePicker.h"
#include "panel/controls/GlassDropdown.h"
#include "panel/controls/GlassHeaderButton.h"
#include "panel/controls/GlassTextField.h"
#include "panel/theme/Animation.h"
#include "panel/theme/GlassSurface.h"
#include "screens/tasks/SubtaskSectionWidget.h"
#include "screens/tasks/TaskEditor.h"
#include "screens/tasks/TaskEditorDrawer.h"
#include "screens/tasks/TaskListSection.h"
#include "screens/tasks/TaskListView.h"
#include "screens/tasks/TaskListWidget.h"
#include "state/core/StateContext.h"
#include "state/entities/ProjectState.h"
#include "state/tasks/TaskState.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimeZone>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>

// Saves the task screens in each state as DIR/tasks-<state>-<suffix>.png (run
// it once at 100 % and once under QT_SCALE_FACTOR=2). The clock stands on a
// Thursday morning, so the pictures do not change from day to day.
using namespace wenu;

namespace {

// Local time, as a user would read it; World turns it into UTC for the clock.
const QDateTime morning(QDate(2026, 3, 5), QTime(9, 30));

// Start of a day in March 2026, in local time. The clock stands on the 5th, so day(5) is today and
// day(9) the Monday after.
QDateTime day(int dayOfMonth)
{
    return QDate(2026, 3, dayOfMonth).startOfDay();
}

// A plain open task due today. All tasks share one creation time, so that value cannot tell them
// apart in a sort.
Item task(const QString &id, const QString &name, Priority priority = Priority::medium)
{
    Item item{};
    item.id = id;
    item.userId = QStringLiteral("ada");
    item.name = name;
    item.type = ItemType::task;
    item.priority = priority;
    item.createdAt = morning;
    item.calendarDate = day(5);
    return item;
}

Project project(const QString &id, const QString &name)
{
    Project made{};
    made.id = id;
    made.name = name;
    made.status = ProjectStatus::active;
    return made;
}

// The order matters: the editor scenes pick their task by position, such as 2 for the repeating
// one and 3 for the one with a subtask. New tasks are best added at the end.
QList<Item> weekOfTasks()
{
    Item report = task("report", "Write the weekly report", Priority::high);
    report.projectName = "Work";
    report.projectId = "work";
    report.expectedMinutes = 90;
    report.description = "Numbers from the sales sheet first.";
    Item dentist = task("dentist", "Call the dentist", Priority::low);
    dentist.expectedMinutes = 10;
    Item plants = task("plants", "Water the plants");
    plants.recurring = true;
    plants.type = ItemType::recurring;
    // A repeating task is planned by days of the week, so the date that task() filled in is
    // removed below.
    plants.consistencyDays = {1, 4};
    plants.calendarDate.reset();
    plants.projectName = "Home";
    plants.projectId = "home";
    Item slides = task("slides",
                       "Prepare the slides for Friday's review with the whole design team and the two "
                       "new people from research",
                       Priority::high);
    slides.projectName = "Work";
    slides.projectId = "work";
    slides.expectedMinutes = 120;
    Item outline = task("outline", "Outline the talk");
    // Makes this a subtask of "slides". The parent's name is stored next to the id, so the two
    // must be kept in step by hand.
    outline.parentItemId = "slides";
    outline.parentTaskName = slides.name;
    outline.expectedMinutes = 30;
    Item groceries = task("groceries", "Buy groceries", Priority::low);
    groceries.complete = true;
    Item taxes = task("taxes", "File the tax return", Priority::high);
    taxes.calendarDate = day(9);
    Item run = task("run", "Morning run");
    run.complete = true;
    run.type = ItemType::recurring;
    // A finished occurrence, tied to the repeating task "plants" by its id.
    run.parentRecurringId = "plants";
    return {report, dentist, plants, slides, outline, groceries, taxes, run};
}

// Names and projects that are hard to lay out: very long, empty, right to left, or built from
// several code points per visible sign.
QList<Item> oddTasks()
{
    // The underscore is there because long is a keyword. The name has no spaces, so it cannot be
    // wrapped between words.
    Item long_ = task("long", QString(10000, QChar(u'w')));
    Item emoji = task("emoji", QStringLiteral("Plan the 🎉 party 🎂🎈 with 👩‍👩‍👧‍👦"));
    emoji.projectName = QStringLiteral("Family 👪");
    // Marks that combine with the letter before them: the last word has five characters for four
    // visible letters, so cutting by length could split a letter from its accent.
    Item marks = task("marks", QStringLiteral("Zalgo t\u0336\u0335e\u0334\u0337x\u0338t and cafe\u0301"));
    Item rtl = task("rtl", QStringLiteral("לקנות חלב ולחם לשבת"), Priority::low);
    rtl.projectName = QStringLiteral("בית");
    Item empty = task("empty", QString());
    empty.expectedMinutes = 0;
    // Not empty for isEmpty(), yet nothing of it can be seen in the row.
    Item spaces = task("spaces", QStringLiteral("   "));
    Item longProject = task("longproject", QStringLiteral("Renew the passport"));
    longProject.projectName = QString(300, QChar(u'P'));
    // No task in this list has this id, so the parent is known just by the name stored below.
    longProject.parentItemId = "x";
    longProject.parentTaskName = QString(200, QChar(u'Q'));
    return {long_, emoji, marks, rtl, empty, spaces, longProject};
}

// Lets pending layouts, repaints and finished coroutines run before a widget is measured or drawn.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The full panel's glass behind the section, as the panel shows it.
class PanelBacking : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        // Half a pixel in on each side, so that an outline drawn along the edge stays inside the
        // widget: a width of 320 gives a card from 0.5 to 319.5.
        QPainter painter(this);
        paintGlassCard(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 22);
    }
};

bool save(QWidget &screen, const QSize &size, const QString &path)
{
    screen.setAttribute(Qt::WA_DontShowOnScreen);
    screen.resize(size);
    screen.show();
    settle();
    screen.resize(size.width(), screen.sizeHint().height() > 0 ? qMax(size.height(), 0) : size.height());
    settle();
    const qreal scale = screen.devicePixelRatioF();
    // Taken from the widget's actual size, which a minimum size can make larger than the requested
    // one.
    QPixmap picture((screen.size() + QSize(16, 16)) * scale);
    picture.setDevicePixelRatio(scale);
    picture.fill(QColor(11, 12, 16));
    // The screen's own rounded glass over the dark backdrop, without a window background.
    screen.render(&picture, QPoint(8, 8), QRegion(), QWidget::DrawChildren);
    const bool saved = picture.save(path);
    if (!saved)
        std::fprintf(stderr, "Could not save %s\n", qPrintable(path));
    return saved;
}

// The order of the members is the order in which they are built: the store and the context need
// the clock, and both states need the store and the context. Destruction runs the other way round,
// so nothing loses what it refers to.
struct World
{
    ManualClock clock{morning.toUTC()};
    MemoryTaskStore store{clock};
    StateContext context{clock, [](const QString &) {}};
    TaskState tasks{store, context};
    ProjectState projects{store, context};
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption out("out", "Folder of the pictures.", "DIR");
    QCommandLineOption suffix("suffix", "Ends every file name, e.g. 100 or 200.", "TEXT", "100");
    parser.addOption(out);
    parser.addOption(suffix);
    parser.process(app);
    AnimatedValue::setAnimationsEnabled(false);

    const QDir folder(parser.value(out).isEmpty() ? QStringLiteral(".") : parser.value(out));
    const auto path = [&](const char *state) {
        return folder.filePath(QStringLiteral("tasks-%1-%2.png").arg(state, parser.value(suffix)));
    };
    bool ok = true;

    // The section inside the panel's padding, as tall as it wants to be.
    const auto list = [&](const char *state, const QList<Item> &items,
                          const std::function<void(World &, TaskListSection &, TaskListWidget &)> &arrange) {
        // Declared first, so it outlives the section and the widgets below, which refer to its
        // states.
        World world;
        // Code that asks for the current clock instead of being handed one gets the fixed time
        // too. The pointer leads to a local object and is therefore cleared at the end.
        Clock::setCurrent(&world.clock);
        // Puts the tasks straight into the state; the store stays empty in the list scenes.
        world.tasks.showLoadedTasks(items);
        TaskListSection section(world.tasks, {[](const Item &) {}, [](const Item &, bool) {}, {}}, world.clock);
        PanelBacking backing;
        // The layout below hands the widget to backing, which deletes it. backing is declared
        // after the section, so the widget goes first.
        auto *widget = new TaskListWidget(section);
        auto *layout = new QVBoxLayout(&backing);
        layout->setContentsMargins(16, 16, 16, 16);
        layout->addWidget(widget);
        // Takes up spare height, so that the list stays at the top and is not stretched.
        layout->addStretch();
        backing.setAttribute(Qt::WA_DontShowOnScreen);
        backing.resize(320, 200);
        // Shown before the scene acts, because a scene such as the drag asks for the position of
        // rows. The height of 200 is provisional.
        backing.show();
        settle();
        arrange(world, section, *widget);
        settle();
        // Measured after the scene, since an open calendar or a filter changes the height. The
        // margins are included: of the 320 across, 288 remain for the list.
        backing.resize(320, layout->totalHeightForWidth(320));
        ok = save(backing, backing.size(), path(state)) && ok;
        Clock::setCurrent(nullptr);
    };
    const auto nothing = [](World &, TaskListSection &, TaskListWidget &) {};

    list("list", weekOfTasks(), [](World &, TaskListSection &section, TaskListWidget &) {
        section.setEditingTaskId(QStringLiteral("dentist"));
    });
    list("filter-day", weekOfTasks(),
         [](World &world, TaskListSection &, TaskListWidget &) { world.tasks.setTasksCalendarExpanded(true); });
    // Two taps set both ends of a range, 4 and 10, with today between them.
    list("filter-range", weekOfTasks(), [](World &world, TaskListSection &section, TaskListWidget &) {
        world.tasks.setTasksCalendarExpanded(true);
        section.tapDay(4);
        section.tapDay(10);
    });
    // One tap and a hover: the range begins at 12 and its other end still follows the pointer,
    // here at 17.
    list("filter-picking", weekOfTasks(), [](World &world, TaskListSection &section, TaskListWidget &) {
        world.tasks.setTasksCalendarExpanded(true);
        section.tapDay(12);
        section.hoverDay(17);
    });
    list("completed", weekOfTasks(), [](World &world, TaskListSection &section, TaskListWidget &) {
        world.tasks.setTasksCalendarExpanded(true);
        section.selectFilterMode(TaskFilterMode::complete);
    });
    list("recurring", weekOfTasks(), [](World &world, TaskListSection &section, TaskListWidget &) {
        world.tasks.setTasksCalendarExpanded(true);
        section.selectFilterMode(TaskFilterMode::recurring);
    });
    list("empty", {}, nothing);
    // The task itself stays open in the state; just the passing look of being completed is set.
    list("completing", weekOfTasks(), [](World &, TaskListSection &section, TaskListWidget &) {
        section.setTransientCompleted({QStringLiteral("dentist")});
    });
    list("dragging", weekOfTasks(), [](World &, TaskListSection &, TaskListWidget &widget) {
        TaskListView *view = widget.list();
        // Drags the row at index 3 up to the one at index 1, ending 6 pixels below that row's
        // middle.
        const QPoint from = view->rowRect(3).center();
        const QPoint to = view->rowRect(1).center() + QPoint(0, 6);
        // No release event follows, so the row is still being dragged when the picture is taken.
        QMouseEvent press(QEvent::MouseButtonPress, from, view->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(view, &press);
        // A short move of 12 pixels comes first, more than Qt's usual drag distance of 10, and
        // then the jump to the target.
        for (const QPoint &at : {from + QPoint(0, -12), to}) {
            // By Qt's convention a move names no button as its cause, but lists the left one as
            // held down.
            QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(view, &move);
        }
    });
    list("odd-input", oddTasks(), nothing);

    // The drawer at its own size, as the drawer column shows it.
    const auto editor = [&](const char *state, const std::optional<Item> &edited,
                            const std::function<void(World &, TaskEditor &, TaskEditorDrawer &)> &arrange) {
        World world;
        Clock::setCurrent(&world.clock);
        // Unlike in the list scenes the store is filled as well, so that what the editor looks up
        // or saves there matches the state.
        world.store.items = weekOfTasks();
        // "garden" belongs to no task, so the picker offers a project besides those in use.
        world.store.projects = {project("work", "Work"), project("home", "Home"), project("garden", "Garden")};
        world.tasks.showLoadedTasks(world.store.items);
        TaskEditor logic(world.tasks, world.projects, {[] {}, [] {}, [](const Item &) {}}, world.clock);
        TaskEditorDrawer drawer(logic);
        // Called once the drawer exists, so that the drawer sees the change. Without an edited
        // task the form is for a new one.
        logic.present(true, edited, std::nullopt);
        drawer.setAttribute(Qt::WA_DontShowOnScreen);
        drawer.resize(drawer.sizeHint());
        drawer.show();
        settle();
        arrange(world, logic, drawer);
        settle();
        // The hint is read again here because the scene may have opened a part of the form; the
        // width stays at 280.
        ok = save(drawer, QSize(280, drawer.sizeHint().height()), path(state)) && ok;
        Clock::setCurrent(nullptr);
    };
    // Built by the same function as the store's content, so the ids agree and the editor can find
    // the task among the loaded ones.
    const QList<Item> items = weekOfTasks();
    const auto none = [](World &, TaskEditor &, TaskEditorDrawer &) {};
    editor("editor-add", std::nullopt, none);
    editor("editor-edit", items[0], none);
    editor("editor-recurring", items[2], none);
    editor("editor-subtask", items[4], none);
    editor("editor-subtasks", items[3], [](World &, TaskEditor &logic, TaskEditorDrawer &drawer) {
        // The form is opened first, so that its name field and date picker are there to be filled.
        logic.subtasks().toggleAddForm();
        drawer.subtaskSection()->nameField()->setText(QStringLiteral("Draft the outline"));
        logic.subtasks().setNewDueDate(day(7));
        // The date is given to the logic and to the picker, so that both hold the same day.
        drawer.subtaskSection()->dueDatePicker()->setSelectedDate(day(7));
        // The scroll bar learns its new maximum when the larger form has been laid out; without
        // this the view would stop short of the end.
        settle();
        QScrollBar *bar = drawer.formScroll()->verticalScrollBar();
        bar->setValue(bar->maximum());
    });
    editor("editor-project-open", items[0],
           [](World &, TaskEditor &, TaskEditorDrawer &drawer) { drawer.projectPicker()->header()->click(); });
    editor("editor-saving", items[1], [](World &world, TaskEditor &logic, TaskEditorDrawer &) {
        // A save never returns while the picture is taken.
        world.store.delay = std::chrono::hours(1);
        // Comes after the delay is set, so the save is still pending when the drawer is drawn.
        logic.submit();
    });
    return ok ? 0 : 1;
}
