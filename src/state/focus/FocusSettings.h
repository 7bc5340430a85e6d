#pragma once

#include "model/AppCategory.h"
#include "platform/UserDefaults.h"

#include <QObject>
#include <QSet>
#include <QString>

namespace wenu {

// Which applications count as work or distraction, which sites are blocked and
// whether idle time is tracked. Kept in the user defaults of this machine's
// user, read once and written at once after every change.
class FocusSettings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(
        QSet<QString> distractionApps READ distractionApps WRITE setDistractionApps NOTIFY distractionAppsChanged)
    Q_PROPERTY(QSet<QString> workApps READ workApps WRITE setWorkApps NOTIFY workAppsChanged)
    Q_PROPERTY(
        QSet<QString> distractionURLs READ distractionURLs WRITE setDistractionURLs NOTIFY distractionURLsChanged)
    Q_PROPERTY(bool isIdleTrackingEnabled READ isIdleTrackingEnabled NOTIFY isIdleTrackingEnabledChanged)

public:
    static inline const QString distractionAppsKey = QStringLiteral("distraction_apps");
    static inline const QString workAppsKey = QStringLiteral("work_apps");
    static inline const QString distractionURLsKey = QStringLiteral("distraction_urls");
    static inline const QString idleTrackingEnabledKey = QStringLiteral("idle_tracking_enabled");

    // defaults must outlive the settings. Nothing is read until loadSettings.
    explicit FocusSettings(UserDefaults &defaults, QObject *parent = nullptr);

    const QSet<QString> &distractionApps() const { return m_distractionApps; }
    const QSet<QString> &workApps() const { return m_workApps; }
    const QSet<QString> &distractionURLs() const { return m_distractionURLs; }
    bool isIdleTrackingEnabled() const { return m_isIdleTrackingEnabled; }

    // For the settings drawer, which then saves itself.
    void setDistractionApps(const QSet<QString> &apps);
    void setWorkApps(const QSet<QString> &apps);
    void setDistractionURLs(const QSet<QString> &patterns);

    void loadSettings();
    void saveAppLists();
    void saveDistractionURLs();
    void addDistractionURL(const QString &text);
    void setIdleTrackingEnabled(bool enabled);
    void markAppAsWork(const QString &bundleIdentifier);
    void markAppAsDistraction(const QString &bundleIdentifier);

    // Distraction wins over work; an application in neither is neutral. Ids
    // compare without regard to case, here and when an application is marked.
    AppCategory categorizeApp(const QString &bundleIdentifier) const;

Q_SIGNALS:
    void distractionAppsChanged();
    void workAppsChanged();
    void distractionURLsChanged();
    void isIdleTrackingEnabledChanged();
    // The user switched idle tracking (not emitted by loadSettings).
    void idleTrackingSwitched(bool enabled);

private:
    // Puts the application in the list of category (work or distraction) and out of the other.
    void classifyApp(const QString &bundleIdentifier, AppCategory category);

    UserDefaults &m_defaults;
    QSet<QString> m_distractionApps;
    QSet<QString> m_workApps;
    QSet<QString> m_distractionURLs;
    bool m_isIdleTrackingEnabled = true;
};

} // namespace wenu
