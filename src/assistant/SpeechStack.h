#pragma once

#include <memory>

namespace wenu {

class SpeechPlatform;

// The speech and audio stack (the recognizer, its model and microphone
// capture) as the program sees it once loaded. It lives in a module of its
// own so that its libraries are mapped only when speech is first used.
class SpeechStack
{
public:
    virtual ~SpeechStack() = default;

    // Starts loading the recognizer's model.
    virtual std::unique_ptr<SpeechPlatform> makePlatform() = 0;
    virtual bool hasAudioInput() const = 0;
    virtual bool isModelInstalled() const = 0;
};

// What the module exports: the stack, or null when the module was built
// against another version of this interface.
constexpr int speechStackInterfaceVersion = 1;
constexpr const char *speechStackEntryName = "wenu_speech_stack";
using SpeechStackEntry = SpeechStack *(*)(int interfaceVersion);

} // namespace wenu
