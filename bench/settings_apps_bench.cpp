// The distraction settings drawer on a desktop with 2,000 desktop files, in a
// fixture folder this benchmark writes itself: the scan that runs off the
// main thread when the drawer opens, and what the main thread does per
// keystroke of the app search (filter, group, sort, the list's rows). A frame
// at 60 Hz is 16.7 ms; the scan never runs on the main thread.

#include "platform/fake/FakeUserDefaults.h"
#include "screens/settings/logic/DistractionSettings.h"
#include "state/focus/FocusSettings.h"
#include "state/navigation/NavigationState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace wenu;

namespace {

constexpr int appCount = 2000;

// Names drawn from words the groups' keyword rules know and words they do not.
const char *const words[] = {"Chess",  "Mail",   "Studio", "Player", "Browser",  "Notes", "Chat",  "Backup",
                             "Editor", "Viewer", "Photo",  "Music",  "Terminal", "Maps",  "Clock", "Paint"};

QTemporaryDir &fixtureFolder()
{
    static QTemporaryDir root;
    static bool written = false;
    if (!written) {
        QDir().mkpath(root.filePath(QStringLiteral("applications")));
        for (int i = 0; i < appCount; ++i) {
            const QString name = QStringLiteral("%1 %2 %3")
                                     .arg(QLatin1String(words[i % 16]), QLatin1String(words[(i / 16) % 16]))
                                     .arg(i);
            QFile file(root.filePath(QStringLiteral("applications/org.bench.App%1.desktop").arg(i)));
            file.open(QIODevice::WriteOnly);
            file.write("[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\nExec=app" + QByteArray::number(i)
                       + "\nIcon=app" + QByteArray::number(i) + "\n");
        }
        written = true;
    }
    return root;
}

QStringList folders()
{
    return {fixtureFolder().filePath(QStringLiteral("applications"))};
}

void scanDesktopFiles(benchmark::State &state)
{
    const InstalledAppScan::Reader read = InstalledAppScan::desktopFileReader(folders());
    for (auto _ : state)
        benchmark::DoNotOptimize(read());
}

// One keystroke: the query grows by a letter and the tab's groups are rebuilt.
void typeInSearch(benchmark::State &state)
{
    FakeUserDefaults defaults;
    FocusSettings settings(defaults);
    settings.loadSettings();
    NavigationState navigation;
    const QList<RunningAppInfo> apps = InstalledAppScan::desktopFileReader(folders())();
    InstalledAppScan scan([apps] { return apps; });
    DistractionSettings drawer(settings, navigation, scan);
    scan.scan();
    while (scan.isScanning())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const QStringList queries{QString(), QStringLiteral("s"), QStringLiteral("st"), QStringLiteral("stu"),
                              QStringLiteral("stud")};
    int keystroke = 0;
    for (auto _ : state) {
        drawer.setAppSearchQuery(queries[keystroke++ % queries.size()]);
        const QList<AppGroup> groups = drawer.groupedApps();
        int blocked = 0;
        for (const AppGroup &group : groups)
            blocked += drawer.distractionCount(group.apps);
        benchmark::DoNotOptimize(blocked);
    }
}

} // namespace

BENCHMARK(scanDesktopFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(typeInSearch)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
