/*
 * Follows the desktop's running applications and tells one callback which application is in front.
 * startTracking refreshes the list, reports the current front application, and then listens for
 * activations, which handleAppActivation passes on in a later turn of the event loop. Installed
 * applications and idle time are read from their own sources on request and leave the tracked
 * state alone.
 */
#include "state/focus/AppTrackingService.h"

#include <QCollator>
#include <QPointer>

#include <algorithm>

namespace wenu {

namespace {

RunningAppInfo infoOf(const DesktopApp &app)
{
    return {app.appId, app.name, app.iconName, app.processId, app.isActive};
}

} // namespace

AppTrackingService::AppTrackingService(Workspace &workspace, ApplicationCatalog &catalog, IdleTime &idleTime,
                                       QObject *parent)
    : QObject(parent)
    , m_workspace(workspace)
    , m_catalog(catalog)
    , m_idleTime(idleTime)
{
    connect(&m_idleTime, &IdleTime::inputSeen, this, &AppTrackingService::inputSeen);
}

void AppTrackingService::sortByName(QList<RunningAppInfo> &apps)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(apps.begin(), apps.end(), [&](const RunningAppInfo &a, const RunningAppInfo &b) {
        return collator.compare(a.localizedName, b.localizedName) < 0;
    });
}

void AppTrackingService::refreshRunningApps()
{
    QList<RunningAppInfo> apps;
    for (const DesktopApp &app : m_workspace.runningApplications()) {
        // Entries without an id or a name are left out; handleAppActivation applies the same test,
        // so neither path yields such an application.
        if (!app.appId.isEmpty() && !app.name.isEmpty())
            apps << infoOf(app);
    }
    sortByName(apps);
    m_runningApps = apps;
    Q_EMIT runningAppsChanged();

    // Searches the local list, so a slot of runningAppsChanged that refreshes again cannot
    // invalidate the iterators. With no active entry the front application becomes absent.
    auto active = std::find_if(apps.cbegin(), apps.cend(), [](const RunningAppInfo &app) { return app.isActive; });
    setFrontmostApp(active == apps.cend() ? std::nullopt : std::optional(*active));
}

void AppTrackingService::setFrontmostApp(const std::optional<RunningAppInfo> &app)
{
    // Set without a comparison, so the signal is sent even when the same application stays in
    // front.
    m_frontmostApp = app;
    Q_EMIT frontmostAppChanged();
}

void AppTrackingService::startTracking(AppSwitchCallback onAppSwitch)
{
    // A second start replaces the first registration instead of adding one.
    disconnect(m_observer);
    m_onAppSwitch = std::move(onAppSwitch);
    refreshRunningApps();
    if (m_frontmostApp)
        m_onAppSwitch(*m_frontmostApp);
    // Connected after the first report, so the callback hears of the current application before
    // any activation.
    m_observer =
        connect(&m_workspace, &Workspace::applicationActivated, this, &AppTrackingService::handleAppActivation);
    // Comes after the connect: an activation reported earlier would find no receiver.
    m_workspace.startActivationReports();
}

void AppTrackingService::stopTracking()
{
    // Reports are stopped only if a registration exists, so a second stop does not reach the
    // workspace again.
    if (m_observer) {
        disconnect(m_observer);
        m_observer = {};
        m_workspace.stopActivationReports();
    }
    m_onAppSwitch = nullptr;
}

void AppTrackingService::handleAppActivation(const DesktopApp &app)
{
    if (app.appId.isEmpty() || app.name.isEmpty())
        return;
    RunningAppInfo info = infoOf(app);
    // The event itself says that this application is in front, whatever flag the record carried.
    info.isActive = true;
    // Handled after the event's own turn, like the other main-thread tasks.
    QMetaObject::invokeMethod(
        this,
        [self = QPointer(this), info] {
            if (!self)
                return;
            self->setFrontmostApp(info);
            // The refresh sets the front application again from the workspace's list, so it can
            // end up differing from info; the callback still gets info.
            self->refreshRunningApps();
            // Cleared by stopTracking: an activation queued before it is dropped.
            if (self->m_onAppSwitch)
                self->m_onAppSwitch(info);
        },
        Qt::QueuedConnection);
}

QList<RunningAppInfo> AppTrackingService::installedApplications()
{
    QList<RunningAppInfo> apps;
    // Process id 0 and the inactive flag mark a catalog entry, which describes no running process.
    for (const DesktopFileEntry &entry : m_catalog.installedApplications())
        apps << RunningAppInfo{entry.id, entry.name, entry.iconName, 0, false};
    sortByName(apps);
    return apps;
}

std::optional<double> AppTrackingService::idleSeconds()
{
    return m_idleTime.secondsSinceLastInput();
}

} // namespace wenu
