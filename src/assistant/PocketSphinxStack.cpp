// The speech module's one entry point: PocketSphinx.

#include "assistant/PocketSphinxModel.h"
#include "assistant/SpeechStack.h"

namespace wenu {
namespace {

// Hands out a single static stack that loads PocketSphinx decoders. A caller whose interface
// version differs gets null; the others share the object, built on the first match, and must not
// delete it.
class PocketSphinxStack final : public SpeechStack
{
public:
    std::unique_ptr<SpeechDecoder> loadDecoder(const PocketSphinxPaths &paths,
                                               const PocketSphinxDecoderSettings &settings) override
    {
        return PocketSphinxModel::load(paths, settings);
    }
};

} // namespace
} // namespace wenu

extern "C" __attribute__((visibility("default"))) wenu::SpeechStack *wenu_speech_stack(int interfaceVersion)
{
    if (interfaceVersion != wenu::speechStackInterfaceVersion)
        return nullptr;
    static wenu::PocketSphinxStack stack;
    return &stack;
}
