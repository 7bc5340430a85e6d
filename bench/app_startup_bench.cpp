// The real program signed in with 10,000 tasks on the devstack: time from
// process start to the panel's first paint (the data arrives after it), time
// until the tasks are in the state, and the resident memory: when the tasks are
// published (before the program returns freed memory), once they have settled
// (beside the heap actually in use, which shows what the allocator keeps), and
// the peak (VmHWM) up to then; and what its shared libraries hold resident.
//
// Run under an X server with a session bus, e.g.:
//   xvfb-run -a -s "-screen 0 1920x1080x24" tests/shell/with-session-bus.sh build/bench/app_startup_bench [runs]
// Each run starts signed_in_desktop afresh; its sign-in, which the program
// itself does not do at start, is taken off the first-paint time.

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

using wenu::bench::taskCount;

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

// Resident kB per shared library of the process, from /proc/<pid>/smaps.
std::map<QString, long> libraryKilobytes(qint64 pid)
{
    std::map<QString, long> libraries;
    QFile smaps(QStringLiteral("/proc/%1/smaps").arg(pid));
    if (!smaps.open(QIODevice::ReadOnly))
        return libraries;
    QString current;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 6 && fields[0].contains('-'))
            current = fields[5].contains(".so") ? QString::fromUtf8(fields[5]) : QString();
        else if (!current.isEmpty() && fields.value(0) == "Rss:")
            libraries[current] += fields.value(1).toLong();
    }
    return libraries;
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
    std::map<QString, long> libraries;
};

std::optional<Run> runOnce(const Devstack &dev, const Devstack::User &user)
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
    process.start(QStringLiteral(WENU_SIGNED_IN_DESKTOP), {user.email, user.password});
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
                run.libraries = libraryKilobytes(process.processId());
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
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    Devstack dev;
    const Devstack::User user = dev.createUser(QStringLiteral("bench@example.test"));
    wenu::bench::addTasks(dev, user);

    std::vector<double> paint, load;
    std::vector<long> published, resident, peak;
    std::vector<double> heap;
    std::vector<long> libraryCount, libraryKb;
    std::map<QString, long> lastLibraries;
    for (int i = 0; i < runs; ++i) {
        const std::optional<Run> run = runOnce(dev, user);
        if (!run)
            return 1;
        paint.push_back(run->firstPaintMs);
        load.push_back(run->loadedMs);
        published.push_back(run->publishedKb);
        resident.push_back(run->residentKb);
        peak.push_back(run->peakKb);
        heap.push_back(run->heapMb);
        long sum = 0;
        for (const auto &[path, kb] : run->libraries)
            sum += kb;
        libraryCount.push_back(long(run->libraries.size()));
        libraryKb.push_back(sum);
        lastLibraries = run->libraries;
    }
    std::printf("%d runs, %d tasks\n", runs, taskCount);
    std::printf("first paint after process start: median %.1f ms (min %.1f, max %.1f)\n", median(paint),
                *std::min_element(paint.begin(), paint.end()), *std::max_element(paint.begin(), paint.end()));
    std::printf("tasks in the state after process start: median %.1f ms\n", median(load));
    std::printf("resident memory as the tasks are published: median %.1f MB\n", double(median(published)) / 1024.0);
    std::printf("resident memory settled: median %.1f MB (max %.1f; heap in use %.1f MB); goal 60 MB\n",
                double(median(resident)) / 1024.0, double(*std::max_element(resident.begin(), resident.end())) / 1024.0,
                median(heap));
    std::printf("peak resident memory (VmHWM): median %.1f MB (max %.1f); goal 80 MB\n", double(median(peak)) / 1024.0,
                double(*std::max_element(peak.begin(), peak.end())) / 1024.0);
    std::printf("shared libraries settled: median %ld mapped, %.1f MB resident\n", median(libraryCount),
                double(median(libraryKb)) / 1024.0);
    std::vector<std::pair<long, QString>> biggest;
    for (const auto &[path, kb] : lastLibraries)
        biggest.emplace_back(kb, path);
    std::sort(biggest.rbegin(), biggest.rend());
    for (std::size_t i = 0; i < std::min<std::size_t>(biggest.size(), 12); ++i)
        std::printf("  %6.1f MB %s\n", double(biggest[i].first) / 1024.0, qUtf8Printable(biggest[i].second));
    return 0;
}
