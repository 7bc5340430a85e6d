#pragma once

#include "assistant/AudioBuffer.h"

#include <QString>

#include <functional>
#include <optional>

namespace wenu {

// Microphone capture for one dictation: its input format, a tap that receives
// the captured audio in blocks of a given number of frames, start and stop.
class AudioEngine
{
public:
    using Tap = std::function<void(const AudioBuffer &)>;

    virtual ~AudioEngine() = default;
    // A sample rate of 0 means no usable input.
    virtual AudioInputFormat inputFormat() const = 0;
    virtual void installTap(int bufferFrames, Tap tap) = 0;
    virtual void removeTap() = 0;
    // Nothing on success, else why the capture could not start.
    virtual std::optional<QString> start() = 0;
    virtual void stop() = 0;
};

} // namespace wenu
