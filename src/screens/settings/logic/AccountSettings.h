#pragma once

#include "base/Clock.h"
#include "screens/settings/logic/PermissionStatus.h"
#include "screens/settings/logic/SettingsSource.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimeZone>

#include <QCoro/QCoroTask>

#include <optional>

namespace wenu {

// The cards of the account settings page, in their order.
enum class SettingsCard { account, timezone, mobileSync, permissions, updates };

// The account settings page's view logic: what each card shows and what its
// controls do. A page shown anew makes a new one. Main thread only.
class AccountSettings : public QObject
{
    Q_OBJECT

public:
    // source must outlive the page's logic.
    explicit AccountSettings(SettingsSource &source, Clock &clock = Clock::current(), QObject *parent = nullptr);

    // The cards shown: Mobile Sync only while the profile says "both".
    QList<SettingsCard> cards() const;
    bool isExpanded(SettingsCard card) const;
    // Opening the Permissions card reads the permissions again.
    void setExpanded(SettingsCard card, bool expanded);

    // User information, time zone, connected apps, permissions, one after the other.
    QCoro::Task<> loadInitialData();
    QCoro::Task<> loadUserInfo();
    QCoro::Task<> loadTimezone();
    QCoro::Task<> loadConnectedApps();
    QCoro::Task<> checkAllPermissions();

    // Account.
    bool isLoadingUserInfo() const { return m_isLoadingUserInfo; }
    QString displayNameText() const; // "Not set" when empty
    QString emailText() const; // "Not available" when empty
    QString authProviderDisplayName() const;
    QString authProviderIcon() const;
    bool isEditingDisplayName() const { return m_isEditingDisplayName; }
    const QString &editingDisplayName() const { return m_editingDisplayName; }
    bool isSavingDisplayName() const { return m_isSavingDisplayName; }
    bool canSaveDisplayName() const;
    bool showDisplayNameSaveSuccess() const { return m_showDisplayNameSaveSuccess; }
    void beginEditingDisplayName();
    void setEditingDisplayName(const QString &text);
    void cancelEditingDisplayName();
    QCoro::Task<> saveDisplayName();

    // Timezone.
    bool isLoadingTimezone() const { return m_isLoadingTimezone; }
    const QTimeZone &selectedTimezone() const { return m_selectedTimezone; }
    QDateTime currentTime() const { return m_currentTime; }
    void tick(); // the page's one-second clock
    QString utcOffsetString() const;
    QString cityName() const;
    bool showSaveSuccess() const { return m_showSaveSuccess; }
    // Why the last save failed, until the next save starts.
    const std::optional<QString> &timezoneSaveError() const { return m_timezoneSaveError; }
    // What the picker saved: shown at once, stored, put back when storing fails.
    QCoro::Task<> saveTimezone(QTimeZone zone);

    // Mobile Sync.
    const QString &connectedApps() const { return m_connectedApps; }
    bool isResyncing() const { return m_isResyncing; }
    QString testSyncTitle() const; // the result for 2 s, otherwise "Test Sync"
    std::optional<QString> lastSyncText() const;
    QString channelStatusText() const;
    QCoro::Task<> reconnectSync();
    QCoro::Task<> sendTestSync();

    // Permissions.
    const PermissionStatus &permissions() const { return m_permissions; }
    QList<PermissionLine> permissionLines() const;
    bool isCheckingPermissions() const { return m_checksRunning > 0; }
    void openPermissionSettings(Permission permission) { m_source.openPermissionSettings(permission); }

    // Updates.
    bool isCheckingForUpdates() const { return m_isCheckingForUpdates; }
    void startUpdateCheck();

    SettingsSource &source() const { return m_source; }

Q_SIGNALS:
    void changed();

private:
    void showFor(bool &flag, Clock::Duration duration);
    void applySavedDisplayName(const QString &name);
    void applySavedTimezone(const QTimeZone &zone);

    SettingsSource &m_source;
    Clock &m_clock;

    bool m_expanded[5] = {true, false, false, false, false};

    bool m_isLoadingUserInfo = true;
    QString m_userEmail;
    bool m_isOAuthUser = false;
    QString m_authProvider = QStringLiteral("email");
    QString m_displayName;
    bool m_isEditingDisplayName = false;
    QString m_editingDisplayName;
    bool m_isSavingDisplayName = false;
    bool m_showDisplayNameSaveSuccess = false;

    QTimeZone m_selectedTimezone = QTimeZone::systemTimeZone();
    bool m_isLoadingTimezone = true;
    bool m_showSaveSuccess = false;
    std::optional<QString> m_timezoneSaveError;
    quint64 m_timezoneSaves = 0; // a later save's outcome wins
    QDateTime m_currentTime;

    QString m_connectedApps = QStringLiteral("none");
    bool m_isResyncing = false;
    std::optional<QString> m_testSyncResult;
    quint64 m_testSyncs = 0;

    PermissionStatus m_permissions;
    int m_checksRunning = 0;

    bool m_isCheckingForUpdates = false;
};

} // namespace wenu
