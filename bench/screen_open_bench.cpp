// The real program's full panel, signed in on the devstack with many tasks
// (10,000 unless told: 1,000 and 50,000 are the other sizes the goals name),
// twelve projects and a month of work sessions, watched from another X
// connection as a desktop's other programs see it (bench/FrameWatch.h): a
// ping every 5 ms that the GUI thread answers (its longest round trip is the
// longest stall) and the window's damage events (its frames). Each screen
// and drawer is opened by a click through XTEST on its control, as a person
// opens it: the first frame is the first damage after the button's release
// outside the button itself, and the stall the longest round trip in the 1.5 s
// after it; then it is closed again. Last the tasks reload three times and
// the task list scrolls by the wheel for three seconds. Goals: the first frame
// within 16.7 ms of the press, no stall over 16.7 ms.
//
// Run under an X server with a session bus, e.g.:
//   xvfb-run -a -s "-screen 0 1920x1080x24" tests/shell/with-session-bus.sh build/bench/screen_open_bench [tasks
//   [rounds]]

#include "bench/FrameWatch.h"
#include "bench/MonotonicMicroseconds.h"
#include "bench/SignedInPanel.h"

#include "panel/controls/PaintedControls.h"
#include "panel/shell/ContentView.h"
#include "screens/tasks/TaskListView.h"
#include "shell/window/PanelWidget.h"
#include "state/AppState.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QSet>
#include <QTimer>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <vector>

using namespace wenu;
using bench::nowMicroseconds;
using bench::runFor;

namespace {

constexpr int settleMs = 1500;

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(u' ', 0, 2) : QString();
}

// Twelve projects, a month of work sessions and count open tasks without a day
// (so all are listed today), two thirds of them in a project.
void seed(const Devstack &dev, const Devstack::User &user, int count)
{
    dev.sql(QStringLiteral("INSERT INTO public.projects (user_id, name, description) "
                           "SELECT ?::uuid, 'Project ' || g, 'Goals of project ' || g FROM generate_series(1, 12) g"),
            {user.id});
    dev.sql(QStringLiteral("WITH p AS (SELECT array_agg(id ORDER BY name) AS ids FROM public.projects "
                           "           WHERE user_id = ?::uuid) "
                           "INSERT INTO public.items (user_id, type, name, description, priority, sort_index, "
                           "    project_id, complete) "
                           "SELECT ?::uuid, 'task', 'Task ' || g || ' of the quarterly plan', "
                           "       CASE WHEN g % 2 = 0 THEN 'Details of task ' || g END, 1 + g % 3, g, "
                           "       CASE WHEN g % 3 <> 0 THEN p.ids[1 + g % 12] END, g % 7 = 0 "
                           "FROM generate_series(1, ?::int) g, p"),
            {user.id, user.id, count});
    dev.sql(QStringLiteral("INSERT INTO public.work_sessions (user_id, name, start_time, end_time, "
                           "    duration_seconds) "
                           "SELECT ?::uuid, 'Session ' || g, now() - g * interval '7 hours', "
                           "       now() - g * interval '7 hours' + interval '50 minutes', 3000 "
                           "FROM generate_series(1, 100) g"),
            {user.id});
    dev.sql(QStringLiteral("UPDATE public.profiles SET desktop_onboarding_completed = true WHERE user_id = ?::uuid"),
            {user.id});
}

// A control as a person sees it: a showing widget named name (its accessible
// name or its button text), else a painted control of that name.
std::optional<QRect> globalRectOf(QWidget &top, const QString &name)
{
    const QList<QWidget *> widgets = top.findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (!widget->isVisible())
            continue;
        const auto *button = qobject_cast<QAbstractButton *>(widget);
        if (widget->accessibleName() == name || (button && button->text() == name))
            return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    }
    for (QWidget *widget : widgets) {
        auto *painted = dynamic_cast<PaintedControls *>(widget);
        if (!painted || !widget->isVisible())
            continue;
        const QStringList keys = painted->paintedChildren({});
        for (qsizetype i = 0; i < std::min<qsizetype>(keys.size(), 200); ++i) {
            const std::optional<PaintedControl> control = painted->paintedControl(keys[i]);
            if (control && control->name == name)
                return QRect(widget->mapToGlobal(control->rect.topLeft()), control->rect.size());
        }
    }
    return std::nullopt;
}

// Clicks and keys through XTEST, as the pointer and keyboard send them.
class Input
{
public:
    Input()
        : m_display(XOpenDisplay(nullptr))
    { }
    ~Input()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool isOpen() const { return m_display; }

    void moveTo(QPoint point)
    {
        XTestFakeMotionEvent(m_display, -1, point.x(), point.y(), 0);
        XFlush(m_display);
    }
    // The press and the release; when the release went out.
    qint64 click()
    {
        XTestFakeButtonEvent(m_display, 1, True, 0);
        XFlush(m_display);
        runFor(30);
        XTestFakeButtonEvent(m_display, 1, False, 0);
        XFlush(m_display);
        return nowMicroseconds();
    }
    void wheel(bool down)
    {
        const unsigned button = down ? 5 : 4;
        XTestFakeButtonEvent(m_display, button, True, 0);
        XTestFakeButtonEvent(m_display, button, False, 0);
        XFlush(m_display);
    }
    void key(KeySym symbol)
    {
        const KeyCode code = XKeysymToKeycode(m_display, symbol);
        XTestFakeKeyEvent(m_display, code, True, 0);
        XTestFakeKeyEvent(m_display, code, False, 0);
        XFlush(m_display);
    }

private:
    Display *m_display;
};

struct Figures
{
    std::vector<double> firstFrameMs; // -1: none came
    std::vector<double> stallMs;
};

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One screen or drawer and how a person opens and leaves it.
struct Step
{
    const char *what;
    QString opener;
    std::function<void()> beforehand; // not timed: what leads to the opener
    std::function<void()> close;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int taskCount = argc > 1 ? std::max(1, atoi(argv[1])) : 10'000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    const QString loadBefore = loadAverage();

    Devstack dev;
    const Devstack::User user = dev.createUser(QStringLiteral("screens@example.test"));
    seed(dev, user, taskCount);
    bench::SignedInPanel signedIn;
    if (!signedIn.start(dev, user, argv[0], taskCount))
        return 1;
    DesktopProgram &program = signedIn.program();
    AppState &state = signedIn.state();
    PanelWidget &panel = signedIn.panel();
    TaskListView *list = &signedIn.list();
    runFor(2000); // the panel's opening and the loads after sign-in

    Input input;
    bench::FrameWatch watch(xcb_window_t(panel.windowHandle()->winId()));
    if (!input.isOpen() || !watch.isWatching()) {
        std::fprintf(stderr, "no X server to click and watch on\n");
        return 1;
    }
    const QPoint windowOrigin = panel.windowHandle()->position();

    // Leaving a screen is not timed: the state closes them all.
    NavigationState &navigation = state.navigationState();
    const auto close = [&] {
        navigation.closeAllDrawers();
        navigation.setIsShowingTaskStats(false);
        navigation.setIsShowingWorkSessionStats(false);
        navigation.setIsShowingAccountSettings(false);
        program.view()->setShowingChat(false);
        runFor(800);
    };
    // The screens below the task list are reached with it shut.
    const auto sections = [&](bool tasksOpen) {
        QSet<CollapsibleSection> open{CollapsibleSection::workSessions, CollapsibleSection::projects};
        if (tasksOpen)
            open.insert(CollapsibleSection::tasks);
        navigation.setExpandedSections(open);
        runFor(800);
    };
    sections(true);

    const QString firstTask = state.taskState().tasks().first().name;
    // The screens reached with the task list open, then those below it, with it shut.
    const std::vector<Step> steps{
        {"task editor (Add task)", QStringLiteral("Add task"), {}, close},
        {"task editor (a task's row)", firstTask, {}, close},
        {"task statistics", QStringLiteral("Task statistics"), {}, close},
        {"account settings", QStringLiteral("Account settings"), {}, close},
        {"chat", QStringLiteral("Chat"), {}, close},
        {"project detail (Project 1)", QStringLiteral("Project 1"), [&] { sections(false); }, close},
        {"project add", QStringLiteral("Add project"), {}, close},
        {"distraction settings", QStringLiteral("Distraction settings"), {}, close},
        {"work-session statistics", QStringLiteral("Work session statistics"), {}, close},
    };

    std::map<const char *, Figures> figures;
    for (int round = 0; round < rounds; ++round) {
        for (const Step &step : steps) {
            if (step.beforehand)
                step.beforehand();
            const std::optional<QRect> control = globalRectOf(panel, step.opener);
            if (!control) {
                std::fprintf(stderr, "no control \"%s\" shows\n", qUtf8Printable(step.opener));
                figures[step.what].firstFrameMs.push_back(-1);
                continue;
            }
            input.moveTo(control->center());
            runFor(300); // its hover look
            const qint64 released = input.click();
            runFor(settleMs);
            const qint64 frame = watch.firstDamageAfterUs(released, control->translated(-windowOrigin));
            figures[step.what].firstFrameMs.push_back(frame < 0 ? -1 : double(frame - released) / 1000);
            if (qEnvironmentVariableIsSet("WENU_BENCH_TRACE")) {
                std::printf("%s: button %d,%d %dx%d\n", step.what, control->x() - windowOrigin.x(),
                            control->y() - windowOrigin.y(), control->width(), control->height());
                for (const bench::FrameWatch::Ping &ping : watch.pings(released - 20'000, released + 120'000))
                    std::printf("  ping %+.1f ms: %.1f ms\n", double(ping.sentUs - released) / 1000,
                                double(ping.roundTripUs) / 1000);
                for (const bench::FrameWatch::Damage &damage : watch.damages(released - 50'000, released + 120'000))
                    std::printf("  %+.1f ms %d,%d %dx%d\n", double(damage.atUs - released) / 1000, damage.area.x(),
                                damage.area.y(), damage.area.width(), damage.area.height());
            }
            figures[step.what].stallMs.push_back(
                double(watch.longestRoundTripUs(released, released + qint64(settleMs) * 1000)) / 1000);
            step.close();
        }
        sections(true);
    }

    // Reloads and scrolling, the panel showing the task list.
    Figures reload;
    for (int i = 0; i < 3 * rounds; ++i) {
        const qint64 start = nowMicroseconds();
        QCoro::waitFor(state.taskState().refreshTasks());
        runFor(500);
        reload.stallMs.push_back(double(watch.longestRoundTripUs(start, nowMicroseconds())) / 1000);
    }
    Figures scroll;
    const QRect listArea(list->mapToGlobal(QPoint(0, 0)), list->visibleRegion().boundingRect().size());
    input.moveTo(listArea.center());
    runFor(300);
    int scrollFrames = 0;
    for (int round = 0; round < rounds; ++round) {
        const qint64 start = nowMicroseconds();
        QTimer step;
        step.setTimerType(Qt::PreciseTimer);
        int ticks = 0;
        QObject::connect(&step, &QTimer::timeout, [&] { input.wheel((ticks++ / 60) % 2 == 0); });
        step.start(16);
        runFor(3000);
        step.stop();
        scroll.stallMs.push_back(double(watch.longestRoundTripUs(start, nowMicroseconds())) / 1000);
        scrollFrames += watch.damagesBetween(start, nowMicroseconds());
        runFor(500);
    }

    std::printf("%d tasks in the state, %d rounds, load average %s before, %s after\n",
                int(state.taskState().tasks().size()), rounds, qPrintable(loadBefore), qPrintable(loadAverage()));
    std::printf("%-30s %22s %26s\n", "", "first frame (median, max)", "longest stall (median, max)");
    const auto line = [](const char *what, const Figures &f) {
        std::vector<double> frames = f.firstFrameMs;
        const bool missed = std::count(frames.begin(), frames.end(), -1.0) > 0;
        std::string first = "—";
        if (!frames.empty()) {
            char text[64];
            std::snprintf(text, sizeof text, "%s%.1f, %.1f ms", missed ? "(some none) " : "", median(frames),
                          *std::max_element(frames.begin(), frames.end()));
            first = text;
        }
        std::printf("  %-28s %22s %15.1f, %.1f ms\n", what, first.c_str(), median(f.stallMs),
                    f.stallMs.empty() ? 0.0 : *std::max_element(f.stallMs.begin(), f.stallMs.end()));
    };
    for (const Step &step : steps)
        line(step.what, figures[step.what]);
    line("reload of the tasks", reload);
    line("scrolling the task list", scroll);
    std::printf("  (scrolling: %d damage events in %d s)\n", scrollFrames, 3 * rounds);
    std::printf("goals: first frame within 16.7 ms, no stall over 16.7 ms\n");
    return 0;
}
