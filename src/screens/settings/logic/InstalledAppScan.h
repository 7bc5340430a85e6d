#pragma once

#include "state/focus/RunningAppInfo.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>

namespace wenu {

// Reads the installed applications on a worker thread, so a desktop with
// thousands of desktop files never stalls the panel. Only the newest scan's
// answer is kept. Main thread only; read runs on the worker.
class InstalledAppScan : public QObject
{
    Q_OBJECT

public:
    using Reader = std::function<QList<RunningAppInfo>()>;

    // read must be safe to run on another thread and to outlive this object.
    explicit InstalledAppScan(Reader read, QObject *parent = nullptr);

    // Reads the desktop files of these applications folders (most important
    // first), sorted by name; a catalog of its own, so it may run anywhere.
    static Reader desktopFileReader(QStringList folders);

    const QList<RunningAppInfo> &apps() const { return m_apps; }
    bool isScanning() const { return m_running > 0; }
    void scan();

Q_SIGNALS:
    void appsChanged();

private:
    void deliver(quint64 ticket, QList<RunningAppInfo> apps);

    Reader m_read;
    QList<RunningAppInfo> m_apps;
    quint64 m_scans = 0;
    int m_running = 0;
};

} // namespace wenu
