// The real program's full panel, signed in with 10,000 tasks on the devstack:
// the time between the panel window's frames while an animation runs on it
// (a 16 ms animation repainting one pixel, as any of the panel's animations
// would), first with nothing else going on, then while the tasks are reloaded,
// while the task list is scrolled 48 points every 16 ms, and while the panel
// closes and opens again. For each phase it prints the median, 99th percentile
// and longest gap, the gaps over 16.7 ms (a frame late) and over 33.4 ms (one
// lost), the main thread's CPU time, and for the longest gaps the event
// deliveries of 2 ms or more that ran during them.
//
// Run under an X server with a session bus, e.g.:
//   xvfb-run -a -s "-screen 0 1920x1080x24" tests/shell/with-session-bus.sh build/bench/panel_frames_bench [reloads]

#include "bench/FrameTime.h"
#include "bench/MonotonicMicroseconds.h"
#include "bench/SignedInPanel.h"
#include "bench/TenThousandTasks.h"

#include "screens/tasks/TaskListView.h"
#include "shell/window/PanelWidget.h"
#include "state/AppState.h"

#include <QApplication>
#include <QEventLoop>
#include <QMetaEnum>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QVariantAnimation>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace wenu;
using wenu::bench::nowMicroseconds;
using wenu::bench::runFor;

namespace {

// One event delivery that took a while: what received it and what it was.
struct Delivery
{
    qint64 startUs;
    qint64 tookUs;
    int depth;
    const char *receiver;
    const char *receiverParent;
    QEvent::Type type;
};

// Times the frames of one window (the end of each update request it handles)
// and, while recording, every event delivery of 2 ms or more on the main thread.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;

    // The window's frames come as update requests to the widget or to its window.
    QObject *framed = nullptr;
    QObject *framedWindow = nullptr;
    bool recording = false;
    std::vector<qint64> frameEndsUs;
    std::vector<Delivery> slow;

    // Work of the benchmark's own in between: no gap spans it.
    void pause()
    {
        recording = false;
        frameEndsUs.push_back(-1);
    }

    bool notify(QObject *receiver, QEvent *event) override
    {
        // Qt calls this on every thread; only the main thread's work delays a frame.
        if (QThread::currentThread() != thread() || !recording)
            return QApplication::notify(receiver, event);
        // Read before the delivery, which may delete the receiver.
        const char *name = receiver->metaObject()->className();
        const char *parent = receiver->parent() ? receiver->parent()->metaObject()->className() : "";
        const QEvent::Type type = event->type();
        const bool frame = (receiver == framed || receiver == framedWindow) && type == QEvent::UpdateRequest;
        const qint64 start = nowMicroseconds();
        ++m_depth;
        const bool result = QApplication::notify(receiver, event);
        --m_depth;
        const qint64 end = nowMicroseconds();
        if (frame)
            frameEndsUs.push_back(end);
        if (end - start >= 2000 && slow.size() < 100'000)
            slow.push_back({start, end - start, m_depth, name, parent, type});
        return result;
    }

private:
    int m_depth = 0;
};

const char *eventName(QEvent::Type type)
{
    static const QMetaEnum types = QMetaEnum::fromType<QEvent::Type>();
    const char *name = types.valueToKey(type);
    return name ? name : "user event";
}

double percentile(std::vector<double> sorted, double p)
{
    if (sorted.empty())
        return 0;
    return sorted[std::min(sorted.size() - 1, size_t(p * double(sorted.size())))];
}

// Records a phase's frames; prints its figures when the phase ends.
void phase(TimedApplication &app, const char *name, const std::function<void()> &work)
{
    app.frameEndsUs.clear();
    app.slow.clear();
    app.recording = true;
    const double cpuStart = bench::threadCpuMs();
    const qint64 wallStart = nowMicroseconds();
    work();
    const double cpuMs = bench::threadCpuMs() - cpuStart;
    const double wallMs = double(nowMicroseconds() - wallStart) / 1000;
    app.recording = false;

    struct Gap
    {
        qint64 fromUs;
        qint64 toUs;
        double ms() const { return double(toUs - fromUs) / 1000; }
    };
    std::vector<Gap> gaps;
    size_t frames = 0;
    for (size_t i = 0; i < app.frameEndsUs.size(); ++i) {
        frames += app.frameEndsUs[i] >= 0 ? 1 : 0;
        if (i > 0 && app.frameEndsUs[i - 1] >= 0 && app.frameEndsUs[i] >= 0)
            gaps.push_back({app.frameEndsUs[i - 1], app.frameEndsUs[i]});
    }
    std::vector<double> lengths;
    for (const Gap &gap : gaps)
        lengths.push_back(gap.ms());
    std::sort(lengths.begin(), lengths.end());
    const auto over = [&lengths](double ms) {
        return std::count_if(lengths.begin(), lengths.end(), [ms](double l) { return l > ms; });
    };
    std::printf("\n%s: %zu frames in %.0f ms, main thread CPU %.0f ms\n", name, frames, wallMs, cpuMs);
    std::printf("  gap p50 %.1f ms, p99 %.1f ms, max %.1f ms; over 16.7 ms: %ld, over 33.4 ms: %ld\n",
                percentile(lengths, 0.5), percentile(lengths, 0.99), lengths.empty() ? 0 : lengths.back(),
                long(over(16.7)), long(over(33.4)));

    // The longest piece of work of the phase that is not the panel's own (its
    // frames and their shape): what else held the main thread at once, such as
    // a reload's hand-back.
    const char *panelClass = app.framed->metaObject()->className();
    const Delivery *longestOther = nullptr;
    for (const Delivery &d : app.slow) {
        if (d.depth == 0 && d.type != QEvent::UpdateRequest && std::strcmp(d.receiver, panelClass) != 0
            && (!longestOther || d.tookUs > longestOther->tookUs))
            longestOther = &d;
    }
    if (longestOther)
        std::printf("  longest delivery not to the panel: %.1f ms %s to %s\n", double(longestOther->tookUs) / 1000,
                    eventName(longestOther->type), longestOther->receiver);
    else
        std::printf("  longest delivery not to the panel: none of 2 ms or more\n");

    std::sort(gaps.begin(), gaps.end(), [](const Gap &a, const Gap &b) { return a.ms() > b.ms(); });
    for (size_t g = 0; g < std::min<size_t>(3, gaps.size()) && gaps[g].ms() > 16.7; ++g) {
        std::vector<const Delivery *> during;
        for (const Delivery &d : app.slow) {
            if (d.startUs < gaps[g].toUs && d.startUs + d.tookUs > gaps[g].fromUs)
                during.push_back(&d);
        }
        std::sort(during.begin(), during.end(),
                  [](const Delivery *a, const Delivery *b) { return a->tookUs > b->tookUs; });
        std::printf("  gap of %.1f ms:", gaps[g].ms());
        if (during.empty())
            std::printf(" no delivery of 2 ms or more (waiting for a core, or outside events)");
        for (size_t i = 0; i < std::min<size_t>(5, during.size()); ++i) {
            const Delivery &d = *during[i];
            std::printf("%s %.1f ms %s to %s (in %s, depth %d)", i ? ";" : "", double(d.tookUs) / 1000,
                        eventName(d.type), d.receiver, d.receiverParent, d.depth);
        }
        std::printf("\n");
    }
    std::fflush(stdout);
}

QScrollArea *scrollingColumnOf(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(w))
            return area;
    }
    return nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
    TimedApplication app(argc, argv);
    const int reloads = argc > 1 ? std::max(1, atoi(argv[1])) : 3;

    Devstack dev;
    const Devstack::User user = dev.createUser(QStringLiteral("frames@example.test"));
    bench::addTasks(dev, user);
    // Past onboarding, so the full panel shows the task list.
    dev.sql(QStringLiteral("UPDATE public.profiles SET desktop_onboarding_completed = true WHERE user_id = ?::uuid"),
            {user.id});
    bench::SignedInPanel signedIn;
    if (!signedIn.start(dev, user, argv[0], bench::taskCount))
        return 1;
    AppState &state = signedIn.state();
    PanelWidget &panel = signedIn.panel();
    TaskListView *list = &signedIn.list();
    QScrollArea *column = scrollingColumnOf(list);
    if (!column) {
        std::fprintf(stderr, "no task list in the full panel\n");
        return 1;
    }
    runFor(1500); // the panel's opening animation and the first paints
    std::printf("%lld tasks, list %d points tall (column scrolls %d), panel %dx%d\n",
                qlonglong(state.taskState().tasks().size()), list->height(), column->verticalScrollBar()->maximum(),
                panel.width(), panel.height());

    // The frame source: a 16 ms animation repainting one pixel of the panel.
    app.framed = &panel;
    app.framedWindow = panel.windowHandle();
    QVariantAnimation ticker;
    ticker.setStartValue(0.0);
    ticker.setEndValue(1.0);
    ticker.setDuration(1000);
    ticker.setLoopCount(-1);
    QObject::connect(&ticker, &QVariantAnimation::valueChanged, &panel, [&panel] { panel.update(0, 0, 1, 1); });
    ticker.start();
    runFor(200);

    phase(app, "idle (the animation alone)", [] { runFor(3000); });
    // A reload that brings the same rows publishes nothing; one changed row makes it publish them all.
    const auto reloadPhase = [&](const char *name, bool changeARow) {
        phase(app, name, [&] {
            for (int i = 0; i < reloads; ++i) {
                if (changeARow) {
                    app.pause();
                    dev.sql(QStringLiteral("UPDATE public.items SET name = name || '.' WHERE user_id = ?::uuid "
                                           "AND sort_index = ?::int"),
                            {user.id, 1 + i});
                    runFor(100);
                    app.recording = true;
                }
                QCoro::waitFor(state.taskState().refreshTasks());
                runFor(300);
            }
        });
    };
    reloadPhase("reload of the same tasks", false);
    reloadPhase("reload with one task changed", true);
    phase(app, "scrolling the task list", [&] {
        QScrollBar *bar = column->verticalScrollBar();
        int direction = 1;
        QTimer step;
        step.setTimerType(Qt::PreciseTimer);
        QObject::connect(&step, &QTimer::timeout, [&] {
            if ((direction > 0 && bar->value() >= bar->maximum()) || (direction < 0 && bar->value() <= 0))
                direction = -direction;
            bar->setValue(bar->value() + direction * 48);
        });
        step.start(16);
        runFor(5000);
    });
    phase(app, "closing and opening the panel", [&] {
        for (int i = 0; i < 2; ++i) {
            state.navigationState().setPanelMode(PanelMode::closed);
            runFor(800);
            state.navigationState().setPanelMode(PanelMode::full);
            runFor(800);
        }
    });
    ticker.stop();
    return 0;
}
