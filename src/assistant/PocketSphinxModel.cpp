/*
 * Owns one PocketSphinx decoder, from loading it to freeing it, and copies the speaker's cepstral
 * mean in and out. That mean is what carries a voice from one decoder to the next. Access to it
 * takes the decoder mutex, so it waits for a recognition that holds the mutex.
 */
#include "assistant/PocketSphinxModel.h"

#include "assistant/PocketSphinxTask.h"

#include <pocketsphinx.h>
#include <sphinxbase/cmn.h>
#include <sphinxbase/err.h>
#include <sphinxbase/feat.h>

namespace wenu {

namespace {

// The result belongs to the decoder: it must not be freed, nor used after the decoder is gone.
cmn_t *cepstralMean(ps_decoder_t *decoder)
{
    feat_t *features = ps_get_feat(decoder);
    return features ? features->cmn_struct : nullptr;
}

} // namespace

std::unique_ptr<PocketSphinxModel> PocketSphinxModel::load(const Paths &paths, const DecoderSettings &settings)
{
    if (!paths.isInstalled())
        return nullptr;
    // These byte arrays are named variables because the option list below takes raw pointers into
    // them, which must stay valid through the call.
    const QByteArray acousticModel = paths.acousticModel.toLocal8Bit();
    const QByteArray languageModel = paths.languageModel.toLocal8Bit();
    const QByteArray dictionary = paths.dictionary.toLocal8Bit();
    const QByteArray languageWeight = QByteArray::number(settings.languageWeight);
    // The library keeps one log for the process: a log file per decoder made
    // two loads side by side close the same file twice, corrupting the heap.
    // Its progress log would flood standard error, so it is off, once.
    static std::once_flag quiet;
    std::call_once(quiet, [] { err_set_logfp(nullptr); });
    static std::mutex loading;
    // Held until the function returns, so loads run one after another, each from its configuration
    // to the finished decoder.
    const std::lock_guard lock(loading);
    cmd_ln_t *config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", acousticModel.constData(), "-lm",
                                   languageModel.constData(), "-dict", dictionary.constData(), "-lw",
                                   languageWeight.constData(), "-dither", settings.dither ? "yes" : "no", nullptr);
    if (!config)
        return nullptr;
    ps_decoder_t *decoder = ps_init(config);
    // ps_init takes its own reference to the configuration, so ours is released here whether or
    // not it succeeded.
    cmd_ln_free_r(config);
    if (!decoder)
        return nullptr;
    return std::unique_ptr<PocketSphinxModel>(new PocketSphinxModel(decoder));
}

PocketSphinxModel::PocketSphinxModel(ps_decoder_s *decoder)
    : m_decoder(decoder)
{ }

PocketSphinxModel::~PocketSphinxModel()
{
    ps_free(m_decoder);
}

std::unique_ptr<RecognitionTask> PocketSphinxModel::startRecognition(std::shared_ptr<PocketSphinxRequest> request,
                                                                     RecognitionTask::ReportHandler handler)
{
    return std::make_unique<PocketSphinxTask>(*this, std::move(request), std::move(handler));
}

std::vector<float> PocketSphinxModel::speakerAdaptation() const
{
    const std::lock_guard lock(m_decoderMutex);
    cmn_t *mean = cepstralMean(m_decoder);
    if (!mean || mean->veclen <= 0)
        return {};
    // cmn_live_get writes veclen values, so the buffer needs that size beforehand.
    std::vector<mfcc_t> values(std::size_t(mean->veclen));
    cmn_live_get(mean, values.data());
    std::vector<float> adaptation;
    // mfcc_t is a float or a fixed-point number depending on how the library was built; the stored
    // copy is always plain float.
    for (const mfcc_t value : values)
        adaptation.push_back(MFCC2FLOAT(value));
    return adaptation;
}

void PocketSphinxModel::adaptTo(const std::vector<float> &adaptation)
{
    const std::lock_guard lock(m_decoderMutex);
    cmn_t *mean = cepstralMean(m_decoder);
    // cmn_live_set reads veclen values from the array, so a shorter vector would be read past its
    // end. An adaptation of another length, including an empty one, is ignored and the decoder
    // keeps its own mean.
    if (!mean || adaptation.size() != std::size_t(mean->veclen))
        return;
    std::vector<mfcc_t> values;
    for (const float value : adaptation)
        values.push_back(FLOAT2MFCC(value));
    cmn_live_set(mean, values.data());
}

} // namespace wenu
