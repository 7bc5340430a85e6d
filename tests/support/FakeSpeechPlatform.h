#pragma once

#include "assistant/SpeechPlatform.h"
#include "base/Deferred.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace wenu::test {

// A speech platform the test scripts: permissions and their answers, what the
// factories give, and the reports of the recognition task.
class FakeSpeechPlatform : public SpeechPlatform
{
public:
    // What happened to the last audio engine, kept after the recognizer drops it.
    struct EngineRecord
    {
        AudioInputFormat format{16000, 1};
        std::optional<QString> startFailure;
        int tapFrames = 0;
        AudioEngine::Tap tap;
        bool started = false;
        bool stopped = false;
        bool tapRemoved = false;
    };
    struct RequestRecord
    {
        bool partialResults = false;
        QList<AudioBuffer> buffers;
        bool ended = false;
    };
    struct TaskRecord
    {
        RecognitionTask::ReportHandler handler;
        bool cancelled = false;
    };

    MicrophoneAuthorization microphone = MicrophoneAuthorization::authorized;
    SpeechAuthorization speech = SpeechAuthorization::authorized;
    // What the requests answer; answering also sets the status.
    bool microphoneAnswer = true;
    SpeechAuthorization speechAnswer = SpeechAuthorization::authorized;
    int microphoneRequests = 0;
    int speechRequests = 0;
    bool recognizerAvailable = true;
    // The recognizer is loaded; a release unloads it, a preparation loads it
    // as `loads` says, or, while `preparing`, as finishPreparing() says.
    bool recognizerReady = true;
    bool loads = true;
    bool preparing = false;
    // The last preparation or release: whether the recognizer is wanted now.
    bool wanted = false;
    int preparations = 0;
    int releases = 0;
    bool canMakeEngine = true;
    bool canMakeRequest = true;
    AudioInputFormat engineFormat{16000, 1};
    std::optional<QString> engineStartFailure;

    std::shared_ptr<EngineRecord> engine;
    std::shared_ptr<RequestRecord> request;
    std::shared_ptr<TaskRecord> task;

    MicrophoneAuthorization microphoneStatus() const override { return microphone; }
    SpeechAuthorization speechStatus() const override { return speech; }
    QCoro::Task<bool> requestMicrophoneAccess() override;
    QCoro::Task<SpeechAuthorization> requestSpeechAuthorization() override;
    bool isRecognizerAvailable() const override { return recognizerAvailable; }
    bool isRecognizerReady() const override { return recognizerReady; }
    QCoro::Task<bool> prepareRecognizer() override;
    void releaseRecognizer() override;
    // The preparation under way ends: the recognizer loaded, or it could not.
    void finishPreparing(bool loaded);
    std::unique_ptr<AudioEngine> makeAudioEngine() override;
    std::shared_ptr<RecognitionRequest> makeRecognitionRequest() override;
    std::unique_ptr<RecognitionTask> startRecognition(std::shared_ptr<RecognitionRequest> request,
                                                      RecognitionTask::ReportHandler handler) override;

    // Delivers one captured block through the installed tap.
    void capture(const AudioBuffer &buffer);
    // Reports as the recognition task would, from a thread of its own.
    void reportFromAnotherThread(std::optional<SpeechResult> result, std::optional<QString> error);

private:
    Deferred<bool> m_prepared;
};

} // namespace wenu::test
