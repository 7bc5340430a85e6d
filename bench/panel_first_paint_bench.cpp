// Time from process start to the panel's first paint, and the resident memory
// right after it, for a program signed out (no data loaded), beside a bare
// full-screen translucent Qt window (bare_translucent_window) started in turn
// with it, so that the machine's load falls on both alike. Goal: the program
// within 1.2x of the bare window's median.
//
// Run under an X server, e.g.:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/panel_first_paint_bench build/src/app/wenu-desktop
// Each run starts each program afresh (own runtime folder, so no running copy
// takes over), waits for its "first-paint" line and reads VmRSS from /proc.

#include "bench/HeldDisplay.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>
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

struct Paint
{
    double ms = 0;
    long residentKb = 0;
};

std::optional<Paint> firstPaint(const QString &program)
{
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
    const long resident = residentKilobytes(process.processId());
    process.kill();
    process.waitForFinished();
    if (!painted)
        return std::nullopt;
    return Paint{elapsed, resident};
}

struct Figures
{
    std::vector<double> ms;
    std::vector<long> residentKb;

    void add(const Paint &paint)
    {
        ms.push_back(paint.ms);
        residentKb.push_back(paint.residentKb);
    }
    double medianMs() const { return median(ms); }
    void print(const char *what) const
    {
        std::printf("  %-28s min %7.1f ms, median %7.1f ms, max %7.1f ms; resident %.1f MB\n", what,
                    *std::min_element(ms.begin(), ms.end()), median(ms), *std::max_element(ms.begin(), ms.end()),
                    double(median(residentKb)) / 1024.0);
    }

    template <typename T>
    static double median(std::vector<T> values)
    {
        std::sort(values.begin(), values.end());
        return double(values[values.size() / 2]);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const wenu::bench::HeldDisplay display;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PATH/TO/wenu-panel-preview [runs]\n", argv[0]);
        return 2;
    }
    const QString program = QString::fromLocal8Bit(argv[1]);
    const QString bare =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bare_translucent_window"));
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 15;
    Figures programFigures, bareFigures;
    for (int run = 0; run < runs; ++run) {
        // In turn, the order swapped every run.
        for (const bool isProgram : {run % 2 == 0, run % 2 != 0}) {
            const std::optional<Paint> paint = firstPaint(isProgram ? program : bare);
            if (!paint) {
                std::fprintf(stderr, "run %d: no first paint from %s\n", run, qPrintable(isProgram ? program : bare));
                return 1;
            }
            (isProgram ? programFigures : bareFigures).add(*paint);
        }
    }
    std::printf("first paint after process start, %d runs each, in turn:\n", runs);
    programFigures.print(qPrintable(QFileInfo(program).fileName()));
    bareFigures.print("bare translucent window");
    std::printf("  the program takes %.2fx the bare window's time (median; goal <= 1.2x)\n",
                programFigures.medianMs() / bareFigures.medianMs());
    return 0;
}
