#pragma once

#include "base/Clock.h"
#include "shell/update/AppcastItem.h"
#include "shell/update/UpdateError.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <optional>
#include <variant>

class QNetworkAccessManager;

namespace wenu {

class UrlOpener;

// The program's updater: reads the appcast, publishes what it found with the
// forced-update rule, and hands the release's download to the browser. It never
// downloads or runs code itself.
class UpdateService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isUpdateAvailable READ isUpdateAvailable NOTIFY changed)
    Q_PROPERTY(bool isForceUpdate READ isForceUpdate NOTIFY changed)
    Q_PROPERTY(QString latestVersion READ latestVersionText NOTIFY changed)
    Q_PROPERTY(bool isCheckingForUpdates READ isCheckingForUpdates NOTIFY changed)
    Q_PROPERTY(bool dismissedForSession READ dismissedForSession WRITE setDismissedForSession NOTIFY changed)
    Q_PROPERTY(bool isInstallingUpdate READ isInstallingUpdate NOTIFY changed)
    Q_PROPERTY(bool shouldShowUpdatePrompt READ shouldShowUpdatePrompt NOTIFY changed)

public:
    struct Settings
    {
        QUrl feedUrl; // empty: no checks
        QString currentVersion; // empty: "1.0.0"
    };

    static constexpr Clock::Duration feedTimeout = std::chrono::seconds(30);
    static constexpr Clock::Duration checkInterval = std::chrono::hours(24);
    static constexpr qint64 maxFeedBytes = 1024 * 1024;

    UpdateService(QNetworkAccessManager &network, UrlOpener &opener, Settings settings, Clock &clock = Clock::current(),
                  QObject *parent = nullptr);

    bool isUpdateAvailable() const { return m_isUpdateAvailable; }
    bool isForceUpdate() const { return m_isForceUpdate; }
    std::optional<QString> latestVersion() const { return m_latestVersion; }
    QString latestVersionText() const { return m_latestVersion.value_or(QString()); }
    std::optional<QString> releaseNotes() const { return m_releaseNotes; }
    bool isCheckingForUpdates() const { return m_isCheckingForUpdates; }
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    bool dismissedForSession() const { return m_dismissedForSession; }
    bool isInstallingUpdate() const { return m_isInstallingUpdate; }
    double downloadProgress() const { return m_downloadProgress; }
    QString currentVersion() const { return m_currentVersion; }
    bool shouldShowUpdatePrompt() const;

    // Checks now and then every checkInterval, in the background.
    void start();
    // The settings' "Check for Updates".
    void checkForUpdates();
    // The prompt's "Update Now": opens the found release's download in the browser.
    void installUpdate();
    void dismissUpdate();
    // Cleared by the start-up sequence at every signed-in session.
    void setDismissedForSession(bool value);

Q_SIGNALS:
    void changed();

private:
    using FeedAnswer = std::variant<QByteArray, UpdateError>;

    QCoro::Task<> runCheck();
    // Hands the download to the browser; a launcher that finds none fails the install.
    QCoro::Task<> openDownload(QUrl url);
    QCoro::Task<FeedAnswer> fetchFeed();
    void applyFeed(const QByteArray &feed);
    void applyUpdateFound(const AppcastItem &item, bool startedByUser);
    void applyNoUpdateFound();
    void applyCheckFailed(const UpdateError &error);
    void checkForceUpdate(bool itemForced);

    QNetworkAccessManager &m_network;
    UrlOpener &m_opener;
    Clock &m_clock;
    QUrl m_feedUrl;
    QString m_currentVersion;
    Clock::TimerPtr m_schedule;
    bool m_checkInFlight = false;

    bool m_isUpdateAvailable = false;
    bool m_isForceUpdate = false;
    std::optional<QString> m_latestVersion;
    std::optional<QString> m_releaseNotes;
    bool m_isCheckingForUpdates = false;
    std::optional<QString> m_errorMessage;
    bool m_dismissedForSession = false;
    bool m_isInstallingUpdate = false;
    double m_downloadProgress = 0;
    std::optional<QString> m_minimumSupportedVersion;
    QUrl m_downloadUrl;
    bool m_isOpeningDownload = false;
};

} // namespace wenu
