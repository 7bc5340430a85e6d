// What a running work session costs the real program, its pill on screen:
// signed_in_desktop signed in with the given number of tasks on the devstack
// starts a session once its first load ended, and from the session's first
// second the benchmark reads the program's CPU time and wake-ups from /proc,
// second by second. A wake-up is a thread of the program going to sleep and
// being woken again (its voluntary context switches), whichever thread it is:
// the event loop's, Qt's thread pool painting fills, the X connection's
// reader. Goals: at most 0.2 % of a core and 2 wake-ups a second. An ordinary
// application (a text editor) is in front, and a person at work moves the
// pointer in the screen's top-right corner every 20 s (XTest), so the idle
// warning stays away.
//
// Run under an X server with a session bus, e.g.:
//   xvfb-run -a -s "-screen 0 1920x1080x24" tests/shell/with-session-bus.sh \
//       build/bench/running_session_bench [--tasks 10000] [--seconds 70] [--runs 1] [--every-second]
//       [--program-log]
// It prints each ten seconds' share and wake-ups, the whole run's, and which
// threads woke.

#include "bench/HeldDisplay.h"
#include "bench/SignedInDesktopEnvironment.h"
#include "bench/TenThousandTasks.h"
#include "support/XvfbDisplay.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// One thread's counters: CPU time and voluntary context switches.
struct ThreadCounters
{
    QString name;
    qint64 cpuNs = 0;
    qint64 sleeps = 0;
};

QByteArray readProcFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QMap<qint64, ThreadCounters> threadCounters(qint64 pid)
{
    QMap<qint64, ThreadCounters> threads;
    const QString root = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &tid : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        ThreadCounters counters;
        counters.name = QString::fromUtf8(readProcFile(root + '/' + tid + QStringLiteral("/comm")).trimmed());
        // schedstat: nanoseconds on a core, nanoseconds waiting for one, time slices.
        counters.cpuNs = readProcFile(root + '/' + tid + QStringLiteral("/schedstat")).split(' ').value(0).toLongLong();
        for (const QByteArray &line : readProcFile(root + '/' + tid + QStringLiteral("/status")).split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:"))
                counters.sleeps = line.mid(24).trimmed().toLongLong();
        }
        threads.insert(tid.toLongLong(), counters);
    }
    return threads;
}

// What the threads did between two readings; a thread that began since counts from zero.
struct Spent
{
    qint64 cpuNs = 0;
    qint64 wakeUps = 0;
    QMap<QString, qint64> wakeUpsByThread;
};

Spent between(const QMap<qint64, ThreadCounters> &before, const QMap<qint64, ThreadCounters> &after)
{
    Spent spent;
    for (auto it = after.begin(); it != after.end(); ++it) {
        const ThreadCounters earlier = before.value(it.key());
        spent.cpuNs += it->cpuNs - earlier.cpuNs;
        spent.wakeUps += it->sleeps - earlier.sleeps;
        spent.wakeUpsByThread[it->name] += it->sleeps - earlier.sleeps;
    }
    return spent;
}

double loadAverage()
{
    double load = 0;
    return ::getloadavg(&load, 1) == 1 ? load : -1;
}

struct Options
{
    int seconds = 70;
    // Each second on a line of its own rather than each ten.
    bool everySecond = false;
    // The program's own output on standard error, each line with its time.
    bool programLog = false;
};

bool runOnce(const Devstack &dev, const Devstack::User &user, const Options &options, wenu::test::X11TestClient &person)
{
    const int seconds = options.seconds;
    QTemporaryDir home;
    QProcess process;
    process.setProcessEnvironment(wenu::bench::signedInDesktopEnvironment(dev, home.path()));
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(WENU_SIGNED_IN_DESKTOP),
                  {user.email, user.password, QStringLiteral("--onboarded"), QStringLiteral("--start-session")});
    bool started = false;
    while (!started && process.waitForReadyRead(60000)) {
        while (process.canReadLine())
            started = started || process.readLine().trimmed() == "session-started";
    }
    if (!started) {
        std::fprintf(stderr, "the session did not start\n");
        return false;
    }
    const qint64 pid = process.processId();
    const double loadBefore = loadAverage();
    QElapsedTimer clock;
    clock.start();
    const QMap<qint64, ThreadCounters> first = threadCounters(pid);
    QMap<qint64, ThreadCounters> windowStart = first;
    qint64 windowStartNs = 0;
    std::printf("  seconds   share of a core   wake-ups a second\n");
    for (int second = 1; second <= seconds; ++second) {
        // Keeps reading the program's output, so it never blocks on a full pipe.
        while (clock.elapsed() < second * 1000) {
            process.waitForReadyRead(int(std::max<qint64>(1, second * 1000 - clock.elapsed())));
            const QByteArray output = process.readAll();
            if (options.programLog && !output.isEmpty())
                std::fprintf(stderr, "[%5.1f s] %s", double(clock.elapsed()) / 1000.0, output.constData());
        }
        if (second % 20 == 1)
            person.moveMouseTo(1919 - second / 20 % 2, 0);
        if (second % (options.everySecond ? 1 : 10) != 0 && second != seconds)
            continue;
        const QMap<qint64, ThreadCounters> now = threadCounters(pid);
        const qint64 nowNs = clock.nsecsElapsed();
        const Spent window = between(windowStart, now);
        const double wallNs = double(nowNs - windowStartNs);
        std::printf("  %3lld-%-3d   %13.3f %%   %17.2f  ", (long long)(windowStartNs / 1000000000), second,
                    100.0 * double(window.cpuNs) / wallNs, double(window.wakeUps) * 1e9 / wallNs);
        for (auto it = window.wakeUpsByThread.begin(); it != window.wakeUpsByThread.end(); ++it) {
            if (it.value() > 0)
                std::printf(" %s %lld;", qUtf8Printable(it.key()), (long long)it.value());
        }
        std::printf("\n");
        std::fflush(stdout);
        windowStart = now;
        windowStartNs = nowNs;
    }
    const Spent whole = between(first, threadCounters(pid));
    const double wallNs = double(clock.nsecsElapsed());
    std::printf("  whole run: %.3f %% of a core, %.2f wake-ups a second (goals 0.2 %%, 2); load average %.1f "
                "before, %.1f after\n",
                100.0 * double(whole.cpuNs) / wallNs, double(whole.wakeUps) * 1e9 / wallNs, loadBefore, loadAverage());
    std::printf("  wake-ups a second by thread:");
    for (auto it = whole.wakeUpsByThread.begin(); it != whole.wakeUpsByThread.end(); ++it) {
        if (it.value() > 0)
            std::printf(" %s %.2f;", qUtf8Printable(it.key()), double(it.value()) * 1e9 / wallNs);
    }
    std::printf("\n");
    process.kill();
    process.waitForFinished();
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("tasks"), QStringLiteral("The user's tasks."), QStringLiteral("n"),
                      QString::number(wenu::bench::taskCount)});
    parser.addOption(
        {QStringLiteral("seconds"), QStringLiteral("How long to measure."), QStringLiteral("n"), QStringLiteral("70")});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Programs measured in turn."), QStringLiteral("n"),
                      QStringLiteral("1")});
    parser.addOption({QStringLiteral("every-second"), QStringLiteral("A line for each second.")});
    parser.addOption(
        {QStringLiteral("program-log"), QStringLiteral("The program's output, timed, on standard error.")});
    parser.process(app);
    const int tasks = std::clamp(parser.value(QStringLiteral("tasks")).toInt(), 0, 200000);
    Options options;
    options.seconds = std::clamp(parser.value(QStringLiteral("seconds")).toInt(), 1, 3600);
    options.everySecond = parser.isSet(QStringLiteral("every-second"));
    options.programLog = parser.isSet(QStringLiteral("program-log"));
    const int runs = std::clamp(parser.value(QStringLiteral("runs")).toInt(), 1, 100);

    const wenu::bench::HeldDisplay display;
    wenu::test::X11TestClient person(qgetenv("DISPLAY"));
    if (!person.isOpen()) {
        std::fprintf(stderr, "needs an X server\n");
        return 1;
    }
    person.setActiveWindow(person.createWindow("gnome-text-editor", "Gnome-text-editor", 4242));
    Devstack dev;
    const Devstack::User user = dev.createUser(QStringLiteral("session@example.test"));
    wenu::bench::addTasks(dev, user, tasks);
    std::printf("A running work session, the pill shown, %d tasks, %d s from the session's start\n", tasks,
                options.seconds);
    for (int run = 0; run < runs; ++run) {
        if (!runOnce(dev, user, options, person))
            return 1;
    }
    return 0;
}
