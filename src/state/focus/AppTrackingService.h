#pragma once

#include "platform/ApplicationCatalog.h"
#include "platform/IdleTime.h"
#include "platform/Workspace.h"
#include "state/focus/RunningAppInfo.h"

#include <QList>
#include <QObject>

#include <functional>
#include <optional>

namespace wenu {

// Which applications run, which one is in front, which are installed, and how
// long the user has been idle. Main thread only.
class AppTrackingService : public QObject
{
    Q_OBJECT
public:
    using AppSwitchCallback = std::function<void(const RunningAppInfo &)>;

    AppTrackingService(Workspace &workspace, ApplicationCatalog &catalog, IdleTime &idleTime,
                       QObject *parent = nullptr);

    const QList<RunningAppInfo> &runningApps() const { return m_runningApps; }
    const std::optional<RunningAppInfo> &frontmostApp() const { return m_frontmostApp; }
    bool isTracking() const { return bool(m_onAppSwitch); }

    void refreshRunningApps();
    // Reports the application in front at once, then every activation, to onAppSwitch.
    void startTracking(AppSwitchCallback onAppSwitch);
    void stopTracking();
    QList<RunningAppInfo> installedApplications();
    // Absent when the desktop cannot tell.
    std::optional<double> idleSeconds();

    // Ascending by name, case-insensitive and locale-aware; equal names keep their order.
    static void sortByName(QList<RunningAppInfo> &apps);

Q_SIGNALS:
    void runningAppsChanged();
    void frontmostAppChanged();
    // The user gave input, reported as it came where the desktop can (IdleTime::inputSeen).
    void inputSeen();

private:
    void handleAppActivation(const DesktopApp &app);
    void setFrontmostApp(const std::optional<RunningAppInfo> &app);

    Workspace &m_workspace;
    ApplicationCatalog &m_catalog;
    IdleTime &m_idleTime;
    QList<RunningAppInfo> m_runningApps;
    std::optional<RunningAppInfo> m_frontmostApp;
    QMetaObject::Connection m_observer;
    AppSwitchCallback m_onAppSwitch;
};

} // namespace wenu
