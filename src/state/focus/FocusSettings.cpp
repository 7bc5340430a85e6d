/*
 * Holds the application lists, the blocked sites and the idle switch in memory and copies them to
 * and from the user defaults. The plain set setters change memory only and need a save call
 * afterwards; adding a site, marking an application and switching idle tracking save by
 * themselves.
 */
#include "state/focus/FocusSettings.h"

#include "state/focus/FocusDefaults.h"
#include "state/focus/PublishedField.h"

#include <QStringList>

#include <algorithm>

namespace wenu {

namespace {

QSet<QString> toSet(const QStringList &list)
{
    return QSet<QString>(list.cbegin(), list.cend());
}

// Sorted so that saving the same set writes the same text.
QStringList toList(const QSet<QString> &set)
{
    QStringList list(set.cbegin(), set.cend());
    std::sort(list.begin(), list.end());
    return list;
}

// Application ids compare without regard to case: a window without a desktop
// file is known by its class ("Spotify"), the lists by the file's id ("spotify").
bool holdsApp(const QSet<QString> &apps, const QString &appId)
{
    // A scan, because the set's own lookup is case-sensitive and would miss "Spotify" when asked
    // for "spotify".
    return std::any_of(apps.cbegin(), apps.cend(),
                       [&appId](const QString &listed) { return listed.compare(appId, Qt::CaseInsensitive) == 0; });
}

void removeApp(QSet<QString> &apps, const QString &appId)
{
    // Removes every spelling that differs only in case, not just the first.
    apps.removeIf([&appId](const QString &listed) { return listed.compare(appId, Qt::CaseInsensitive) == 0; });
}

} // namespace

FocusSettings::FocusSettings(UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
{ }

void FocusSettings::setDistractionApps(const QSet<QString> &apps)
{
    publish(this, m_distractionApps, apps, &FocusSettings::distractionAppsChanged);
}

void FocusSettings::setWorkApps(const QSet<QString> &apps)
{
    publish(this, m_workApps, apps, &FocusSettings::workAppsChanged);
}

void FocusSettings::setDistractionURLs(const QSet<QString> &patterns)
{
    publish(this, m_distractionURLs, patterns, &FocusSettings::distractionURLsChanged);
}

void FocusSettings::loadSettings()
{
    // The built-in list applies only when the key is absent; a stored empty list stays empty, so a
    // user who removed everything does not get the defaults back.
    const std::optional<QStringList> distraction = m_defaults.stringList(distractionAppsKey);
    setDistractionApps(distraction ? toSet(*distraction) : defaultDistractionApps());
    // There is no built-in work list: without a stored one the set stays as it is, empty on the
    // first load.
    if (const std::optional<QStringList> work = m_defaults.stringList(workAppsKey))
        setWorkApps(toSet(*work));
    // Published directly instead of through setIdleTrackingEnabled, which would write the value
    // back and report a switch by the user.
    if (const std::optional<bool> idle = m_defaults.boolValue(idleTrackingEnabledKey))
        publish(this, m_isIdleTrackingEnabled, *idle, &FocusSettings::isIdleTrackingEnabledChanged);
    const std::optional<QStringList> urls = m_defaults.stringList(distractionURLsKey);
    setDistractionURLs(urls ? toSet(*urls) : defaultDistractionURLs());
}

void FocusSettings::saveAppLists()
{
    m_defaults.setStringList(distractionAppsKey, toList(m_distractionApps));
    m_defaults.setStringList(workAppsKey, toList(m_workApps));
}

void FocusSettings::saveDistractionURLs()
{
    m_defaults.setStringList(distractionURLsKey, toList(m_distractionURLs));
}

void FocusSettings::addDistractionURL(const QString &text)
{
    // "  YouTube.com " is kept as "youtube.com", so spellings that differ in case or outer spaces
    // become one entry; blank text adds nothing.
    const QString pattern = text.toLower().trimmed();
    if (pattern.isEmpty())
        return;
    QSet<QString> patterns = m_distractionURLs;
    patterns.insert(pattern);
    setDistractionURLs(patterns);
    saveDistractionURLs();
}

void FocusSettings::setIdleTrackingEnabled(bool enabled)
{
    publish(this, m_isIdleTrackingEnabled, enabled, &FocusSettings::isIdleTrackingEnabledChanged);
    m_defaults.setBool(idleTrackingEnabledKey, enabled);
    // Emitted on every call, even with an unchanged value, and after the new value is published
    // and stored.
    Q_EMIT idleTrackingSwitched(enabled);
}

void FocusSettings::markAppAsWork(const QString &bundleIdentifier)
{
    classifyApp(bundleIdentifier, AppCategory::work);
}

void FocusSettings::markAppAsDistraction(const QString &bundleIdentifier)
{
    classifyApp(bundleIdentifier, AppCategory::distraction);
}

// Any category other than work is treated as distraction, so neutral must not be passed.
void FocusSettings::classifyApp(const QString &bundleIdentifier, AppCategory category)
{
    QSet<QString> work = m_workApps, distraction = m_distractionApps;
    const bool asWork = category == AppCategory::work;
    (asWork ? work : distraction).insert(bundleIdentifier);
    // Marking "spotify" as distraction while work holds "Spotify" adds the first and removes the
    // second; otherwise the application would stay in both lists.
    removeApp(asWork ? distraction : work, bundleIdentifier);
    setWorkApps(work);
    setDistractionApps(distraction);
    saveAppLists();
}

AppCategory FocusSettings::categorizeApp(const QString &bundleIdentifier) const
{
    if (holdsApp(m_distractionApps, bundleIdentifier))
        return AppCategory::distraction;
    if (holdsApp(m_workApps, bundleIdentifier))
        return AppCategory::work;
    return AppCategory::neutral;
}

} // namespace wenu
