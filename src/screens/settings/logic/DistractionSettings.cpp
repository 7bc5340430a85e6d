/*
 * Decides which apps and websites count as distractions, and prepares the grouped, filtered and
 * sorted lists that the settings tabs show. It keeps only view state of its own: the search text,
 * the text of the new website and the open categories. Lists and choices live in FocusSettings,
 * the selected tab in NavigationState. Changes to those are written there and come back as their
 * signals, which are passed on as changed(), so the writing methods here do not emit it
 * themselves.
 */
#include "screens/settings/logic/DistractionSettings.h"

#include "state/focus/FocusSettings.h"
#include "state/navigation/NavigationState.h"

#include <QCollator>

#include <algorithm>

namespace wenu {

namespace {

QSet<AppFunctionalCategory> allCategories()
{
    QSet<AppFunctionalCategory> all;
    // Goes through the enum's own table, so a category added there is open at the start and counts
    // towards "all expanded" without a change here.
    for (const auto &entry : EnumTraits<AppFunctionalCategory>::cases)
        all.insert(entry.value);
    return all;
}

QSet<QString> without(QSet<QString> ids, const QString &id)
{
    // Removes each spelling that differs only in case, which QSet::remove would miss. The set came
    // in by value, so the caller's stays as it was.
    ids.removeIf([&id](const QString &held) { return held.compare(id, Qt::CaseInsensitive) == 0; });
    return ids;
}

} // namespace

DistractionSettings::DistractionSettings(FocusSettings &settings, NavigationState &navigation, InstalledAppScan &scan,
                                         QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_navigation(navigation)
    , m_scan(scan)
    , m_expanded(allCategories())
{
    connect(&m_settings, &FocusSettings::distractionAppsChanged, this, &DistractionSettings::changed);
    connect(&m_settings, &FocusSettings::workAppsChanged, this, &DistractionSettings::changed);
    connect(&m_settings, &FocusSettings::distractionURLsChanged, this, &DistractionSettings::changed);
    connect(&m_settings, &FocusSettings::isIdleTrackingEnabledChanged, this, &DistractionSettings::changed);
    connect(&m_navigation, &NavigationState::selectedSettingsTabChanged, this, &DistractionSettings::changed);
    connect(&m_scan, &InstalledAppScan::appsChanged, this, &DistractionSettings::changed);
}

const QList<PresetWebsite> &DistractionSettings::presetWebsites()
{
    static const QList<PresetWebsite> presets{
        {QStringLiteral("Twitter/X"), QStringLiteral("twitter.com")},
        {QStringLiteral("X"), QStringLiteral("x.com")},
        {QStringLiteral("Reddit"), QStringLiteral("reddit.com")},
        {QStringLiteral("YouTube"), QStringLiteral("youtube.com")},
        {QStringLiteral("Facebook"), QStringLiteral("facebook.com")},
        {QStringLiteral("Instagram"), QStringLiteral("instagram.com")},
        {QStringLiteral("TikTok"), QStringLiteral("tiktok.com")},
        {QStringLiteral("Netflix"), QStringLiteral("netflix.com")},
        {QStringLiteral("Twitch"), QStringLiteral("twitch.tv")},
    };
    return presets;
}

QString DistractionSettings::settingsTabLabel(qint64 tab)
{
    // Tab 0 is Apps; any other number reads as Websites.
    return tab == 0 ? QStringLiteral("Apps") : QStringLiteral("Websites");
}

qint64 DistractionSettings::selectedTab() const
{
    return m_navigation.selectedSettingsTab();
}

void DistractionSettings::setSelectedTab(qint64 tab)
{
    m_navigation.setSelectedSettingsTab(tab);
}

// Apps.

void DistractionSettings::setAppSearchQuery(const QString &query)
{
    if (m_appSearchQuery == query)
        return;
    m_appSearchQuery = query;
    Q_EMIT changed();
}

QList<RunningAppInfo> DistractionSettings::filteredApps() const
{
    // An empty search shows the whole list. Otherwise the text may stand anywhere in the name, so
    // "code" finds "Xcode".
    if (m_appSearchQuery.isEmpty())
        return installedApps();
    QList<RunningAppInfo> matches;
    for (const RunningAppInfo &app : installedApps()) {
        if (app.localizedName.contains(m_appSearchQuery, Qt::CaseInsensitive))
            matches << app;
    }
    return matches;
}

QList<AppGroup> DistractionSettings::groupedApps() const
{
    // The hash only collects the apps. Its order is arbitrary, so the groups are built below by
    // walking the enum's cases, which keeps them in the same places from one call to the next.
    QHash<AppFunctionalCategory, QList<RunningAppInfo>> byCategory;
    for (const RunningAppInfo &app : filteredApps())
        byCategory[categorize(app.bundleIdentifier, app.localizedName)] << app;
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QList<AppGroup> groups;
    for (const auto &entry : EnumTraits<AppFunctionalCategory>::cases) {
        QList<RunningAppInfo> apps = byCategory.value(entry.value);
        // A category with no app left after the search gets no group, so no empty heading appears.
        if (apps.isEmpty())
            continue;
        // Names are compared by the locale's rules without regard to case. Apps whose names
        // compare equal keep the order they had in filteredApps(), so they do not swap places
        // between repaints.
        std::stable_sort(apps.begin(), apps.end(), [&](const RunningAppInfo &a, const RunningAppInfo &b) {
            return collator.compare(a.localizedName, b.localizedName) < 0;
        });
        groups << AppGroup{entry.value, apps};
    }
    return groups;
}

bool DistractionSettings::areAllCategoriesExpanded() const
{
    // Compares whole sets, so a single closed category makes this false and toggleAllCategories()
    // then opens everything. Only when all are open does it close them.
    return m_expanded == allCategories();
}

void DistractionSettings::toggleCategory(AppFunctionalCategory category)
{
    // QSet::remove tells whether the category was there. If it was, it is now closed; if not, it
    // is opened.
    if (!m_expanded.remove(category))
        m_expanded.insert(category);
    Q_EMIT changed();
}

void DistractionSettings::toggleAllCategories()
{
    m_expanded = areAllCategoriesExpanded() ? QSet<AppFunctionalCategory>() : allCategories();
    Q_EMIT changed();
}

AppCategory DistractionSettings::categoryOf(const RunningAppInfo &app) const
{
    return m_settings.categorizeApp(app.bundleIdentifier);
}

int DistractionSettings::distractionCount(const QList<RunningAppInfo> &apps) const
{
    return int(std::count_if(apps.cbegin(), apps.cend(), [this](const RunningAppInfo &app) {
        return categoryOf(app) == AppCategory::distraction;
    }));
}

bool DistractionSettings::allAppsBlocked(const QList<RunningAppInfo> &apps) const
{
    // An empty list counts as fully blocked, since 0 equals 0. toggleBlockAll() then has nothing
    // to go through and changes nothing.
    return distractionCount(apps) == apps.size();
}

void DistractionSettings::toggleBlockAll(const QList<RunningAppInfo> &apps)
{
    // The target is chosen once, before the loop, because each change alters the count. With 2 of
    // 3 apps blocked all three become distractions; pressed again, all three become work apps.
    const AppCategory target = allAppsBlocked(apps) ? AppCategory::work : AppCategory::distraction;
    for (const RunningAppInfo &app : apps)
        setAppCategory(app, target);
}

void DistractionSettings::setAppCategory(const RunningAppInfo &app, AppCategory category)
{
    switch (category) {
    case AppCategory::work: m_settings.markAppAsWork(app.bundleIdentifier); break;
    case AppCategory::distraction: m_settings.markAppAsDistraction(app.bundleIdentifier); break;
    case AppCategory::neutral:
        // Neutral means being in neither list, so the app is taken out of both. The lists are
        // saved only after both removals, so that no half-changed state is stored.
        m_settings.setDistractionApps(without(m_settings.distractionApps(), app.bundleIdentifier));
        m_settings.setWorkApps(without(m_settings.workApps(), app.bundleIdentifier));
        m_settings.saveAppLists();
        break;
    }
}

void DistractionSettings::toggleDistraction(const RunningAppInfo &app)
{
    // A neutral app counts as not blocked here, so its first toggle makes it a distraction.
    // Toggling again makes it work, not neutral.
    setAppCategory(app, categoryOf(app) == AppCategory::distraction ? AppCategory::work : AppCategory::distraction);
}

// Websites.

QStringList DistractionSettings::customWebsites() const
{
    // Works on a copy, so taking out the presets affects only what is listed, not what is blocked.
    QSet<QString> custom = m_settings.distractionURLs();
    for (const PresetWebsite &preset : presetWebsites())
        custom.remove(preset.pattern);
    QStringList sorted(custom.cbegin(), custom.cend());
    std::sort(sorted.begin(), sorted.end()); // by character codes, not the locale
    return sorted;
}

QList<WebsiteRow> DistractionSettings::websiteRows() const
{
    QList<WebsiteRow> rows;
    // Presets are listed whether blocked or not, and their state is looked up by the lowercase
    // pattern. Custom rows come from the blocked set itself, so they are blocked by definition:
    // removing one makes its row disappear, while a preset stays and changes its switch.
    for (const PresetWebsite &preset : presetWebsites())
        rows << WebsiteRow{preset.name, preset.pattern, m_settings.distractionURLs().contains(preset.pattern.toLower()),
                           true};
    for (const QString &pattern : customWebsites())
        rows << WebsiteRow{pattern, pattern, true, false};
    return rows;
}

void DistractionSettings::setNewURLInput(const QString &text)
{
    if (m_newURLInput == text)
        return;
    m_newURLInput = text;
    Q_EMIT changed();
}

bool DistractionSettings::canAddURL() const
{
    return !m_newURLInput.trimmed().isEmpty();
}

void DistractionSettings::addURL()
{
    // Checked again here, so a call made while canAddURL() is false adds nothing.
    const QString trimmed = m_newURLInput.trimmed();
    if (trimmed.isEmpty())
        return;
    m_settings.addDistractionURL(trimmed);
    // Clearing through the setter emits changed(), so the view can empty the field and canAddURL()
    // turns false.
    setNewURLInput(QString());
}

void DistractionSettings::togglePresetWebsite(const QString &pattern)
{
    // The blocked set is searched by the lowercase form, the same one websiteRows() uses, so the
    // toggle acts on the state the row shows.
    const QString lower = pattern.toLower();
    if (m_settings.distractionURLs().contains(lower))
        removeWebsite(lower);
    else
        m_settings.addDistractionURL(pattern);
}

void DistractionSettings::removeWebsite(const QString &pattern)
{
    // The set is copied, changed and put back whole, then saved; saving earlier would store the
    // old set. Lowercasing the pattern relies on the entries being held in lowercase.
    QSet<QString> urls = m_settings.distractionURLs();
    urls.remove(pattern.toLower());
    m_settings.setDistractionURLs(urls);
    m_settings.saveDistractionURLs();
}

// Idle time.

bool DistractionSettings::isIdleTrackingEnabled() const
{
    return m_settings.isIdleTrackingEnabled();
}

void DistractionSettings::toggleIdleTracking()
{
    // No changed() here: the settings' own signal, connected in the constructor, brings it.
    m_settings.setIdleTrackingEnabled(!m_settings.isIdleTrackingEnabled());
}

} // namespace wenu
