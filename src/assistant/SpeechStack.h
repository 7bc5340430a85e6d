#pragma once

#include "assistant/PocketSphinxSettings.h"
#include "assistant/RecognitionTask.h"

#include <memory>
#include <vector>

namespace wenu {

class PocketSphinxRequest;

// A recognizer loaded for dictation: PocketSphinx's decoder with its model,
// which holds most of a hundred megabytes.
class SpeechDecoder
{
public:
    virtual ~SpeechDecoder() = default;

    // Decodes request on a thread of its own, reporting to handler; the
    // decoder must outlive the task. One recognition decodes at a time.
    virtual std::unique_ptr<RecognitionTask> startRecognition(std::shared_ptr<PocketSphinxRequest> request,
                                                              RecognitionTask::ReportHandler handler) = 0;
    // What the decoder has learned of the speaker's voice (its running
    // cepstral mean), for a decoder loaded later to start from.
    virtual std::vector<float> speakerAdaptation() const = 0;
    virtual void adaptTo(const std::vector<float> &adaptation) = 0;
};

// The speech module (wenu-speech.so) as the program sees it: PocketSphinx
// and nothing else. Nothing it makes registers itself anywhere, so once what
// it made is gone the module can be unloaded, and its libraries with it.
class SpeechStack
{
public:
    virtual ~SpeechStack() = default;

    // Loads the model, which takes most of a second: off the main thread.
    // Null when it cannot be loaded.
    virtual std::unique_ptr<SpeechDecoder> loadDecoder(const PocketSphinxPaths &paths,
                                                       const PocketSphinxDecoderSettings &settings) = 0;
};

// What the module exports: the stack, or null when the module was built
// against another version of this interface.
constexpr int speechStackInterfaceVersion = 2;
constexpr const char *speechStackEntryName = "wenu_speech_stack";

} // namespace wenu
