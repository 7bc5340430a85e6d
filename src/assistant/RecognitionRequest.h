#pragma once

#include "assistant/AudioBuffer.h"

namespace wenu {

// The audio of one dictation, fed block by block while the recognition runs.
// append() may be called from the capture's thread.
class RecognitionRequest
{
public:
    virtual ~RecognitionRequest() = default;
    virtual void setReportsPartialResults(bool on) = 0;
    virtual void append(const AudioBuffer &buffer) = 0;
    // No more audio will come.
    virtual void endAudio() = 0;
};

} // namespace wenu
