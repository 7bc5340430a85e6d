/*
 * Stands in for the system's permissions with plain public fields: status calls return what the
 * fields hold at that moment, so changing one between two calls plays the user changing a setting.
 */
#pragma once

#include "screens/onboarding/OnboardingPermissions.h"

#include <QList>

namespace wenu {

// Permissions the test or preview sets by hand; requests answer as told.
class FakeOnboardingPermissions : public OnboardingPermissions
{
public:
    QCoro::Task<NotificationAccess> notificationStatus() override;
    QCoro::Task<NotificationRequest> requestNotifications() override;
    MicrophoneAuthorization microphoneStatus() override { return microphone; }
    SpeechAuthorization speechStatus() override { return speech; }
    bool isAccessibilityTrusted() override { return accessibility; }
    // Opens nothing and only records the pane, in call order, repeats included.
    void openSettings(SettingsPane pane) override { openedPanes.append(pane); }

    NotificationAccess notifications = NotificationAccess::notDetermined;
    // Granted without an error unless set otherwise, so a plain request moves notifications to
    // authorized.
    NotificationRequest requestAnswer{true, std::nullopt};
    MicrophoneAuthorization microphone = MicrophoneAuthorization::notDetermined;
    SpeechAuthorization speech = SpeechAuthorization::notDetermined;
    bool accessibility = false;
    QList<SettingsPane> openedPanes;
    int requests = 0;
};

} // namespace wenu
