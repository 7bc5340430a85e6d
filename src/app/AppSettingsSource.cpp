/*
 * Answers the settings page from the program's services. Calls are forwarded to the services held
 * in m_services, and the two result helpers turn backend failures into localized text for the
 * page. In the other direction, the constructor passes changes in the realtime link, the updater
 * and the application's focus on as SettingsSource signals. Permissions are gathered from several
 * services in one reading.
 */
#include "app/AppSettingsSource.h"

#include "assistant/SpeechStack.h"
#include "assistant/SpeechStackLoader.h"
#include "backend/realtime/RealtimeChannel.h"
#include "backend/service/RealtimeSyncService.h"
#include "backend/service/SupabaseService.h"
#include "platform/AccessibilityTrust.h"
#include "shell/notifications/NotificationService.h"
#include "shell/update/UpdateService.h"
#include "state/account/AccountState.h"

#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

namespace wenu {

namespace {

// A failure keeps only its localized description, so the page can show it but cannot tell kinds of
// error apart.
template <typename T>
SettingsResult<T> settingsResult(const ServiceResult<T> &result)
{
    if (result)
        return result.value();
    return SettingsError{result.error().localizedDescription()};
}

// The counterpart for writes, where success carries no data.
WriteResult<> writeResult(const ServiceResult<Done> &result)
{
    if (result)
        return Done{};
    return WriteRefusal{result.error().localizedDescription()};
}

// The desktop's own settings panel for a permission, when there is one.
QString settingsPanel(Permission permission)
{
    // There is no default case, so a compiler can warn when a permission is added without a panel.
    // The return after the switch covers values outside the enum.
    switch (permission) {
    case Permission::notifications: return QStringLiteral("notifications");
    case Permission::microphone: return QStringLiteral("sound");
    // An empty name means there is no panel, and openPermissionSettings then does nothing.
    case Permission::speechRecognition: return QString();
    case Permission::accessibility: return QStringLiteral("universal-access");
    }
    return QString();
}

} // namespace

AppSettingsSource::AppSettingsSource(Services services, QObject *parent)
    : SettingsSource(parent)
    , m_services(services)
{
    // Either change in the realtime service is passed on as the same syncChanged.
    connect(&m_services.realtime, &RealtimeSyncService::isListeningChanged, this, &SettingsSource::syncChanged);
    connect(&m_services.realtime, &RealtimeSyncService::lastSyncTimeChanged, this, &SettingsSource::syncChanged);
    connect(&m_services.updates, &UpdateService::changed, this, &SettingsSource::updateChanged);
    // The cast gives null when the program runs without a GUI application, and activated is then
    // not emitted from here.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                Q_EMIT activated();
        });
    }
}

// The three lookups run one after another, each starting when the one before has finished.
QCoro::Task<AccountInfo> AppSettingsSource::accountInfo()
{
    SupabaseService &supabase = m_services.supabase;
    AccountInfo info;
    const std::optional<AuthUser> user = co_await static_cast<SupabaseSession &>(supabase).getCurrentUser();
    // A user without an email address gives an empty string; with no user the field keeps its
    // default.
    if (user)
        info.email = user->email.value_or(QString());
    info.isOAuthUser = co_await supabase.isOAuthUser();
    info.authProvider = co_await supabase.getAuthProvider();
    co_return info;
}

QCoro::Task<SettingsResult<std::optional<QString>>> AppSettingsSource::fetchDisplayName()
{
    co_return settingsResult(co_await m_services.supabase.fetchProfileDisplayName());
}

QCoro::Task<WriteResult<>> AppSettingsSource::updateDisplayName(QString name)
{
    co_return writeResult(co_await m_services.supabase.updateProfileDisplayName(name));
}

// Changes a copy of the loaded profile so its other fields are kept. This touches only the state
// in memory; saving the name is the job of updateDisplayName.
void AppSettingsSource::showDisplayNameInProfile(const QString &name)
{
    Profile profile = m_services.account.profile();
    profile.displayName = name;
    m_services.account.showLoadedProfile(profile);
}

QCoro::Task<SettingsResult<std::optional<QString>>> AppSettingsSource::fetchTimezone()
{
    co_return settingsResult(co_await m_services.supabase.fetchTimezone());
}

QCoro::Task<WriteResult<>> AppSettingsSource::updateTimezone(QString identifier)
{
    co_return writeResult(co_await m_services.supabase.updateTimezone(identifier));
}

QCoro::Task<std::optional<QString>> AppSettingsSource::fetchConnectedApps()
{
    co_return co_await m_services.supabase.fetchConnectedApps();
}

bool AppSettingsSource::isSyncListening() const
{
    return m_services.realtime.isListening();
}

std::optional<QDateTime> AppSettingsSource::lastSyncTime() const
{
    return m_services.realtime.lastSyncTime();
}

std::optional<QString> AppSettingsSource::syncChannelStatus() const
{
    // Having no channel is reported as nullopt, apart from any status a channel can have.
    const RealtimeChannel *channel = m_services.realtime.channel();
    if (!channel)
        return std::nullopt;
    return RealtimeChannel::statusName(channel->status());
}

QCoro::Task<> AppSettingsSource::forceReconnect()
{
    co_await m_services.realtime.forceReconnect();
}

QCoro::Task<bool> AppSettingsSource::sendTestBroadcast()
{
    co_return co_await m_services.realtime.sendTestBroadcast();
}

QCoro::Task<PermissionStatus> AppSettingsSource::readPermissions()
{
    // This object may be destroyed while the check is awaited. The guard is tested before
    // m_services is touched again, and a default status is returned if the object is gone.
    const QPointer<AppSettingsSource> self(this);
    NotificationService &notifications = m_services.notifications;
    // Must come before isAuthorized is read, so that the answer reflects this check.
    co_await notifications.checkAuthorization();
    if (!self)
        co_return PermissionStatus{};
    PermissionStatus status;
    status.notifications = notifications.isAuthorized();
    // The recognizer can run when its US-English model is installed.
    const SpeechStack *speech = m_services.speech.stack();
    // Without a speech stack, both microphone and speech recognition read as false.
    status.microphone = speech && speech->hasAudioInput();
    status.speechRecognition = speech && speech->isModelInstalled();
    status.accessibility = m_services.accessibility.isTrusted();
    status.featuresOff = m_services.featuresOff;
    co_return status;
}

void AppSettingsSource::openPermissionSettings(Permission permission)
{
    const QString panel = settingsPanel(permission);
    const QString command = QStandardPaths::findExecutable(QStringLiteral("gnome-control-center"));
    // Both a panel name and an installed gnome-control-center are needed; otherwise the call has
    // no effect.
    if (panel.isEmpty() || command.isEmpty())
        return;
    // Started detached, so the settings window does not depend on this program. For the microphone
    // the command is gnome-control-center sound.
    QProcess::startDetached(command, {panel});
}

QString AppSettingsSource::currentVersion() const
{
    const QString version = m_services.updates.currentVersion();
    // Gives the page a version to show when the updater reports none.
    return version.isEmpty() ? QStringLiteral("1.0.0") : version;
}

bool AppSettingsSource::isUpdateAvailable() const
{
    return m_services.updates.isUpdateAvailable();
}

std::optional<QString> AppSettingsSource::latestVersion() const
{
    return m_services.updates.latestVersion();
}

void AppSettingsSource::checkForUpdates()
{
    m_services.updates.checkForUpdates();
}

} // namespace wenu
