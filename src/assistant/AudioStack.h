#pragma once

#include "assistant/AudioEngine.h"

#include <memory>

namespace wenu {

// The audio module (wenu-audio.so) as the program sees it: microphone capture
// through QtMultimedia. Asking whether a microphone exists loads it, and not
// the speech module; Qt's own libraries cannot be unloaded again, so it stays.
class AudioStack
{
public:
    virtual ~AudioStack() = default;

    virtual bool hasAudioInput() const = 0;
    // Capture from the default input; one without a device captures nothing.
    virtual std::unique_ptr<AudioEngine> makeAudioEngine() = 0;
};

constexpr int audioStackInterfaceVersion = 1;
constexpr const char *audioStackEntryName = "wenu_audio_stack";

} // namespace wenu
