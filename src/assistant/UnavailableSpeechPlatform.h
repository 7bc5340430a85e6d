#pragma once

#include "assistant/SpeechPlatform.h"

namespace wenu {

// Speech when its module could not be loaded: nothing is authorized and
// nothing can be made, so a dictation fails to start instead of crashing.
class UnavailableSpeechPlatform final : public SpeechPlatform
{
public:
    MicrophoneAuthorization microphoneStatus() const override { return MicrophoneAuthorization::restricted; }
    SpeechAuthorization speechStatus() const override { return SpeechAuthorization::restricted; }
    QCoro::Task<bool> requestMicrophoneAccess() override;
    QCoro::Task<SpeechAuthorization> requestSpeechAuthorization() override;

    bool isRecognizerAvailable() const override { return false; }
    bool isPreparingRecognizer() const override { return false; }
    std::unique_ptr<AudioEngine> makeAudioEngine() override { return nullptr; }
    std::shared_ptr<RecognitionRequest> makeRecognitionRequest() override { return nullptr; }
    std::unique_ptr<RecognitionTask> startRecognition(std::shared_ptr<RecognitionRequest>,
                                                      RecognitionTask::ReportHandler) override
    {
        return nullptr;
    }
};

} // namespace wenu
