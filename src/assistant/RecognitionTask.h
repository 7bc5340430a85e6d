#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace wenu {

// A transcription so far; final once the recognizer is done with the audio.
struct SpeechResult
{
    QString text;
    bool isFinal = false;

    bool operator==(const SpeechResult &) const = default;
};

// The running recognition of one request. Its reports may come from any thread.
class RecognitionTask
{
public:
    using ReportHandler = std::function<void(std::optional<SpeechResult> result, std::optional<QString> error)>;

    // Cancelling asks for no last result; the task stops reporting soon after.
    virtual ~RecognitionTask() = default;
    virtual void cancel() = 0;
};

} // namespace wenu
