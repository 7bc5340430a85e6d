// The real program signed in with 10,000 tasks on the devstack: time from
// process start to the panel's first paint (the data arrives after it), time
// until the tasks are in the state, and the resident memory: when the tasks are
// published (before the program returns freed memory), once they have settled
// (beside the heap actually in use, which shows what the allocator keeps), and
// the peak (VmHWM) up to then; what each kind of mapping and each shared
// library holds resident once settled.
//
// Run under an X server with a session bus, e.g.:
//   xvfb-run -a -s "-screen 0 1920x1080x24" tests/shell/with-session-bus.sh build/bench/app_startup_bench [runs
//   [--onboarded] [--every-screen] [--tasks N]]
// Each run starts signed_in_desktop afresh; its sign-in, which the program
// itself does not do at start, is taken off the first-paint time.

#include "bench/HeldDisplay.h"
#include "bench/TenThousandTasks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

// The tasks the user has, 10,000 unless told.
int taskCount = wenu::bench::taskCount;

// A field of the process's /proc status in kB, or -1.
long statusKilobytes(qint64 pid, const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// What the process holds resident, from /proc/<pid>/smaps: kB per shared
// library, and kB per kind of mapping (the heap, anonymous maps such as thread
// arenas, stacks and large blocks, shared memory such as the X server's image
// of the window, other files such as fonts).
struct Mappings
{
    std::map<QString, long> libraries;
    std::map<QString, long> kinds;
};

QString mappingKind(const QByteArray &path)
{
    if (path.isEmpty())
        return QStringLiteral("anonymous");
    if (path == "[heap]")
        return QStringLiteral("heap");
    if (path.startsWith('['))
        return QStringLiteral("stacks and kernel");
    if (path.startsWith("/SYSV") || path.startsWith("/dev/shm") || path.startsWith("/memfd:"))
        return QStringLiteral("shared memory");
    if (path.contains(".so"))
        return QStringLiteral("shared libraries");
    return QStringLiteral("other files");
}

Mappings residentMappings(qint64 pid)
{
    Mappings mappings;
    QFile smaps(QStringLiteral("/proc/%1/smaps").arg(pid));
    if (!smaps.open(QIODevice::ReadOnly))
        return mappings;
    QString library;
    QString kind;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 5 && fields[0].contains('-') && !fields[0].endsWith(':')) {
            const QByteArray path = fields.size() >= 6 ? fields[5] : QByteArray();
            kind = mappingKind(path);
            library = path.contains(".so") ? QString::fromUtf8(path) : QString();
        } else if (fields.value(0) == "Rss:") {
            const long kb = fields.value(1).toLong();
            mappings.kinds[kind] += kb;
            if (!library.isEmpty())
                mappings.libraries[library] += kb;
        }
    }
    return mappings;
}

template <typename T>
T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Run
{
    double firstPaintMs = 0;
    double loadedMs = 0;
    long publishedKb = 0; // when the tasks were published, before any freed memory went back
    long residentKb = 0;
    long peakKb = 0;
    double heapMb = 0;
    Mappings mappings;
};

std::optional<Run> runOnce(const Devstack &dev, const Devstack::User &user, bool onboarded, bool everyScreen)
{
    QTemporaryDir home;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WENU_BACKEND_URL"), dev.baseUrl().toString());
    environment.insert(QStringLiteral("WENU_BACKEND_ANON_KEY"), dev.anonKey());
    environment.insert(QStringLiteral("WENU_ASSISTANT_URL"), dev.baseUrl().toString());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    environment.insert(QStringLiteral("HOME"), home.path());
    process.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    QStringList arguments{user.email, user.password};
    if (onboarded)
        arguments << QStringLiteral("--onboarded");
    if (everyScreen)
        arguments << QStringLiteral("--every-screen");
    process.start(QStringLiteral(WENU_SIGNED_IN_DESKTOP), arguments);
    Run run;
    double signInMs = 0;
    bool loaded = false;
    while (!loaded && process.waitForReadyRead(30000)) {
        while (process.canReadLine()) {
            const QByteArray line = process.readLine().trimmed();
            const double now = double(timer.nsecsElapsed()) / 1e6;
            if (line.startsWith("signed-in "))
                signInMs = line.mid(10).toDouble();
            else if (line.startsWith("published ") && line.split(' ').value(1).toInt() >= taskCount
                     && run.publishedKb == 0)
                run.publishedKb = line.split(' ').value(3).toLong();
            else if (line == "first-paint")
                run.firstPaintMs = now - signInMs;
            else if (line.startsWith("loaded ") && line.split(' ').value(1).toInt() >= taskCount && run.loadedMs == 0)
                run.loadedMs = now - signInMs;
            else if (line.startsWith("settled ") && line.split(' ').value(1).toInt() >= taskCount) {
                run.heapMb = line.split(' ').value(3).toDouble();
                run.residentKb = statusKilobytes(process.processId(), "VmRSS");
                run.peakKb = statusKilobytes(process.processId(), "VmHWM");
                run.mappings = residentMappings(process.processId());
                loaded = true;
            }
        }
    }
    if (!loaded || run.firstPaintMs == 0) {
        std::fprintf(stderr, "no first paint or no load:\n%s\n", process.readAllStandardError().constData());
        return std::nullopt;
    }
    process.kill();
    process.waitForFinished();
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const wenu::bench::HeldDisplay display;
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    // Onboarded, the program opens on the panel rather than the onboarding;
    // with --every-screen it opens every screen once, the chat included,
    // before it settles (which implies onboarded).
    bool onboarded = false;
    bool everyScreen = false;
    for (int i = 2; i < argc; ++i) {
        const QByteArray option(argv[i]);
        if (option == "--onboarded")
            onboarded = true;
        else if (option == "--every-screen")
            onboarded = everyScreen = true;
        else if (option == "--tasks" && i + 1 < argc)
            taskCount = std::max(1, atoi(argv[++i]));
    }
    Devstack dev;
    const Devstack::User user = dev.createUser(QStringLiteral("bench@example.test"));
    wenu::bench::addTasks(dev, user, taskCount);
    // Something for the project drawer to show.
    dev.sql(QStringLiteral("INSERT INTO public.projects (user_id, name) VALUES (?::uuid, 'Garden')"), {user.id});

    std::vector<double> paint, load;
    std::vector<long> published, resident, peak;
    std::vector<double> heap;
    std::vector<long> libraryCount, libraryKb;
    std::map<QString, long> lastLibraries;
    std::map<QString, std::vector<long>> kinds;
    for (int i = 0; i < runs; ++i) {
        const std::optional<Run> run = runOnce(dev, user, onboarded, everyScreen);
        if (!run)
            return 1;
        paint.push_back(run->firstPaintMs);
        load.push_back(run->loadedMs);
        published.push_back(run->publishedKb);
        resident.push_back(run->residentKb);
        peak.push_back(run->peakKb);
        heap.push_back(run->heapMb);
        long sum = 0;
        for (const auto &[path, kb] : run->mappings.libraries)
            sum += kb;
        libraryCount.push_back(long(run->mappings.libraries.size()));
        libraryKb.push_back(sum);
        lastLibraries = run->mappings.libraries;
        for (const auto &[kind, kb] : run->mappings.kinds)
            kinds[kind].push_back(kb);
    }
    std::printf("%d runs, %d tasks, %s\n", runs, taskCount,
                everyScreen     ? "every screen opened once"
                    : onboarded ? "onboarded"
                                : "not onboarded");
    std::printf("first paint after process start: median %.1f ms (min %.1f, max %.1f)\n", median(paint),
                *std::min_element(paint.begin(), paint.end()), *std::max_element(paint.begin(), paint.end()));
    std::printf("tasks in the state after process start: median %.1f ms\n", median(load));
    std::printf("resident memory as the tasks are published: median %.1f MB\n", double(median(published)) / 1024.0);
    std::printf("resident memory settled: median %.1f MB (max %.1f; heap in use %.1f MB); goal 60 MB\n",
                double(median(resident)) / 1024.0, double(*std::max_element(resident.begin(), resident.end())) / 1024.0,
                median(heap));
    std::printf("peak resident memory (VmHWM): median %.1f MB (max %.1f); goal 80 MB\n", double(median(peak)) / 1024.0,
                double(*std::max_element(peak.begin(), peak.end())) / 1024.0);
    std::printf("peak over settled: %.2fx (medians; goal at 50,000 tasks at most 1.3x)\n",
                double(median(peak)) / double(median(resident)));
    std::printf("shared libraries settled: median %ld mapped, %.1f MB resident\n", median(libraryCount),
                double(median(libraryKb)) / 1024.0);
    std::printf("resident memory settled by kind (medians):\n");
    for (const auto &[kind, kb] : kinds)
        std::printf("  %6.1f MB %s\n", double(median(kb)) / 1024.0, qUtf8Printable(kind));
    std::vector<std::pair<long, QString>> biggest;
    for (const auto &[path, kb] : lastLibraries)
        biggest.emplace_back(kb, path);
    std::sort(biggest.rbegin(), biggest.rend());
    for (std::size_t i = 0; i < std::min<std::size_t>(biggest.size(), 12); ++i)
        std::printf("  %6.1f MB %s\n", double(biggest[i].first) / 1024.0, qUtf8Printable(biggest[i].second));
    return 0;
}
