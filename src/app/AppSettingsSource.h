#pragma once

#include "screens/settings/logic/SettingsSource.h"

namespace wenu {

class AccessibilityTrust;
class AccountState;
class NotificationService;
class RealtimeSyncService;
class SpeechStackLoader;
class SupabaseService;
class UpdateService;

// The settings page's source in the program: the backend's profile and
// identities, the realtime link, the desktop's permission layers and the
// updater. Every reference must outlive it.
class AppSettingsSource : public SettingsSource
{
    Q_OBJECT

public:
    struct Services
    {
        SupabaseService &supabase;
        RealtimeSyncService &realtime;
        AccountState &account;
        UpdateService &updates;
        NotificationService &notifications;
        AccessibilityTrust &accessibility;
        // Loaded when the permissions are first read.
        SpeechStackLoader &speech;
        // What the desktop keeps from the program, worded for the user.
        QStringList featuresOff;
    };

    explicit AppSettingsSource(Services services, QObject *parent = nullptr);

    QCoro::Task<AccountInfo> accountInfo() override;
    QCoro::Task<SettingsResult<std::optional<QString>>> fetchDisplayName() override;
    QCoro::Task<WriteResult<>> updateDisplayName(QString name) override;
    void showDisplayNameInProfile(const QString &name) override;
    QCoro::Task<SettingsResult<std::optional<QString>>> fetchTimezone() override;
    QCoro::Task<WriteResult<>> updateTimezone(QString identifier) override;
    QCoro::Task<std::optional<QString>> fetchConnectedApps() override;

    bool isSyncListening() const override;
    std::optional<QDateTime> lastSyncTime() const override;
    std::optional<QString> syncChannelStatus() const override;
    QCoro::Task<> forceReconnect() override;
    QCoro::Task<bool> sendTestBroadcast() override;

    QCoro::Task<PermissionStatus> readPermissions() override;
    void openPermissionSettings(Permission permission) override;

    QString currentVersion() const override;
    bool isUpdateAvailable() const override;
    std::optional<QString> latestVersion() const override;
    void checkForUpdates() override;

private:
    Services m_services;
};

} // namespace wenu
