/*
 * Offers speech recognition from a model that starts loading when the platform is constructed,
 * with Qt's media devices as the microphone. The model's state drives the speech answers:
 * authorization is undetermined until the load ends, then authorized or restricted. A caller that
 * needs a settled answer awaits requestSpeechAuthorization.
 */
#include "assistant/PocketSphinxPlatform.h"

#include "assistant/PocketSphinxRequest.h"
#include "assistant/PocketSphinxTask.h"
#include "assistant/QtAudioEngine.h"

#include <QMediaDevices>

namespace wenu {

PocketSphinxPlatform::PocketSphinxPlatform(PocketSphinxModel::Paths paths, PocketSphinxModel::DecoderSettings settings)
    : m_model(std::move(paths), settings)
{
    m_model.startLoading();
}

MicrophoneAuthorization PocketSphinxPlatform::microphoneStatus() const
{
    // The devices are listed on each call, so the answer follows a microphone being plugged in or
    // removed.
    return QMediaDevices::audioInputs().isEmpty() ? MicrophoneAuthorization::restricted
                                                  : MicrophoneAuthorization::authorized;
}

SpeechAuthorization PocketSphinxPlatform::speechStatus() const
{
    switch (m_model.state()) {
    case PocketSphinxModel::State::loaded: return SpeechAuthorization::authorized;
    case PocketSphinxModel::State::failed: return SpeechAuthorization::restricted;
    // Neither state has an outcome yet, so both fall through to notDetermined below.
    case PocketSphinxModel::State::notLoaded:
    case PocketSphinxModel::State::loading: break;
    }
    return SpeechAuthorization::notDetermined;
}

QCoro::Task<bool> PocketSphinxPlatform::requestMicrophoneAccess()
{
    co_return microphoneStatus() == MicrophoneAuthorization::authorized;
}

QCoro::Task<SpeechAuthorization> PocketSphinxPlatform::requestSpeechAuthorization()
{
    // The status is read only after the wait, so it reflects the end of the load.
    co_await m_model.load();
    co_return speechStatus();
}

bool PocketSphinxPlatform::isRecognizerAvailable() const
{
    return m_model.state() == PocketSphinxModel::State::loaded;
}

bool PocketSphinxPlatform::isPreparingRecognizer() const
{
    const PocketSphinxModel::State state = m_model.state();
    // A failed load counts as finished: the recognizer is then neither being prepared nor
    // available.
    return state == PocketSphinxModel::State::notLoaded || state == PocketSphinxModel::State::loading;
}

std::unique_ptr<AudioEngine> PocketSphinxPlatform::makeAudioEngine()
{
    // The default input is looked up when the engine is made, so a later engine can use a
    // different microphone.
    return std::make_unique<QtAudioEngine>(QMediaDevices::defaultAudioInput());
}

std::shared_ptr<RecognitionRequest> PocketSphinxPlatform::makeRecognitionRequest()
{
    return std::make_shared<PocketSphinxRequest>();
}

std::unique_ptr<RecognitionTask> PocketSphinxPlatform::startRecognition(std::shared_ptr<RecognitionRequest> request,
                                                                        RecognitionTask::ReportHandler handler)
{
    // The cast gives null for a request of another type or a null one. The handler then gets the
    // error before this method returns null.
    auto ours = std::dynamic_pointer_cast<PocketSphinxRequest>(request);
    if (!ours) {
        handler(std::nullopt, QStringLiteral("The recognition request does not belong to this recognizer."));
        return nullptr;
    }
    return std::make_unique<PocketSphinxTask>(m_model, std::move(ours), std::move(handler));
}

} // namespace wenu
