#pragma once

#include "assistant/ProgramModule.h"

namespace wenu {

class AudioStack;

// The audio module, microphone capture, loaded when the microphone is first
// asked about and kept: one for the whole program.
class AudioStackLoader : public ProgramModule
{
public:
    static constexpr const char *moduleFileName = "wenu-audio.so";

    explicit AudioStackLoader(QString modulePath = forProgram(moduleFileName));

    // Null when the module is missing or unusable.
    AudioStack *stack();

private:
    AudioStack *m_stack = nullptr;
};

} // namespace wenu
