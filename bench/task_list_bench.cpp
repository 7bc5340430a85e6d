// Frame times of the full panel's task list with 10,000 tasks: opening it,
// changing its filter, scrolling through it, painting the rows in view again
// and dragging a row across it.
// Run by hand, under Xvfb or on the offscreen platform:
//   xvfb-run -s "-screen 0 1920x1080x24" build/bench/task_list_bench [rounds]
// A frame is one step's own work (the filter change, the scroll, the pointer
// move) with the layout and painting it causes, done at once as the event loop
// would before the next vertical blank. Wall time counts the waits of a busy
// machine too; the thread's CPU time is the frame's own work.

#include "backend/fake/MemoryTaskStore.h"
#include "base/SystemClock.h"
#include "bench/FrameTime.h"
#include "bench/PanelColumnWindow.h"
#include "screens/tasks/TaskListSection.h"
#include "screens/tasks/TaskListView.h"
#include "screens/tasks/TaskListWidget.h"
#include "state/core/StateContext.h"
#include "state/tasks/TaskState.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

using namespace wenu;

namespace {

constexpr int taskCount = 10000;

using bench::FrameTime;

// The user's tasks, all on today, so every one of them is listed: names of
// every length, some with projects, estimates, recurrence and parents.
QList<Item> tasksOfToday(const QDateTime &now)
{
    const QStringList words{"Write",   "the",    "weekly", "report",   "call",   "dentist", "water",  "plants",
                            "prepare", "slides", "for",    "Friday's", "review", "with",    "design", "team"};
    // Instants in UTC, as the program reads them from the backend: a local-time
    // date costs a zone lookup each time it is read as an instant.
    const QDateTime created = now.toUTC();
    const QDateTime today = now.date().startOfDay().toUTC();
    QList<Item> items;
    items.reserve(taskCount);
    for (int i = 0; i < taskCount; ++i) {
        Item item{};
        item.id = QStringLiteral("task-%1").arg(i);
        item.userId = QStringLiteral("ada");
        QStringList name;
        for (int w = 0; w < 2 + i % 9; ++w)
            name << words[(i * 7 + w * 3) % words.size()];
        item.name = name.join(' ') + QStringLiteral(" #%1").arg(i);
        item.type = ItemType::task;
        item.priority = Priority(i % 3);
        item.createdAt = created;
        item.calendarDate = today;
        item.sortIndex = (i + 1) * 10000;
        if (i % 3 == 0)
            item.projectName = QStringLiteral("Project %1").arg(i % 40);
        if (i % 4 == 0)
            item.expectedMinutes = 15 * (i % 9);
        if (i % 50 == 0)
            item.recurring = true;
        if (i % 25 == 1) {
            item.parentItemId = QStringLiteral("task-%1").arg(i - 1);
            item.parentTaskName = items.last().name;
        }
        item.complete = i % 10 == 9;
        items.append(item);
    }
    return items;
}

void send(QWidget *target, QEvent::Type type, const QPoint &at)
{
    QMouseEvent event(type, at, target->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    SystemClock clock;
    Clock::setCurrent(&clock);
    MemoryTaskStore store(clock);
    StateContext context{clock, [](const QString &message) { std::fprintf(stderr, "%s\n", qPrintable(message)); }};
    TaskState tasks(store, context);
    const QList<Item> items = tasksOfToday(clock.now().toLocalTime());
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    std::map<std::string, std::vector<FrameTime>> frames;
    const auto record = [&frames](const char *phase, FrameTime frame) { frames[phase].push_back(frame); };

    for (int round = 0; round < rounds; ++round) {
        tasks.showLoadedTasks({});
        tasks.setTasksShowCompleted(false);
        tasks.setTasksCalendarExpanded(true);
        tasks.setTasksSelectedDate(clock.now());
        tasks.setTasksRangeEndDate(std::nullopt);
        TaskListSection section(
            tasks, {[](const Item &) {}, [](const Item &, bool) {}, [](const QString &, qsizetype) {}}, clock);
        auto *list = new TaskListWidget(section);
        bench::PanelColumnWindow window(list);
        window.showAndSettle();

        // The state's list arrives: the rows are made, laid out and the first screenful painted.
        record("open (10,000 tasks arrive)", bench::timedFrame([&] { tasks.showLoadedTasks(items); }));

        record("filter: completed", bench::timedFrame([&] { section.selectFilterMode(TaskFilterMode::complete); }));
        record("filter: open again", bench::timedFrame([&] { section.selectFilterMode(TaskFilterMode::incomplete); }));
        record("filter: another day", bench::timedFrame([&] { section.tapDay(1); }));
        record("filter: today again",
               bench::timedFrame([&] { section.tapDay(clock.now().toLocalTime().date().day()); }));
        record("filter: recurring", bench::timedFrame([&] { section.selectFilterMode(TaskFilterMode::recurring); }));
        record("filter: open again", bench::timedFrame([&] { section.selectFilterMode(TaskFilterMode::incomplete); }));

        // Scrolling 48 points a frame, about a fast flick, over 250 frames.
        QScrollBar *bar = window.verticalScrollBar();
        for (int i = 0; i < 250; ++i)
            record("scroll", bench::timedFrame([&] { bar->setValue(bar->value() + 48); }));

        // The rows in view painted again whole, as in the translucent panel,
        // where a scroll or a changed row cannot reuse what is on screen.
        TaskListView *view = list->list();
        for (int i = 0; i < 100; ++i)
            record("rows in view repainted",
                   bench::timedFrame([&] { view->update(view->visibleRegion().boundingRect()); }));

        // A row dragged down the list a few points a frame, the view following.
        const QPoint start = view->mapFrom(window.widget(), QPoint(100, bar->value() + 200));
        record("drag", bench::timedFrame([&] { send(view, QEvent::MouseButtonPress, start); }));
        QPoint at = start;
        for (int i = 0; i < 200; ++i) {
            at += QPoint(0, 6);
            bar->setValue(bar->value() + 6);
            record("drag", bench::timedFrame([&] { send(view, QEvent::MouseMove, at); }));
        }
        record("drag", bench::timedFrame([&] { send(view, QEvent::MouseButtonRelease, at); }));
    }

    std::printf("%-28s %7s %10s %10s %10s %10s\n", "phase", "frames", "worst ms", "median ms", "worst cpu",
                "median cpu");
    double worstWall = 0;
    double worstCpu = 0;
    for (const auto &[phase, list] : frames) {
        std::vector<double> wall;
        std::vector<double> cpu;
        for (const FrameTime &frame : list) {
            wall.push_back(frame.wallMs);
            cpu.push_back(frame.cpuMs);
        }
        std::sort(wall.begin(), wall.end());
        std::sort(cpu.begin(), cpu.end());
        worstWall = std::max(worstWall, wall.back());
        worstCpu = std::max(worstCpu, cpu.back());
        std::printf("%-28s %7zu %10.2f %10.2f %10.2f %10.2f\n", phase.c_str(), wall.size(), wall.back(),
                    wall[wall.size() / 2], cpu.back(), cpu[cpu.size() / 2]);
    }
    std::printf("worst frame: %.2f ms wall, %.2f ms cpu (goal: 16 ms)\n", worstWall, worstCpu);
    Clock::setCurrent(nullptr);
    return 0;
}
