/*
 * Lets a caller set the answers of a settings source in plain fields and read back what the page
 * logic did with it. The first group of fields is the script, read when a request arrives, so it
 * can be changed between calls. The second group is the record, which grows with each request and
 * is not reset here.
 */
#pragma once

#include "base/Deferred.h"
#include "screens/settings/logic/SettingsSource.h"

#include <QList>

namespace wenu {

// A scripted settings source for tests, the screenshots and the benchmark:
// answers at once from its fields and records what was asked of it.
class FakeSettingsSource : public SettingsSource
{
    Q_OBJECT

public:
    using SettingsSource::SettingsSource;

    AccountInfo account{QStringLiteral("ada@example.com"), false, QStringLiteral("email")};
    // Three answers are possible: a name, a success holding no name, and an error.
    SettingsResult<std::optional<QString>> displayName = std::optional<QString>(QStringLiteral("Ada"));
    std::optional<QString> failDisplayNameSave; // the error's text
    // By default the request succeeds but no zone is stored, so AccountSettings::loadTimezone
    // keeps the zone it has.
    SettingsResult<std::optional<QString>> timezone = std::optional<QString>();
    // When set, saves are refused with this text, unless holdTimezoneSaves is on.
    std::optional<QString> failTimezoneSave;
    // While set, each time-zone save waits until settled through heldTimezoneSaves.
    bool holdTimezoneSaves = false;
    // One entry for each held save, oldest first. Its zone reaches savedTimezones only once the
    // entry is settled with a success.
    QList<Deferred<WriteResult<>>> heldTimezoneSaves;
    // With "both" the Mobile Sync card appears. An empty optional makes AccountSettings keep the
    // value it had.
    std::optional<QString> connected = QStringLiteral("none");
    bool listening = false;
    std::optional<QDateTime> lastSync;
    std::optional<QString> channelStatus;
    bool acknowledged = true;
    PermissionStatus permissions;
    QString version = QStringLiteral("1.0.0");
    bool updateAvailable = false;
    std::optional<QString> newVersion;

    QStringList savedDisplayNames;
    QStringList savedTimezones;
    QStringList profileNames;
    QList<Permission> openedPanes;
    int reconnects = 0;
    int testBroadcasts = 0;
    int permissionReads = 0;
    int updateChecks = 0;

    QCoro::Task<AccountInfo> accountInfo() override;
    QCoro::Task<SettingsResult<std::optional<QString>>> fetchDisplayName() override;
    QCoro::Task<WriteResult<>> updateDisplayName(QString name) override;
    void showDisplayNameInProfile(const QString &name) override { profileNames << name; }
    QCoro::Task<SettingsResult<std::optional<QString>>> fetchTimezone() override;
    QCoro::Task<WriteResult<>> updateTimezone(QString identifier) override;
    QCoro::Task<std::optional<QString>> fetchConnectedApps() override;

    bool isSyncListening() const override { return listening; }
    std::optional<QDateTime> lastSyncTime() const override { return lastSync; }
    std::optional<QString> syncChannelStatus() const override { return channelStatus; }
    QCoro::Task<> forceReconnect() override;
    QCoro::Task<bool> sendTestBroadcast() override;

    QCoro::Task<PermissionStatus> readPermissions() override;
    void openPermissionSettings(Permission permission) override { openedPanes << permission; }

    QString currentVersion() const override { return version; }
    bool isUpdateAvailable() const override { return updateAvailable; }
    std::optional<QString> latestVersion() const override { return newVersion; }
    void checkForUpdates() override { ++updateChecks; }
};

} // namespace wenu
