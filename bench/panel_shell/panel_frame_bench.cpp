// Frame times of the panel shell's animations on their real timers: opening
// and closing the panel, opening and closing a drawer. Run under Xvfb:
//   xvfb-run -s "-screen 0 1920x1080x24" build/bench/panel_shell/panel_frame_bench
// A frame is the handling of one update request of the window: layout,
// painting and the copy to the X server. Wall time counts the waits of a busy
// machine too; the thread's CPU time is the frame's own work.

#include "base/SystemClock.h"
#include "bench/FrameTime.h"
#include "panel/fake/FakeDictation.h"
#include "panel/fake/FakeInsightsFeed.h"
#include "panel/fake/LocalPanelState.h"
#include "panel/fake/StandInDesktop.h"
#include "panel/frame/PanelFrame.h"
#include "panel/placeholders/PlaceholderScreenFactory.h"
#include "panel/ports/InsightsFeed.h"
#include "panel/ports/OnboardingStatus.h"
#include "panel/ports/UpdateStatus.h"
#include "panel/ports/WindowSync.h"
#include "panel/shell/ContentView.h"
#include "panel/shell/DrawerColumn.h"

#include <QApplication>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace wenu;
using namespace wenu::panel;

namespace {

using Frame = bench::FrameTime;

// The window: a painted desktop under the panel, timing every frame.
class TimedWindow : public QWidget
{
public:
    std::vector<Frame> frames;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::UpdateRequest)
            return QWidget::event(event);
        bool handled = false;
        frames.push_back(bench::timed([&] { handled = QWidget::event(event); }));
        return handled;
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintStandInDesktop(painter, rect());
    }
};

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Phase
{
    const char *name;
    std::function<void()> action;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    SystemClock clock;
    Clock::setCurrent(&clock);
    LocalPanelState state(clock);
    state.setProfile(Profile{QStringLiteral("Ada"), 5400});
    WindowSync window;
    window.setVisibleScreenHeight(1060);
    UpdateStatus update;
    FakeInsightsFeed insights;
    FakeDictation dictation;
    dictation.allowed = false;
    ContentView view(ShellServices{state, window, update, insights, dictation, nullptr, clock});
    PlaceholderScreenFactory factory;

    TimedWindow top;
    top.resize(1000, 1080);
    PanelFrame frame(view, factory, &top);
    frame.setGeometry(top.rect());
    state.setIsCheckingSession(false);
    state.setIsAuthenticated(true);
    view.handleAppear();
    top.show();
    runFor(500);

    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const Phase phases[] = {
        {"open panel (closed to mini)",
         [&] {
             window.setIsCursorAtLeftEdge(true);
             view.handleRightSwipe();
         }},
        {"grow panel (mini to full)", [&] { view.handleRightSwipe(); }},
        {"open drawer", [&] { view.drawers().requestDrawer(PendingDrawer::of(PendingDrawer::Kind::taskAdd)); }},
        {"close drawer", [&] { view.handleLeftSwipe(); }},
        {"close panel (full to closed)",
         [&] {
             view.handleLeftSwipe();
             window.setIsCursorAtLeftEdge(false);
         }},
    };
    // Each phase ends where the next one starts, so the cycle repeats whole.
    std::vector<std::vector<Frame>> frames(std::size(phases));
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < std::size(phases); ++i) {
            top.frames.clear();
            phases[i].action();
            runFor(700);
            frames[i].insert(frames[i].end(), top.frames.begin(), top.frames.end());
        }
    }
    std::printf("%-30s %7s %10s %10s %10s %10s\n", "phase", "frames", "worst ms", "median ms", "worst cpu",
                "median cpu");
    double worstWall = 0;
    double worstCpu = 0;
    for (std::size_t i = 0; i < std::size(phases); ++i) {
        std::vector<double> wall;
        std::vector<double> cpu;
        for (const Frame &frame : frames[i]) {
            wall.push_back(frame.wallMs);
            cpu.push_back(frame.cpuMs);
        }
        std::sort(wall.begin(), wall.end());
        std::sort(cpu.begin(), cpu.end());
        if (wall.empty())
            continue;
        worstWall = std::max(worstWall, wall.back());
        worstCpu = std::max(worstCpu, cpu.back());
        std::printf("%-30s %7zu %10.2f %10.2f %10.2f %10.2f\n", phases[i].name, wall.size(), wall.back(),
                    wall[wall.size() / 2], cpu.back(), cpu[cpu.size() / 2]);
    }
    std::printf("worst frame: %.2f ms wall, %.2f ms cpu (goal: 16 ms)\n", worstWall, worstCpu);
    Clock::setCurrent(nullptr);
    return 0;
}
