/*
 * Answers the onboarding's permission questions from the desktop's services: notifications, speech
 * and accessibility trust. The speech platform is created by the first microphone or speech query
 * and kept for later ones. Settings panes open in GNOME's control center, with the command line
 * worked out separately from starting it.
 */
#include "app/SystemOnboardingPermissions.h"

#include "assistant/SpeechPlatform.h"
#include "platform/AccessibilityTrust.h"
#include "shell/notifications/NotificationService.h"

#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

namespace wenu {

SystemOnboardingPermissions::SystemOnboardingPermissions(NotificationService &notifications, AccessibilityTrust &trust,
                                                         PlatformFactory makeSpeech)
    : m_notifications(notifications)
    , m_trust(trust)
    , m_makeSpeech(std::move(makeSpeech))
{ }

SystemOnboardingPermissions::~SystemOnboardingPermissions() = default;

QCoro::Task<OnboardingPermissions::NotificationAccess> SystemOnboardingPermissions::notificationStatus()
{
    // No service yet is no refusal: the user may start one and ask again.
    co_return m_notifications.isAuthorized() ? NotificationAccess::authorized : NotificationAccess::notDetermined;
}

QCoro::Task<OnboardingPermissions::NotificationRequest> SystemOnboardingPermissions::requestNotifications()
{
    // The service could be destroyed while the coroutine is suspended; the guarded pointer then
    // turns null and is tested again after the wait. In that case answered is false and the result
    // is {false, nullopt, true}.
    const QPointer<NotificationService> service(&m_notifications);
    co_await service->checkAuthorization();
    // Notifications need no permission here; a service that did not answer is no refusal.
    const bool answered = service && service->isAuthorized();
    co_return NotificationRequest{answered, std::nullopt, !answered};
}

SpeechPlatform &SystemOnboardingPermissions::speech()
{
    if (!m_speech)
        m_speech = m_makeSpeech();
    return *m_speech;
}

MicrophoneAuthorization SystemOnboardingPermissions::microphoneStatus()
{
    return speech().microphoneStatus();
}

SpeechAuthorization SystemOnboardingPermissions::speechStatus()
{
    return speech().speechStatus();
}

bool SystemOnboardingPermissions::isAccessibilityTrusted()
{
    return m_trust.isTrusted();
}

// Returns the program followed by its argument: microphone with the path
// /usr/bin/gnome-control-center gives that path and "sound". An empty list means there is nothing
// to open.
QStringList SystemOnboardingPermissions::settingsCommand(SettingsPane pane, const QString &controlCenter)
{
    if (controlCenter.isEmpty())
        return {};
    switch (pane) {
    case SettingsPane::notifications: return {controlCenter, QStringLiteral("notifications")};
    case SettingsPane::microphone: return {controlCenter, QStringLiteral("sound")};
    case SettingsPane::accessibility: return {controlCenter, QStringLiteral("universal-access")};
    // The speech model is a package, not a setting.
    case SettingsPane::speechRecognition: break;
    }
    return {};
}

void SystemOnboardingPermissions::openSettings(SettingsPane pane)
{
    // findExecutable() returns an empty string when the program is not found, which makes the
    // command empty, so the request ends without starting anything.
    const QStringList command =
        settingsCommand(pane, QStandardPaths::findExecutable(QStringLiteral("gnome-control-center")));
    if (!command.isEmpty())
        QProcess::startDetached(command.first(), command.mid(1));
}

} // namespace wenu
