#pragma once

#include "assistant/ProgramModule.h"

namespace wenu {

class SpeechStack;

// The speech module, PocketSphinx, loaded for a dictation and unloaded when
// it ends. Each loader holds the module on its own.
class SpeechStackLoader : public ProgramModule
{
public:
    static constexpr const char *moduleFileName = "wenu-speech.so";

    explicit SpeechStackLoader(QString modulePath = forProgram(moduleFileName));

    // Null when the module is missing or unusable.
    SpeechStack *stack();

private:
    SpeechStack *m_stack = nullptr;
};

} // namespace wenu
