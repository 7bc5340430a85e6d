#pragma once

#include "base/Outcome.h"
#include "screens/settings/logic/PermissionStatus.h"
#include "state/core/WriteResult.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace wenu {

// Why a read of the settings failed, as the user may read it.
struct SettingsError
{
    QString description;
};

template <typename T>
using SettingsResult = Outcome<T, SettingsError>;

// Who is signed in, as the account card shows it.
struct AccountInfo
{
    std::optional<QString> email; // absent when nobody is signed in
    bool isOAuthUser = false;
    std::optional<QString> authProvider; // absent when signed out
};

// What the account settings page reads and asks of the backend, the realtime
// link, the desktop's permissions and the updater. Main thread only.
class SettingsSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual QCoro::Task<AccountInfo> accountInfo() = 0;
    // The stored display name; absent when the profile has none.
    virtual QCoro::Task<SettingsResult<std::optional<QString>>> fetchDisplayName() = 0;
    // A refusal carries the error's description, after which the page names what failed.
    virtual QCoro::Task<WriteResult<>> updateDisplayName(QString name) = 0;
    // The name the panel header greets with.
    virtual void showDisplayNameInProfile(const QString &name) = 0;
    virtual QCoro::Task<SettingsResult<std::optional<QString>>> fetchTimezone() = 0;
    virtual QCoro::Task<WriteResult<>> updateTimezone(QString identifier) = 0;
    // Absent when signed out or the read failed.
    virtual QCoro::Task<std::optional<QString>> fetchConnectedApps() = 0;

    virtual bool isSyncListening() const = 0;
    virtual std::optional<QDateTime> lastSyncTime() const = 0;
    // "subscribed", …; absent when there is no sync channel.
    virtual std::optional<QString> syncChannelStatus() const = 0;
    virtual QCoro::Task<> forceReconnect() = 0;
    // True only when the service acknowledged the test message.
    virtual QCoro::Task<bool> sendTestBroadcast() = 0;

    virtual QCoro::Task<PermissionStatus> readPermissions() = 0;
    virtual void openPermissionSettings(Permission permission) = 0;

    virtual QString currentVersion() const = 0;
    virtual bool isUpdateAvailable() const = 0;
    virtual std::optional<QString> latestVersion() const = 0;
    virtual void checkForUpdates() = 0;

Q_SIGNALS:
    void syncChanged();
    void updateChanged();
    // The program became the active application again.
    void activated();
};

} // namespace wenu
