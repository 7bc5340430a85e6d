// Time from process start to the panel's first paint, and the resident memory
// right after it, for the shell on its signed-out stand-ins (no data loaded).
//
// Run under an X server, e.g.:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/panel_first_paint_bench build/src/shell/wenu-panel-preview
// Each run starts the program afresh (own runtime folder, so no running copy
// takes over), waits for its "first-paint" line and reads VmRSS from /proc.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

long residentKilobytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PATH/TO/wenu-panel-preview [runs]\n", argv[0]);
        return 2;
    }
    const QString program = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 15;
    std::vector<double> paintMs;
    std::vector<long> rssKb;
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir runtime;
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("WENU_REPORT_FIRST_PAINT"), QStringLiteral("1"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        environment.insert(QStringLiteral("HOME"), runtime.path());
        process.setProcessEnvironment(environment);
        QElapsedTimer timer;
        timer.start();
        process.start(program, {});
        bool painted = false;
        while (!painted && process.waitForReadyRead(10000)) {
            while (process.canReadLine()) {
                if (process.readLine().startsWith("first-paint"))
                    painted = true;
            }
        }
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        if (!painted) {
            std::fprintf(stderr, "run %d: no first paint\n", run);
            return 1;
        }
        paintMs.push_back(elapsed);
        rssKb.push_back(residentKilobytes(process.processId()));
        process.kill();
        process.waitForFinished();
    }
    std::sort(paintMs.begin(), paintMs.end());
    std::sort(rssKb.begin(), rssKb.end());
    std::printf("first paint after process start, %d runs: min %.1f ms, median %.1f ms, max %.1f ms\n", runs,
                paintMs.front(), paintMs[paintMs.size() / 2], paintMs.back());
    std::printf("resident memory at first paint: median %.1f MB\n", double(rssKb[rssKb.size() / 2]) / 1024.0);
    return 0;
}
