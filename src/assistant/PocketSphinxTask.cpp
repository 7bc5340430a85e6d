/*
 * Runs one recognition on a thread of its own, from the queued audio to the handler. run() takes
 * the model's decoder lock, feeds blocks to the decoder and reports hypotheses; cancel() sets the
 * flag, then wakes the request so a waiting run() sees it. The handler is called on the decoding
 * thread, so it must not destroy the task there: the destructor joins that thread.
 */
#include "assistant/PocketSphinxTask.h"

#include "assistant/PocketSphinxModel.h"
#include "assistant/PocketSphinxRequest.h"

#include <pocketsphinx.h>

namespace wenu {

namespace {

QString hypothesis(ps_decoder_t *decoder)
{
    int32 score = 0;
    // The decoder owns the returned text, which is null while there is no hypothesis; the copy
    // outlives the next decoder call.
    const char *text = ps_get_hyp(decoder, &score);
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace

PocketSphinxTask::PocketSphinxTask(PocketSphinxModel &model, std::shared_ptr<PocketSphinxRequest> request,
                                   ReportHandler handler)
    : m_model(model)
    , m_request(std::move(request))
    , m_handler(std::move(handler))
{
    m_thread = std::thread([this] { run(); });
}

PocketSphinxTask::~PocketSphinxTask()
{
    cancel();
    m_thread.join();
}

void PocketSphinxTask::cancel()
{
    m_cancelled = true;
    m_request->wake();
}

void PocketSphinxTask::run()
{
    // One dictation decodes at a time; a cancelled one lets go within a block.
    std::lock_guard decoderLock(m_model.decoderMutex());
    ps_decoder_t *decoder = m_model.decoder();
    if (!decoder || ps_start_utt(decoder) < 0) {
        if (!m_cancelled)
            m_handler(std::nullopt, QStringLiteral("The speech recognizer could not start."));
        return;
    }
    QString reported;
    bool heardSpeech = false;
    while (auto block = m_request->nextBlock(m_cancelled)) {
        if (ps_process_raw(decoder, block->data(), block->size(), FALSE, FALSE) < 0) {
            ps_end_utt(decoder);
            if (!m_cancelled)
                m_handler(std::nullopt, QStringLiteral("The speech recognizer could not decode the audio."));
            return;
        }
        const QString text = hypothesis(decoder);
        if (m_request->reportsPartialResults() && text != reported && !m_cancelled) {
            reported = text;
            m_handler(SpeechResult{text, false}, std::nullopt);
        }
        // A pause after speech ends the utterance.
        const bool inSpeech = ps_get_in_speech(decoder);
        // Silence, speech, speech, silence breaks at the fourth block; leading silence does not,
        // as heardSpeech is still false.
        if (heardSpeech && !inSpeech)
            break;
        heardSpeech = heardSpeech || inSpeech;
    }
    ps_end_utt(decoder);
    if (!m_cancelled)
        m_handler(SpeechResult{hypothesis(decoder), true}, std::nullopt);
}

} // namespace wenu
