/*
 * Follows two permissions by polling and turns the first one missing into the page's texts and its
 * settings target. appear() reads both and starts a repeating timer; a tick reads them again and
 * signals changed() only when one differs. The timer ends on disappear(), in the destructor, or
 * when a tick finds a change that leaves both granted. The texts and openPermissionSettings() go
 * through pendingPermission() and so work from the last values read, not from a fresh reading.
 */
#include "screens/onboarding/VoiceInputStep.h"

#include "state/DesktopOnboardingCoordinator.h"

namespace wenu {

VoiceInputStep::VoiceInputStep(DesktopOnboardingCoordinator &coordinator, OnboardingPermissions &permissions,
                               Clock &clock, QObject *parent)
    : QObject(parent)
    , m_coordinator(coordinator)
    , m_permissions(permissions)
    , m_clock(clock)
{ }

VoiceInputStep::~VoiceInputStep()
{
    stopPolling();
}

bool VoiceInputStep::allPermissionsGranted() const
{
    return m_microphone == MicrophoneAuthorization::authorized && m_speech == SpeechAuthorization::authorized;
}

VoiceInputStep::Pending VoiceInputStep::pendingPermission() const
{
    // A status other than authorized counts as missing, notDetermined included. With both missing
    // the page asks for the microphone, and turns to speech recognition once a reading shows the
    // microphone authorized.
    if (m_microphone != MicrophoneAuthorization::authorized)
        return Pending::microphone;
    if (m_speech != SpeechAuthorization::authorized)
        return Pending::speechRecognition;
    return Pending::none;
}

QString VoiceInputStep::instructionHeading() const
{
    switch (pendingPermission()) {
    case Pending::microphone: return QStringLiteral("Enable Microphone Access:");
    case Pending::speechRecognition: return QStringLiteral("Enable Speech Recognition:");
    case Pending::none: break;
    }
    return {};
}

QString VoiceInputStep::instructionToggleLine() const
{
    switch (pendingPermission()) {
    case Pending::microphone: return QStringLiteral("Toggle the switch to enable Microphone access for Wenu");
    case Pending::speechRecognition: return QStringLiteral("Toggle the switch to enable Speech Recognition for Wenu");
    case Pending::none: break;
    }
    return {};
}

QString VoiceInputStep::settingsButtonText() const
{
    switch (pendingPermission()) {
    case Pending::microphone: return QStringLiteral("Open Microphone Settings");
    case Pending::speechRecognition: return QStringLiteral("Open Speech Recognition Settings");
    case Pending::none: break;
    }
    return {};
}

void VoiceInputStep::appear()
{
    m_microphone = m_permissions.microphoneStatus();
    m_speech = m_permissions.speechStatus();
    Q_EMIT changed();
    // A second appear() without a disappear() between them keeps the running timer, so two never
    // tick side by side.
    if (!m_poll)
        m_poll = m_clock.repeating(pollInterval, this, [this] { poll(); });
}

void VoiceInputStep::disappear()
{
    stopPolling();
}

void VoiceInputStep::stopPolling()
{
    if (m_poll)
        m_poll->cancel();
    // isPolling() and appear() test the pointer, so cancelling alone would leave the step looking
    // busy and keep it from starting again.
    m_poll.reset();
}

void VoiceInputStep::poll()
{
    const MicrophoneAuthorization microphone = m_permissions.microphoneStatus();
    const SpeechAuthorization speech = m_permissions.speechStatus();
    if (microphone == m_microphone && speech == m_speech)
        return;
    // Stored before changed() goes out, since its receivers read the new state back through the
    // getters.
    m_microphone = microphone;
    m_speech = speech;
    if (allPermissionsGranted())
        stopPolling();
    Q_EMIT changed();
}

void VoiceInputStep::openPermissionSettings()
{
    switch (pendingPermission()) {
    case Pending::microphone: m_permissions.openSettings(OnboardingPermissions::SettingsPane::microphone); break;
    case Pending::speechRecognition:
        m_permissions.openSettings(OnboardingPermissions::SettingsPane::speechRecognition);
        break;
    case Pending::none: break;
    }
}

QCoro::Task<> VoiceInputStep::finish(bool skipped)
{
    co_await m_coordinator.completeStep(DesktopOnboardingStep::voiceInput, skipped);
}

} // namespace wenu
