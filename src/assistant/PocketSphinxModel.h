#pragma once

#include "assistant/PocketSphinxSettings.h"
#include "assistant/SpeechStack.h"

#include <memory>
#include <mutex>

struct ps_decoder_s;

namespace wenu {

// The PocketSphinx decoder with its US-English model. One recognition uses
// the decoder at a time, holding its mutex.
class PocketSphinxModel final : public SpeechDecoder
{
public:
    using Paths = PocketSphinxPaths;
    using DecoderSettings = PocketSphinxDecoderSettings;

    // Loads the model, which takes most of a second; null when it cannot.
    // Safe to call from several threads at once.
    static std::unique_ptr<PocketSphinxModel> load(const Paths &paths, const DecoderSettings &settings);
    ~PocketSphinxModel() override;
    PocketSphinxModel(const PocketSphinxModel &) = delete;
    PocketSphinxModel &operator=(const PocketSphinxModel &) = delete;

    ps_decoder_s *decoder() const { return m_decoder; }
    std::mutex &decoderMutex() { return m_decoderMutex; }

    std::unique_ptr<RecognitionTask> startRecognition(std::shared_ptr<PocketSphinxRequest> request,
                                                      RecognitionTask::ReportHandler handler) override;
    std::vector<float> speakerAdaptation() const override;
    void adaptTo(const std::vector<float> &adaptation) override;

private:
    explicit PocketSphinxModel(ps_decoder_s *decoder);

    ps_decoder_s *m_decoder;
    mutable std::mutex m_decoderMutex;
};

} // namespace wenu
