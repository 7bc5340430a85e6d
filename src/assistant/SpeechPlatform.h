#pragma once

#include "assistant/AudioEngine.h"
#include "assistant/RecognitionRequest.h"
#include "assistant/RecognitionTask.h"
#include "assistant/SpeechAuthorization.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace wenu {

// What the speech recognizer needs of the system: the two permissions, the
// US-English recognizer, microphone capture and recognition tasks. Tests
// replace it with a scripted one.
class SpeechPlatform
{
public:
    virtual ~SpeechPlatform() = default;

    virtual MicrophoneAuthorization microphoneStatus() const = 0;
    virtual SpeechAuthorization speechStatus() const = 0;
    virtual QCoro::Task<bool> requestMicrophoneAccess() = 0;
    virtual QCoro::Task<SpeechAuthorization> requestSpeechAuthorization() = 0;

    // False when there is no recognizer or it cannot take a dictation now.
    virtual bool isRecognizerAvailable() const = 0;
    // The recognizer (its model, a hundred megabytes) is loaded for a
    // dictation that has passed its checks, and let go when it ends: nothing
    // of it is in memory before or after.
    virtual bool isRecognizerReady() const = 0;
    // Loads it unless it is ready; true once it is. A release meanwhile wins.
    virtual QCoro::Task<bool> prepareRecognizer() = 0;
    // Lets it go; a load under way is let go when it ends.
    virtual void releaseRecognizer() = 0;
    // Either may give nothing when the system cannot make one.
    virtual std::unique_ptr<AudioEngine> makeAudioEngine() = 0;
    virtual std::shared_ptr<RecognitionRequest> makeRecognitionRequest() = 0;
    virtual std::unique_ptr<RecognitionTask> startRecognition(std::shared_ptr<RecognitionRequest> request,
                                                              RecognitionTask::ReportHandler handler) = 0;
};

} // namespace wenu
