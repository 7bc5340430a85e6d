// The audio module's one entry point: microphone capture through QtMultimedia.

#include "assistant/AudioStack.h"
#include "assistant/QtAudioEngine.h"

#include <QAudioDevice>
#include <QMediaDevices>

namespace wenu {
namespace {

// Makes microphone engines behind a single static stack, given out only for the matching interface
// version. Devices are looked up at each call, so an engine made after a change of default input
// uses the new one.
class QtAudioStack final : public AudioStack
{
public:
    bool hasAudioInput() const override { return !QMediaDevices::audioInputs().isEmpty(); }
    std::unique_ptr<AudioEngine> makeAudioEngine() override
    {
        return std::make_unique<QtAudioEngine>(QMediaDevices::defaultAudioInput());
    }
};

} // namespace
} // namespace wenu

extern "C" __attribute__((visibility("default"))) wenu::AudioStack *wenu_audio_stack(int interfaceVersion)
{
    if (interfaceVersion != wenu::audioStackInterfaceVersion)
        return nullptr;
    static wenu::QtAudioStack stack;
    return &stack;
}
