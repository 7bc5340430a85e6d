#pragma once

#include "screens/onboarding/OnboardingPermissions.h"

#include <functional>
#include <memory>

namespace wenu {

class AccessibilityTrust;
class NotificationService;
class SpeechPlatform;

// The onboarding's permissions on Linux: notifications are allowed when the
// desktop's notification service answers, the microphone when an input
// device exists, speech recognition when the speech module and its model are
// installed, and accessibility when the X11 input extensions are there.
class SystemOnboardingPermissions : public OnboardingPermissions
{
public:
    using PlatformFactory = std::function<std::unique_ptr<SpeechPlatform>()>;

    // All must outlive the adapter. The speech platform is made on the first
    // question about it; asking loads no model.
    SystemOnboardingPermissions(NotificationService &notifications, AccessibilityTrust &trust,
                                PlatformFactory makeSpeech);
    ~SystemOnboardingPermissions() override;

    QCoro::Task<NotificationAccess> notificationStatus() override;
    QCoro::Task<NotificationRequest> requestNotifications() override;
    MicrophoneAuthorization microphoneStatus() override;
    SpeechAuthorization speechStatus() override;
    bool isAccessibilityTrusted() override;
    void openSettings(SettingsPane pane) override;

    // The desktop's settings command for a pane; empty when there is none.
    static QStringList settingsCommand(SettingsPane pane, const QString &controlCenter);

private:
    SpeechPlatform &speech();

    NotificationService &m_notifications;
    AccessibilityTrust &m_trust;
    PlatformFactory m_makeSpeech;
    std::unique_ptr<SpeechPlatform> m_speech;
};

} // namespace wenu
