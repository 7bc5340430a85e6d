// CPU share and wake-ups per second of a work session's tracking while nothing
// changes: the session's one-second timer, the idle check and the X11
// activation and input listeners, under a private Xvfb with a neutral
// application in front. Usage: focus_tracking_bench [seconds, default 60]
#include "XvfbDisplay.h"

#include "base/SystemClock.h"
#include "platform/LinuxPlatform.h"
#include "platform/fake/FakeUserDefaults.h"
#include "state/focus/FocusGuard.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

using namespace wenu;

namespace {

// A running session: only its timer matters here.
class BenchSession final : public FocusSession
{
public:
    qint64 elapsed = 0;
    bool isWorkSessionActive() const override { return true; }
    std::optional<QString> activeSessionId() const override { return QStringLiteral("bench"); }
    qint64 workSessionElapsed() const override { return elapsed; }
    void appendDistraction(const WorkSessionDistraction &) override {}
    void replaceDistraction(const WorkSessionDistraction &) override {}
    void setErrorMessage(const QString &) override {}
};

class NoRows final : public DistractionRowStore
{
public:
    QCoro::Task<DistractionRowWrite> createDistraction(QString, QString, qint64) override
    {
        co_return DistractionRowWrite{std::nullopt, QStringLiteral("not stored")};
    }
    QCoro::Task<DistractionRowWrite> updateDistractionDuration(QString, qint64) override
    {
        co_return DistractionRowWrite{std::nullopt, QStringLiteral("not stored")};
    }
};

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 60;

    wenu::test::XvfbDisplay server;
    QString error;
    if (!wenu::test::XvfbDisplay::isInstalled() || !server.start(&error)) {
        std::fprintf(stderr, "needs Xvfb: %s\n", qPrintable(error));
        return 1;
    }
    wenu::test::X11TestClient desktop(server.name());
    desktop.setActiveWindow(desktop.createWindow("gnome-text-editor", "Gnome-text-editor", 4242));

    SystemClock clock;
    LinuxPlatform platform(clock, server.name());
    BenchSession session;
    NoRows rows;
    FakeUserDefaults defaults;
    FocusSettings settings(defaults);
    settings.loadSettings();
    AppTrackingService appTracking(platform.workspace(), platform.catalog(), platform.idleTime());
    BrowserURLService browserURLService(platform.browserAddresses());
    FocusGuard guard(session, rows, settings, appTracking, browserURLService,
                     platform.inputActivity(), platform.accessibilityTrust(), clock);

    // The session's own one-second timer, as the application state runs it.
    const Clock::TimerPtr sessionTimer =
        clock.repeating(std::chrono::seconds(1), nullptr, [&] { ++session.elapsed; });
    guard.startAppTracking();

    // Let start-up settle, then measure.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);

    qint64 wakeUps = 0;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                     [&] { ++wakeUps; });
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &app, &QCoreApplication::quit);
    app.exec();
    const double wallSeconds = double(wall.nsecsElapsed()) / 1e9;
    const double cpu = cpuSeconds() - cpuBefore;

    std::printf("measured %.1f s with tracking on and nothing changing\n", wallSeconds);
    std::printf("cpu_share_of_one_core_percent=%.4f\n", 100.0 * cpu / wallSeconds);
    std::printf("wake_ups_per_second=%.2f\n", double(wakeUps) / wallSeconds);
    std::printf("session_ticks=%lld idle_warning_shown=%d\n", static_cast<long long>(session.elapsed),
                int(guard.idle().isShowingIdleWarning()));
    guard.stopTracking();
    sessionTimer->cancel();
    return 0;
}
