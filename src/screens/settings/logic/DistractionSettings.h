#pragma once

#include "model/AppCategory.h"
#include "screens/settings/logic/InstalledAppScan.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

namespace wenu {

class FocusSettings;
class NavigationState;

// One group of the applications list, its applications sorted by name.
struct AppGroup
{
    AppFunctionalCategory category;
    QList<RunningAppInfo> apps;
};

// A website of the Websites tab: one of the nine presets, or the user's own.
struct WebsiteRow
{
    QString name;
    QString pattern;
    bool isBlocked = false;
    bool isPreset = false;

    bool operator==(const WebsiteRow &) const = default;
};

struct PresetWebsite
{
    QString name;
    QString pattern;
};

// The distraction settings drawer's view logic over the focus settings, which
// store every change at once. Main thread only.
class DistractionSettings : public QObject
{
    Q_OBJECT

public:
    // All must outlive this object.
    DistractionSettings(FocusSettings &settings, NavigationState &navigation, InstalledAppScan &scan,
                        QObject *parent = nullptr);

    static const QList<PresetWebsite> &presetWebsites();
    static QString settingsTabLabel(qint64 tab);

    // Tabs: 0 Apps, anything else Websites; kept by the application state.
    qint64 selectedTab() const;
    void setSelectedTab(qint64 tab);

    // Apps.
    void loadInstalledApps() { m_scan.scan(); }
    const QList<RunningAppInfo> &installedApps() const { return m_scan.apps(); }
    const QString &appSearchQuery() const { return m_appSearchQuery; }
    void setAppSearchQuery(const QString &query);
    void clearSearch() { setAppSearchQuery(QString()); }
    QList<RunningAppInfo> filteredApps() const;
    QList<AppGroup> groupedApps() const;

    bool isExpanded(AppFunctionalCategory category) const { return m_expanded.contains(category); }
    bool areAllCategoriesExpanded() const;
    void toggleCategory(AppFunctionalCategory category);
    void toggleAllCategories();

    AppCategory categoryOf(const RunningAppInfo &app) const;
    int distractionCount(const QList<RunningAppInfo> &apps) const;
    bool allAppsBlocked(const QList<RunningAppInfo> &apps) const;
    // All distractions become work; otherwise every one becomes a distraction.
    void toggleBlockAll(const QList<RunningAppInfo> &apps);
    void setAppCategory(const RunningAppInfo &app, AppCategory category);
    // The row's switch: a distraction becomes work, anything else a distraction.
    void toggleDistraction(const RunningAppInfo &app);

    // Websites.
    QList<WebsiteRow> websiteRows() const;
    QStringList customWebsites() const;
    const QString &newURLInput() const { return m_newURLInput; }
    void setNewURLInput(const QString &text);
    bool canAddURL() const;
    void addURL();
    void togglePresetWebsite(const QString &pattern);
    void removeWebsite(const QString &pattern);

    // Idle time.
    bool isIdleTrackingEnabled() const;
    void toggleIdleTracking();

Q_SIGNALS:
    void changed();

private:
    FocusSettings &m_settings;
    NavigationState &m_navigation;
    InstalledAppScan &m_scan;
    QString m_appSearchQuery;
    QString m_newURLInput;
    QSet<AppFunctionalCategory> m_expanded;
};

} // namespace wenu
