#pragma once

#include "assistant/PocketSphinxModel.h"
#include "assistant/SpeechPlatform.h"

namespace wenu {

// Speech on Linux: PocketSphinx with its US-English model, the microphone
// through QtMultimedia. The microphone counts as authorized when an audio input
// exists, speech recognition once the model has loaded; loading starts here.
class PocketSphinxPlatform final : public SpeechPlatform
{
public:
    explicit PocketSphinxPlatform(
        PocketSphinxModel::Paths paths = PocketSphinxModel::Paths::usEnglish(),
        PocketSphinxModel::DecoderSettings settings = PocketSphinxModel::DecoderSettings::dictation());

    MicrophoneAuthorization microphoneStatus() const override;
    SpeechAuthorization speechStatus() const override;
    QCoro::Task<bool> requestMicrophoneAccess() override;
    QCoro::Task<SpeechAuthorization> requestSpeechAuthorization() override;

    bool isRecognizerAvailable() const override;
    bool isPreparingRecognizer() const override;
    std::unique_ptr<AudioEngine> makeAudioEngine() override;
    std::shared_ptr<RecognitionRequest> makeRecognitionRequest() override;
    std::unique_ptr<RecognitionTask> startRecognition(std::shared_ptr<RecognitionRequest> request,
                                                      RecognitionTask::ReportHandler handler) override;

private:
    PocketSphinxModel m_model;
};

} // namespace wenu
