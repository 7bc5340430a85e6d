// CPU share and wake-ups per second of a work session's tracking while nothing
// changes: the session's one-second timer, the idle check and the X11
// activation and input listeners, under a private Xvfb with a neutral
// application in front. Usage: focus_tracking_bench [seconds, default 60]
#include "QuietDesktop.h"
#include "QuietLoadMeter.h"

#include "base/SystemClock.h"
#include "platform/LinuxPlatform.h"
#include "platform/fake/FakeUserDefaults.h"
#include "state/focus/FocusGuard.h"

#include <QCoreApplication>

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
    void appendDistraction(const WorkSessionDistraction &) override { }
    void replaceDistraction(const WorkSessionDistraction &) override { }
    void setErrorMessage(const QString &) override { }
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = bench::measuredSeconds(argc, argv);

    bench::QuietDesktop desktop;
    if (!desktop.start())
        return 1;

    SystemClock clock;
    LinuxPlatform platform(clock, desktop.displayName());
    BenchSession session;
    NoRows rows;
    FakeUserDefaults defaults;
    FocusSettings settings(defaults);
    settings.loadSettings();
    AppTrackingService appTracking(platform.workspace(), platform.catalog(), platform.idleTime());
    BrowserURLService browserURLService(platform.browserAddresses());
    FocusGuard guard(session, rows, settings, appTracking, browserURLService, platform.inputActivity(),
                     platform.accessibilityTrust(), clock);

    // The session's own one-second timer, as the application state runs it.
    const Clock::TimerPtr sessionTimer = clock.repeating(std::chrono::seconds(1), nullptr, [&] { ++session.elapsed; });
    guard.startAppTracking();

    bench::measureQuietLoad(seconds).print("tracking on and nothing changing");
    std::printf("session_ticks=%lld idle_warning_shown=%d\n", static_cast<long long>(session.elapsed),
                int(guard.idle().isShowingIdleWarning()));
    guard.stopTracking();
    sessionTimer->cancel();
    return 0;
}
