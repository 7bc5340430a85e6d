// The speech module's one entry point: PocketSphinx with QtMultimedia capture.

#include "assistant/PocketSphinxModel.h"
#include "assistant/PocketSphinxPlatform.h"
#include "assistant/SpeechStack.h"

#include <QAudioDevice>
#include <QFileInfo>
#include <QMediaDevices>

namespace wenu {
namespace {

class PocketSphinxStack final : public SpeechStack
{
public:
    std::unique_ptr<SpeechPlatform> makePlatform() override { return std::make_unique<PocketSphinxPlatform>(); }
    bool hasAudioInput() const override { return !QMediaDevices::audioInputs().isEmpty(); }
    bool isModelInstalled() const override
    {
        const PocketSphinxModel::Paths model = PocketSphinxModel::Paths::usEnglish();
        return QFileInfo::exists(model.acousticModel) && QFileInfo::exists(model.languageModel);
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
