#include "screens/settings/logic/InstalledAppScan.h"

#include "base/SingleThreadPool.h"
#include "base/SystemClock.h"
#include "platform/DesktopFileCatalog.h"
#include "state/focus/AppTrackingService.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace wenu {

namespace {

// Reading every desktop entry of a slow disk is not for the global pool, where
// the painting's fills wait for a thread.
QThreadPool &scanThread()
{
    static SingleThreadPool pool;
    return pool;
}

} // namespace

InstalledAppScan::InstalledAppScan(Reader read, QObject *parent)
    : QObject(parent)
    , m_read(std::move(read))
{ }

InstalledAppScan::Reader InstalledAppScan::desktopFileReader(QStringList folders)
{
    return [folders] {
        SystemClock clock;
        DesktopFileCatalog catalog(folders, clock);
        QList<RunningAppInfo> apps;
        for (const DesktopFileEntry &entry : catalog.installedApplications())
            apps << RunningAppInfo{entry.id, entry.name, entry.iconName, 0, false};
        AppTrackingService::sortByName(apps);
        return apps;
    };
}

void InstalledAppScan::scan()
{
    const quint64 ticket = ++m_scans;
    ++m_running;
    // The watcher is a child: when this object goes first, the answer is dropped with it.
    auto *watcher = new QFutureWatcher<QList<RunningAppInfo>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, ticket] {
        watcher->deleteLater();
        deliver(ticket, watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(&scanThread(), m_read));
}

void InstalledAppScan::deliver(quint64 ticket, QList<RunningAppInfo> apps)
{
    --m_running;
    if (ticket != m_scans)
        return;
    m_apps = std::move(apps);
    Q_EMIT appsChanged();
}

} // namespace wenu
