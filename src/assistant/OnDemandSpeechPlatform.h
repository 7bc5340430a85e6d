#pragma once

#include "assistant/PocketSphinxSettings.h"
#include "assistant/SpeechPlatform.h"
#include "assistant/SpeechStackLoader.h"

#include <QFuture>

#include <memory>
#include <vector>

namespace wenu {

class AudioStackLoader;
class SpeechDecoder;

// Speech on Linux, from the program's two modules: the microphone through
// the audio module, authorized when an audio input exists; recognition with
// PocketSphinx from the speech module, authorized when the module and its
// US-English model are installed. The speech module and the model are loaded
// only once a dictation starts, and let go when it ends; what the decoder
// learned of the speaker's voice is kept for the next one.
class OnDemandSpeechPlatform final : public SpeechPlatform
{
public:
    // audio must outlive the platform.
    explicit OnDemandSpeechPlatform(AudioStackLoader &audio,
                                    QString speechModule = ProgramModule::forProgram(SpeechStackLoader::moduleFileName),
                                    PocketSphinxPaths paths = PocketSphinxPaths::usEnglish(),
                                    PocketSphinxDecoderSettings settings = PocketSphinxDecoderSettings::dictation());
    // Waits for a load under way.
    ~OnDemandSpeechPlatform() override;

    MicrophoneAuthorization microphoneStatus() const override;
    SpeechAuthorization speechStatus() const override;
    QCoro::Task<bool> requestMicrophoneAccess() override;
    QCoro::Task<SpeechAuthorization> requestSpeechAuthorization() override;

    bool isRecognizerAvailable() const override;
    bool isRecognizerReady() const override { return m_decoder != nullptr; }
    QCoro::Task<bool> prepareRecognizer() override;
    void releaseRecognizer() override;

    std::unique_ptr<AudioEngine> makeAudioEngine() override;
    std::shared_ptr<RecognitionRequest> makeRecognitionRequest() override;
    std::unique_ptr<RecognitionTask> startRecognition(std::shared_ptr<RecognitionRequest> request,
                                                      RecognitionTask::ReportHandler handler) override;

    bool isSpeechModuleLoaded() const { return m_speech.isLoaded(); }

private:
    struct Loading
    {
        QFuture<void> done;
        std::unique_ptr<SpeechDecoder> decoder; // written by the loading thread
    };
    void letGo();

    AudioStackLoader &m_audio;
    SpeechStackLoader m_speech;
    PocketSphinxPaths m_paths;
    PocketSphinxDecoderSettings m_settings;
    std::unique_ptr<SpeechDecoder> m_decoder;
    std::shared_ptr<Loading> m_loading;
    bool m_wanted = false;
    std::vector<float> m_adaptation;
    // Gone with the platform, so that a load that ends later touches nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace wenu
