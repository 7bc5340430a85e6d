#pragma once

#include "assistant/SpeechAuthorization.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace wenu {

// What the onboarding pages read of the desktop's permission layers, and the
// settings they can open. The pages only read and ask; nothing here fakes a grant.
class OnboardingPermissions
{
public:
    enum class NotificationAccess { notDetermined, denied, authorized };
    enum class SettingsPane { notifications, microphone, speechRecognition, accessibility };

    // How a request for notifications ended: granted or not, or why it failed.
    // A desktop whose notifications need no permission grants or refuses
    // nothing: without a service to show them, the request finds nobody to ask.
    struct NotificationRequest
    {
        bool granted = false;
        std::optional<QString> error;
        bool nobodyToAsk = false;
    };

    virtual ~OnboardingPermissions() = default;

    virtual QCoro::Task<NotificationAccess> notificationStatus() = 0;
    virtual QCoro::Task<NotificationRequest> requestNotifications() = 0;
    virtual MicrophoneAuthorization microphoneStatus() = 0;
    virtual SpeechAuthorization speechStatus() = 0;
    virtual bool isAccessibilityTrusted() = 0;
    // Opens the desktop's settings where the permission lives, when there are any.
    virtual void openSettings(SettingsPane pane) = 0;
};

} // namespace wenu
