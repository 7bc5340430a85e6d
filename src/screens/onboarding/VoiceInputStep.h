#pragma once

#include "base/Clock.h"
#include "screens/onboarding/OnboardingPermissions.h"

#include <QObject>
#include <QString>

namespace wenu {

class DesktopOnboardingCoordinator;

// The voice input page: the microphone (an input device) and speech
// recognition (the speech model) read and followed once a second, the one
// still missing, microphone first, and the end of the step.
class VoiceInputStep : public QObject
{
    Q_OBJECT

public:
    enum class Pending { none, microphone, speechRecognition };
    static constexpr Clock::Duration pollInterval = std::chrono::seconds(1);

    VoiceInputStep(DesktopOnboardingCoordinator &coordinator, OnboardingPermissions &permissions,
                   Clock &clock = Clock::current(), QObject *parent = nullptr);
    ~VoiceInputStep() override;

    MicrophoneAuthorization microphoneStatus() const { return m_microphone; }
    SpeechAuthorization speechStatus() const { return m_speech; }
    bool allPermissionsGranted() const;
    Pending pendingPermission() const;
    bool isPolling() const { return m_poll != nullptr; }

    // The instruction card's heading and second line, and the settings button's text.
    QString instructionHeading() const;
    QString instructionToggleLine() const;
    QString settingsButtonText() const;

    void appear();
    void disappear();
    void openPermissionSettings();
    // Skip records the step as skipped; Continue does not.
    QCoro::Task<> finish(bool skipped);

Q_SIGNALS:
    void changed();

private:
    void poll();
    void stopPolling();

    DesktopOnboardingCoordinator &m_coordinator;
    OnboardingPermissions &m_permissions;
    Clock &m_clock;
    MicrophoneAuthorization m_microphone = MicrophoneAuthorization::notDetermined;
    SpeechAuthorization m_speech = SpeechAuthorization::notDetermined;
    Clock::TimerPtr m_poll;
};

} // namespace wenu
